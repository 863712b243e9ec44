/*
 * Chooses and loads the user-interface language. SystemLanguageIniName maps a QLocale language to
 * a file name through a fixed table, and LangFilePath turns a file name into a path under
 * ap.LangDir. InitLang always rebuilds the catalogue first, then loads at most one file over the
 * strings. SetLanguageIni resets the strings to English before loading, so texts the new file
 * lacks show in English rather than in the previous language.
 */
#include "ui/lang_init.h"

#include <QFileInfo>

#include "config/app_locations.h"
#include "config/app_params.h"
#include "config/ini_file.h"
#include "platform/paths.h"
#include "ui/app_strings.h"
#include "ui/lang_list.h"

namespace sonarvo {

namespace {

// One table row: a language appears at most once, while several languages may share one file name.
struct TSystemLanguageFile {
  QLocale::Language Language;
  const char* FileName;
};

// The languages that have a file name of their own; several locales share a file.
constexpr TSystemLanguageFile kSystemLanguageFiles[] = {
    {QLocale::Arabic, "Arabic.ini"},
    {QLocale::Bulgarian, "Bulgarian.ini"},
    {QLocale::Chinese, "Chinese.ini"},
    {QLocale::Czech, "Czech.ini"},
    {QLocale::Danish, "Danish.ini"},
    {QLocale::German, "German.ini"},
    {QLocale::Greek, "Greek.ini"},
    {QLocale::Spanish, "Spanish.ini"},
    {QLocale::Finnish, "Finnish.ini"},
    {QLocale::French, "French.ini"},
    {QLocale::Hebrew, "Hebrew.ini"},
    {QLocale::Hungarian, "Hungarian.ini"},
    {QLocale::Icelandic, "Icelandic.ini"},
    {QLocale::Italian, "Italian.ini"},
    {QLocale::Japanese, "Japanese.ini"},
    {QLocale::Korean, "Korean.ini"},
    {QLocale::Dutch, "Dutch.ini"},
    {QLocale::NorwegianBokmal, "Norwegian.ini"},
    {QLocale::NorwegianNynorsk, "Norwegian.ini"},
    {QLocale::Polish, "Polish.ini"},
    {QLocale::Portuguese, "Portuguese_BR.ini"},
    {QLocale::Romanian, "Romanian.ini"},
    {QLocale::Russian, "Russian.ini"},
    {QLocale::Croatian, "Croatian.ini"},
    {QLocale::Serbian, "Croatian.ini"},
    {QLocale::Bosnian, "Croatian.ini"},
    {QLocale::Slovak, "Slovak.ini"},
    {QLocale::Albanian, "Albanian.ini"},
    {QLocale::Swedish, "Swedish.ini"},
    {QLocale::Thai, "Thai.ini"},
    {QLocale::Turkish, "Turkish.ini"},
    {QLocale::Ukrainian, "Ukrainian.ini"},
    {QLocale::Belarusian, "Belarusian.ini"},
    {QLocale::Slovenian, "Slovenian.ini"},
    {QLocale::Estonian, "Estonian.ini"},
    {QLocale::Latvian, "Latvian.ini"},
    {QLocale::Lithuanian, "Lithuanian.ini"},
    {QLocale::Vietnamese, "Vietnamese.ini"},
};

// The user's language file of that name, else the shipped one.
QString LangFilePath(const TAppParams& ap, const QString& fileName) {
  // The name is joined to ap.LangDir as given, with no directory part stripped; SetLanguageIni
  // strips it before calling.
  return UserOrSharedFile(ap, ap.LangDir + QLatin1Char('/') + fileName);
}

}  // namespace

QString SystemLanguageIniName(QLocale::Language language) {
  // Linear search, first match wins: NorwegianNynorsk finds Norwegian.ini, while English has no
  // row and reaches the fallback.
  for (const TSystemLanguageFile& f : kSystemLanguageFiles)
    if (f.Language == language) return QLatin1String(f.FileName);
  return QStringLiteral("English.ini");
}

void InitLang(TAppStrings& strings, TLangIniList& langList, TAppParams& ap, bool bUseSystemLanguage,
              QLocale::Language systemLanguage) {
  // Runs before either early return, so the catalogue is filled even when no language file gets
  // loaded.
  PrepareLangIniList(langList, UserAndSharedDirs(ap, ap.LangDir));
  if (!bUseSystemLanguage) {
    const TIniFile settings(ap.IniName);
    ap.LanguageIni = settings.ReadString(QStringLiteral("MAIN"), QStringLiteral("LanguageIni"), QString());
    // An empty setting loads nothing, and the strings keep the values they already have.
    if (!ap.LanguageIni.isEmpty()) strings.LoadFromFile(LangFilePath(ap, ap.LanguageIni));
    return;
  }
  const QString fileName = SystemLanguageIniName(systemLanguage);
  const QString path = LangFilePath(ap, fileName);
  // A missing file, even English.ini for an unlisted language, leaves ap.LanguageIni unchanged and
  // loads nothing.
  if (!FileExists(path)) return;
  // Only the bare file name is stored, the same form SetLanguageIni keeps.
  ap.LanguageIni = fileName;
  strings.LoadFromFile(path);
}

void InitLang(bool bUseSystemLanguage) {
  InitLang(AppStrings, LangIniList, AppParams, bUseSystemLanguage, QLocale::system().language());
}

void SetLanguageIni(TAppStrings& strings, TAppParams& ap, const QString& fileName) {
  // A full path such as ".../German.ini" becomes "German.ini", which LangFilePath then looks up
  // again in the user's and shipped directories.
  ap.LanguageIni = QFileInfo(fileName).fileName();
  strings.SetEN();
  if (!ap.LanguageIni.isEmpty()) strings.LoadFromFile(LangFilePath(ap, ap.LanguageIni));
}

}  // namespace sonarvo
