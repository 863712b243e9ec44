// The shipped language files: English.ini is the built-in English texts written out, and
// every translation covers every key with the same placeholders.
//
// After changing an English text, rewrite English.ini with
//   SONARVO_REGENERATE_LANG=1 build/bin/test_core_ui --gtest_filter='ShippedLanguageFiles.EnglishIsGenerated'
#include <gtest/gtest.h>

#include "test_util.h"

#include <QRegularExpression>

#include "config/ini_file.h"
#include "test_util.h"
#include "ui/app_strings.h"
#include "ui/lang_list.h"

using namespace sonarvo;

namespace {

QString SourceLangDir() { return QStringLiteral(SONARVO_SOURCE_DIR "/data/lang"); }

// The placeholders of a text in order: "%s", the escapes "\n" and "\t", and whether an
// accelerator "&" is present.
QStringList Placeholders(const QString& text) {
  QStringList out;
  static const QRegularExpression re(QStringLiteral(R"(%s|\\n|\\t)"));
  for (auto it = re.globalMatch(text); it.hasNext();) out << it.next().captured();
  if (text.contains(QLatin1Char('&'))) out << QStringLiteral("&");
  return out;
}

}  // namespace

TEST(ShippedLanguageFiles, EnglishIsGenerated) {
  const QString path = SourceLangDir() + "/English.ini";
  const QString text = LanguageFileText(TAppStrings(), "English", "English");
  if (qEnvironmentVariableIsSet("SONARVO_REGENERATE_LANG")) {
    ASSERT_TRUE(test::WriteFile(path, text.toUtf8()));
    GTEST_SKIP() << "rewrote " << path.toStdString();
  }
  EXPECT_EQ(QString::fromUtf8(test::ReadFile(path)), text)
      << "English.ini is out of step with the built-in texts; regenerate it (see the top of this file)";
}

TEST(ShippedLanguageFiles, TranslationsAreCompleteWithTheSamePlaceholders) {
  const TAppStrings english;
  const struct {
    const char* file;
    const char* inEnglish;
    const char* native;
    const char* exitText;
  } files[] = {
      {"German.ini", "German", "Deutsch", "Beenden"},
      {"Polish.ini", "Polish", "Polski", "Zakończ"},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.file);
    const QString path = SourceLangDir() + QLatin1Char('/') + QLatin1String(f.file);
    const TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("INFO", "LangName_InEnglish", ""), QString::fromUtf8(f.inEnglish));
    EXPECT_EQ(ini.ReadString("INFO", "LangName_Native", ""), QString::fromUtf8(f.native));
    int keys = 0;
    for (const TAppStringKey& k : AppStringKeys()) {
      if (!k.bTranslatable) continue;
      ++keys;
      const QString section = QLatin1String(k.Section), key = QLatin1String(k.Key);
      if (!ini.ValueExists(section, key)) {
        ADD_FAILURE() << "missing " << k.Section << "/" << k.Key;
        continue;
      }
      const QString value = ini.ReadString(section, key, QString());
      EXPECT_FALSE(value.trimmed().isEmpty()) << k.Key;
      EXPECT_EQ(value, value.trimmed()) << k.Key;
      EXPECT_EQ(Placeholders(value), Placeholders(k.Of(english))) << k.Section << "/" << k.Key << ": " << value.toStdString();
    }
    // Nothing else: a misspelt key would silently stay English.
    int fileKeys = 0;
    for (const QString& section : ini.ReadSections()) {
      if (section.compare("INFO", Qt::CaseInsensitive) == 0) continue;
      for (const QString& key : ini.ReadSectionKeys(section)) {
        const TAppStringKey* k = FindAppStringKey(section, key);
        EXPECT_TRUE(k && k->bTranslatable) << section.toStdString() << "/" << key.toStdString();
        ++fileKeys;
      }
    }
    EXPECT_EQ(fileKeys, keys);

    TAppStrings s;
    s.LoadFromFile(path);
    EXPECT_EQ(s.Main.actExit, QString::fromUtf8(f.exitText));
    EXPECT_EQ(s.Main.UAuto, "AUTO");
  }
}

// The build copies the files beside the program, where the catalogue finds them.
TEST(ShippedLanguageFiles, CatalogueBesideTheProgram) {
  TLangIniList list;
  PrepareLangIniList(list, QStringLiteral(SONARVO_BIN_DIR "/lang"));
  QStringList names;
  for (const TLangIniListItem& item : list.Items()) names << item.DisplayName + "/" + item.LangName_Native;
  EXPECT_TRUE(names.contains("English/English")) << names.join(", ").toStdString();
  EXPECT_TRUE(names.contains("German/Deutsch"));
  EXPECT_TRUE(names.contains("Polish/Polski"));
}
