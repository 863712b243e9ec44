#pragma once
// Choosing the language: at start from the settings file or the system's language, and later
// from the options window.
#include <QLocale>
#include <QString>

namespace sonarvo {

class TAppStrings;
class TLangIniList;
struct TAppParams;

// The language file name for a system language: "German.ini" for German, "Portuguese_BR.ini"
// for every Portuguese, "Croatian.ini" for Croatian, Serbian and Bosnian, ..., and
// "English.ini" for every language without a translation of its own.
QString SystemLanguageIniName(QLocale::Language language);

// Start-up: rebuilds the catalogue from ap.LangDir, then loads the first language over the
// strings. With bUseSystemLanguage false the file is the settings file's "LanguageIni" (section
// "MAIN" of ap.IniName), stored in ap.LanguageIni as read. Otherwise it is the file for
// systemLanguage, and ap.LanguageIni is set only when that file exists.
void InitLang(TAppStrings& strings, TLangIniList& langList, TAppParams& ap, bool bUseSystemLanguage,
              QLocale::Language systemLanguage);
// The same on AppStrings, LangIniList and AppParams with the user's locale.
void InitLang(bool bUseSystemLanguage);

// A change of language: ap.LanguageIni := the file name without directory, the strings back to
// English, then the file of that name in ap.LangDir over them. An empty name, or one naming no
// file there, leaves English.
void SetLanguageIni(TAppStrings& strings, TAppParams& ap, const QString& fileName);

}  // namespace sonarvo
