/*
 * Covers the language catalogue that PrepareLangIniList builds from a directory, the mapping from
 * a system language to an ini file name, and InitLang and SetLanguageIni. Those two pick a file,
 * record its short name in TAppParams.LanguageIni and load its strings. The fixture fills the
 * language directory with named files, an unnamed file, a blank-named file, a .txt file, a
 * directory named like an ini file, and a file in a subdirectory.
 */
#include "ui/lang_list.h"

#include <gtest/gtest.h>

#include "test_util.h"

#include <QTemporaryDir>

#include "config/app_params.h"
#include "test_util.h"
#include "ui/app_strings.h"
#include "ui/lang_init.h"

using namespace sonarvo;

namespace {

// A null name omits its line, so a file can lack LangName_InEnglish or LangName_Native.
QByteArray LangFile(const char* inEnglish, const char* native, const char* exitText) {
  QByteArray b = "[INFO]\n";
  if (inEnglish) b += QByteArray("LangName_InEnglish=") + inEnglish + "\n";
  if (native) b += QByteArray("LangName_Native=") + native + "\n";
  return b + "[MAIN]\nactExit=" + exitText + "\n";
}

class LangDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // InitAppParams is given the temporary directory. ap.LangDir and ap.IniName are then used for
    // every file below.
    InitAppParams(ap, dir.path());
    Put("German.ini", LangFile("German", "Deutsch", "Beenden"));
    // The padding around the native name is trimmed in the catalogue.
    Put("Polish.ini", LangFile("Polish", " Polski ", "Zakończ"));
    Put("Portuguese_BR.ini", LangFile("Portuguese (Brazil)", "Português", "Sair"));
    Put("Croatian.ini", LangFile("Croatian", "Hrvatski", "Izlaz"));
    // An upper-case extension is still accepted.
    Put("Swiss.INI", LangFile("Swiss German", "Deutsch", "Uuse"));  // same native name as German
    Put("NoName.ini", LangFile(nullptr, "Nix", "Nix"));              // loadable, not offered
    // A blank English name keeps this file out of the catalogue, as a missing one does for
    // NoName.ini.
    Put("Blank.ini", LangFile("  ", "Blank", "Blank"));
    Put("notes.txt", LangFile("Notes", "Notes", "Notes"));
    // Neither the directory named Sub.ini nor the file inside sub is listed.
    QDir().mkpath(ap.LangDir + "/Sub.ini");
    Put("sub/Inner.ini", LangFile("Inner", "Inner", "Inner"));
  }
  void Put(const QString& name, const QByteArray& bytes) {
    ASSERT_TRUE(test::WriteFile(ap.LangDir + QLatin1Char('/') + name, bytes));
  }
  QTemporaryDir dir;
  TAppParams ap;
  TAppStrings s;
  TLangIniList list;
};

}  // namespace

TEST_F(LangDirTest, CatalogueOffersNamedIniFilesInNameOrder) {
  PrepareLangIniList(list, ap.LangDir);
  QStringList shown;
  for (const TLangIniListItem& item : list.Items())
    shown << QFileInfo(item.FileName).fileName() + "=" + item.DisplayName + "/" + item.LangName_Native;
  // The catalogue is sorted by file name, with names trimmed. NoName, Blank, notes.txt, Sub.ini
  // and sub/Inner.ini are left out.
  EXPECT_EQ(shown, QStringList({"Croatian.ini=Croatian/Hrvatski", "German.ini=German/Deutsch", "Polish.ini=Polish/Polski",
                                "Portuguese_BR.ini=Portuguese (Brazil)/Português", "Swiss.INI=Swiss German/Deutsch"}));
  // FileName holds the full path, not the short name.
  EXPECT_EQ(list.Item(1).FileName, ap.LangDir + "/German.ini");
  EXPECT_EQ(list.Item(1).LangName_InEnglish, "German");

  // Two files with one native name: both are listed, the name finds the first.
  EXPECT_EQ(list.IndexOf(list.GetItemByNativeName(" deutsch")), 1);
  EXPECT_EQ(list.IndexOf(list.GetItemByNativeName("POLSKI")), 2);
  // NoName.ini exists but is not in the catalogue, so its native name is not found.
  EXPECT_FALSE(list.GetItemByNativeName("Nix"));
  EXPECT_EQ(list.IndexOf(list.GetItemByShortFileName("swiss.ini ")), 4);
  EXPECT_EQ(list.IndexOf(list.GetItemByShortFileName("german.INI")), 1);
  // Short-name lookup trims and ignores case but does not accept a full path.
  EXPECT_FALSE(list.GetItemByShortFileName(ap.LangDir + "/German.ini"));
  EXPECT_FALSE(list.GetItemByShortFileName(""));
  EXPECT_EQ(list.IndexOf(nullptr), -1);

  // A leading "." of the extension is ignored; another extension, another display key.
  TLangIniList other;
  other.DisplayNameID = "LangName_Native";
  // With the display key set to LangName_Native, only notes.txt matches the extension.
  other.AddIniFilesFromDir(ap.LangDir, ".txt");
  ASSERT_EQ(other.Count(), 1);
  EXPECT_EQ(other.Item(0).DisplayName, "Notes");

  // Rebuilding replaces the catalogue and its settings; a missing directory gives none.
  PrepareLangIniList(other, ap.LangDir + "/missing");
  EXPECT_EQ(other.Count(), 0);
  // Rebuilding also resets the display key to LangName_InEnglish and the section to INFO.
  EXPECT_EQ(other.DisplayNameID, "LangName_InEnglish");
  EXPECT_EQ(other.SectionWithDisplayName, "INFO");
}

TEST(SystemLanguage, FileNames) {
  const struct {
    QLocale::Language language;
    const char* file;
  } cases[] = {
      {QLocale::German, "German.ini"},         {QLocale::Polish, "Polish.ini"},
      {QLocale::Portuguese, "Portuguese_BR.ini"}, {QLocale::Serbian, "Croatian.ini"},
      {QLocale::Bosnian, "Croatian.ini"},      {QLocale::Croatian, "Croatian.ini"},
      {QLocale::NorwegianNynorsk, "Norwegian.ini"}, {QLocale::NorwegianBokmal, "Norwegian.ini"},
      {QLocale::Chinese, "Chinese.ini"},       {QLocale::Vietnamese, "Vietnamese.ini"},
      {QLocale::Belarusian, "Belarusian.ini"}, {QLocale::Albanian, "Albanian.ini"},
      {QLocale::Catalan, "English.ini"},       {QLocale::English, "English.ini"},
      {QLocale::C, "English.ini"},             {QLocale::AnyLanguage, "English.ini"},
      {QLocale::Basque, "English.ini"},
  };
  // Several languages share one file, such as Serbian, Bosnian and Croatian, and languages without
  // a file map to English.ini.
  for (const auto& c : cases) EXPECT_EQ(SystemLanguageIniName(c.language), QLatin1String(c.file)) << c.file;
  // Portugal's Portuguese is Portuguese all the same.
  EXPECT_EQ(SystemLanguageIniName(QLocale(QStringLiteral("pt_PT")).language()), "Portuguese_BR.ini");
  // Serbian in Latin script still maps to Croatian.ini.
  EXPECT_EQ(SystemLanguageIniName(QLocale(QStringLiteral("sr_Latn_RS")).language()), "Croatian.ini");
  EXPECT_EQ(SystemLanguageIniName(QLocale(QStringLiteral("ca_ES")).language()), "English.ini");
}

TEST_F(LangDirTest, InitLangFromTheSystemLanguage) {
  // With the fourth argument true, the language passed in chooses the file. The catalogue of 5 is
  // built as well.
  InitLang(s, list, ap, true, QLocale(QStringLiteral("pt_PT")).language());
  EXPECT_EQ(list.Count(), 5);
  EXPECT_EQ(ap.LanguageIni, "Portuguese_BR.ini");
  EXPECT_EQ(s.Main.actExit, "Sair");

  // No file for the language: English, and no language recorded.
  TAppStrings t;
  TAppParams ap2 = ap;
  ap2.LanguageIni.clear();
  // Catalan maps to English.ini, and no such file is in the directory, so nothing is recorded and
  // the texts stay English.
  InitLang(t, list, ap2, true, QLocale::Catalan);
  EXPECT_EQ(ap2.LanguageIni, "");
  EXPECT_EQ(t.Main.actExit, "Exit");
  InitLang(t, list, ap2, true, QLocale::Danish);
  EXPECT_EQ(ap2.LanguageIni, "");
  EXPECT_EQ(t.Main.actExit, "Exit");
}

TEST_F(LangDirTest, InitLangFromTheSettingsFile) {
  // A file without a display name is not offered but can still be chosen in the settings.
  ASSERT_TRUE(test::WriteFile(ap.IniName, "[MAIN]\nLanguageIni=NoName.ini\n"));
  InitLang(s, list, ap, false, QLocale::German);
  EXPECT_EQ(ap.LanguageIni, "NoName.ini");
  EXPECT_EQ(s.Main.actExit, "Nix");

  // A name with no such file is kept as read and leaves English; so does a missing settings file.
  ASSERT_TRUE(test::WriteFile(ap.IniName, "[main]\nlanguageini=Klingon.ini\n"));
  TAppStrings t;
  InitLang(t, list, ap, false, QLocale::German);
  EXPECT_EQ(ap.LanguageIni, "Klingon.ini");
  EXPECT_EQ(t.Main.actExit, "Exit");
  QFile::remove(ap.IniName);
  // With no settings file, the recorded name is cleared.
  InitLang(t, list, ap, false, QLocale::German);
  EXPECT_EQ(ap.LanguageIni, "");
  EXPECT_EQ(t.Main.actExit, "Exit");
}

TEST_F(LangDirTest, ChangingTheLanguageFallsBackToEnglish) {
  Put("Half.ini", "[MAIN]\nactAbout=Om...\n");
  // A full path is accepted, but only the short name is recorded.
  SetLanguageIni(s, ap, ap.LangDir + "/German.ini");
  EXPECT_EQ(ap.LanguageIni, "German.ini");
  EXPECT_EQ(s.Main.actExit, "Beenden");
  SetLanguageIni(s, ap, "Half.ini");
  EXPECT_EQ(ap.LanguageIni, "Half.ini");
  // The switch resets to English before loading, so German actExit does not survive the half file.
  EXPECT_EQ(s.Main.actExit, "Exit");
  EXPECT_EQ(s.Main.actAbout, "Om...");
  // An empty name records nothing and leaves only English.
  SetLanguageIni(s, ap, "");
  EXPECT_EQ(ap.LanguageIni, "");
  EXPECT_EQ(s.Main.actAbout, "About...");
}
