// The About window's text: placeholders filled from the program's data and the tools' versions.
#include "auxwindows/about_text.h"

#include "test_util.h"

namespace sonarvo::test {
namespace {

// Each placeholder is matched regardless of case and filled at its first occurrence only, so a
// second %APP_NAME% stays as it is. %APP_URL% is filled wherever it appears, and unknown
// placeholders are left unchanged.
TEST(AboutText, PlaceholdersAreFilledOnceExceptTheAddress) {
  TAboutValues v = DefaultAboutValues();
  v.FFmpegVersion = QStringLiteral("5.1");
  v.MediaInfoVersion = QStringLiteral("22.12");
  v.Donation = QStringLiteral("SPENDE");
  struct Case {
    const char* templ;
    const char* filled;
  };
  const Case cases[] = {
      {"%app_name%", "Sonarvo"},  // letter case does not matter
      {"%APP_NAME% %APP_NAME%", "Sonarvo %APP_NAME%"},
      {"<a href=\"%APP_URL%\">%APP_URL%</a>", "<a href=\"https://sonarvo.org\">https://sonarvo.org</a>"},
      {"%APP_VERSION%|%APP_DATE%", "1.4  64-bit|2019.12.07"},
      {"%FFMPEG_VERSION% %MEDIAINFO_VERSION% %DONATION%", "5.1 22.12 SPENDE"},
      {"%UNKNOWN%", "%UNKNOWN%"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FillAboutTemplate(QString::fromUtf8(c.templ), v), QString::fromUtf8(c.filled)) << c.templ;

  // The full template must keep no APP_ placeholder and must carry both the filled values and its
  // own literal codes.
  const QString filled = FillAboutTemplate(AboutTemplate(), v);
  EXPECT_FALSE(filled.contains(QLatin1Char('%') + QStringLiteral("APP_"))) << filled.toStdString();
  for (const char* part : {"Sonarvo", "2019.12.07", "SPENDE", "5.1", "22.12", "FDF4B7", "C8E9FD", "EEDBEE", "D2E8DA"})
    EXPECT_TRUE(filled.contains(QString::fromUtf8(part))) << part;
}

TEST(AboutText, ToolVersions) {
  // The version is the word after "ffmpeg version", whether a release number or a build tag;
  // output without that prefix gives an empty string.
  EXPECT_EQ(FFmpegVersionFromOutput({QStringLiteral("ffmpeg version 5.1.6-0+deb12u1 Copyright (c) 2000-2024 the FFmpeg "
                                                    "developers"),
                                     QStringLiteral("built with gcc 12")}),
            QStringLiteral("5.1.6-0+deb12u1"));
  EXPECT_EQ(FFmpegVersionFromOutput({QStringLiteral("ffmpeg version N-94597-g74e6800381 Copyright")}),
            QStringLiteral("N-94597-g74e6800381"));
  EXPECT_EQ(FFmpegVersionFromOutput({QStringLiteral("sh: ffmpeg: not found")}), QString());
  // A tool that cannot be run or loaded gives an empty version rather than an error.
  EXPECT_EQ(GetFFmpegVersion(QStringLiteral("/nonexistent/ffmpeg")), QString());
  EXPECT_EQ(GetMediaInfoVersion(QStringLiteral("/nonexistent/libmediainfo.so.0")), QString());

  TAppParams ap;
  // These checks need ffmpeg, ffprobe and libmediainfo on this machine; the test stops early,
  // naming the missing ones, when they are absent.
  LocateRealTools(ap);
  ASSERT_TRUE(RealToolsFound(ap));
  EXPECT_FALSE(GetFFmpegVersion(ap.ffmpeg).isEmpty());
  const QString mi = GetMediaInfoVersion(ap.MediaInfoDll);
  EXPECT_TRUE(!mi.isEmpty() && mi.front().isDigit()) << mi.toStdString();
}

}  // namespace
}  // namespace sonarvo::test
