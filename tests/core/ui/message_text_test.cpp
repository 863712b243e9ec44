#include "ui/message_text.h"

#include <gtest/gtest.h>

#include "test_util.h"

#include "config/app_params.h"

using namespace sonarvo;

TEST(FormatMessageText, EscapesThenValuesInOrder) {
  const struct {
    const char* text;
    const char* v1;
    const char* v2;
    const char* expected;
  } cases[] = {
      // The bitrate box's text goes into the first line.
      {"Audio bitrate: %s\\nBitrate must be an integer value!", "12x", nullptr,
       "Audio bitrate: 12x\nBitrate must be an integer value!"},
      {"a\\tb\\nc", nullptr, nullptr, "a\tb\nc"},
      // Values missing: every "%s" they would fill disappears.
      {"Start from %s", nullptr, nullptr, "Start from "},
      {"%s-%s", nullptr, nullptr, "-"},
      // A third "%s" is never filled.
      {"%s %s %s", "1", "2", "1 2 %s"},
      // A value is never searched: a "%s" in a file name stays, with one value or two.
      {"[%s] [%s]", "x%sy", "2", "[x%sy] [2]"},
      {"Cannot create \"%s\"", "/music/100%sure", nullptr, "Cannot create \"/music/100%sure\""},
      // Escapes are replaced before the values, so a value keeps its own backslashes.
      {"%s", "C:\\new\\table", nullptr, "C:\\new\\table"},
      {"no placeholders", "1", "2", "no placeholders"},
      {"", "1", "2", ""},
      {"%%s", "v", nullptr, "%v"},
  };
  for (const auto& c : cases) {
    const QString v1 = c.v1 ? QString::fromUtf8(c.v1) : QString();
    const QString v2 = c.v2 ? QString::fromUtf8(c.v2) : QString();
    EXPECT_EQ(FormatMessageText(QString::fromUtf8(c.text), v1, v2), QString::fromUtf8(c.expected)) << c.text;
  }
}

TEST(FormatMessageText, BitrateMessageHasTwoLinesTheFirstEndingInTheValue) {
  const QStringList lines =
      FormatMessageText(QStringLiteral("Audio bitrate: %s\\nBitrate must be an integer value!"), QStringLiteral("12x"))
          .split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[0].endsWith(QLatin1String("12x")));
}

TEST(FormatMessageText, FFmpegMissingNamesArchiveAndProgram) {
  const QString m = FFmpegNotExistsMessage(DefaultFFmpegNotExistsText());
  EXPECT_TRUE(m.startsWith(QLatin1String("Could not find FFmpeg encoder!\n\nRemember")));
  EXPECT_TRUE(m.contains(QLatin1String("(") + APP_PORTABLE_ZIP + QLatin1String(")")));
  EXPECT_TRUE(m.contains(QLatin1String("latest version of Sonarvo from ") + APP_HOME_URL + QLatin1Char('.')));
  EXPECT_FALSE(m.contains(QLatin1String("%s")));
  EXPECT_FALSE(m.contains(QLatin1String("\\n")));
}
