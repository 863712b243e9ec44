#pragma once
// The update check's rules: where the version file is, how its version is read and compared
// with the program's own, and what the window shows for each outcome. Fetching is the
// window's business (Qt Network); everything it then decides is here.
//
// The version file is INI text:
//
//   [VersionInfo]
//   LastVersion=1.5
//   ReleaseDate=2020.03.14
#include <QByteArray>
#include <QString>

#include "config/app_params.h"

namespace sonarvo {

// The program's own version, major.minor.
QString AppVersionText();

// Where the version file is, unless the settings file names another address.
inline const QString DEFAULT_UPDATE_URL = APP_HOME_URL + QStringLiteral("/sonarvo_version.ini");
// The page "Download..." opens.
inline const QString DOWNLOAD_PAGE_URL = APP_HOME_URL;
// The key of section "MAIN" in the settings file that replaces the address (read only).
inline const QString UPDATE_URL_KEY = QStringLiteral("UpdateURL");
// Only this much of the version file is looked at; a real one is a few dozen bytes.
constexpr int VERSION_FILE_READ_LIMIT = 1024;
// A check that has not finished by then counts as a failed connection.
constexpr int UPDATE_CHECK_TIMEOUT_MS = 15000;
// Redirects followed before the check gives up.
constexpr int UPDATE_CHECK_MAX_REDIRECTS = 3;
// The window starts its check this long after it opens.
constexpr int UPDATE_CHECK_START_DELAY_MS = 1000;
inline const QString UPDATE_CHECK_USER_AGENT = QStringLiteral("Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 5.1)");

// "UpdateURL" of section "MAIN" of the settings file when it holds an http or https address;
// DEFAULT_UPDATE_URL otherwise (no file, no key, an empty or unusable value).
QString ReadUpdateUrl(const QString& iniName);

// A version "major.minor" as numbers. Key orders versions: major * 10 followed by the minor
// number padded to three digits (1.4 gives 10004, 1.10 gives 10010, 2.0 gives 20000).
struct TVersionNumber {
  bool bValid = false;
  int Major = 0;
  int Minor = 0;
  qint64 Key = 0;
};
// The first "," is read as "."; blanks are ignored; both parts must be whole numbers from 0
// to 999 (so "1.4.2", "1.", "x.5" and "-1.5" are no versions).
TVersionNumber ParseVersion(const QString& text);

// The text of the downloaded bytes as the check reads it: at most VERSION_FILE_READ_LIMIT
// bytes, up to the first zero byte, as UTF-8.
QString VersionFileText(const QByteArray& body);

enum TUpdateCheckResult : uint8_t {
  ucrConnectionFailed,  // nothing came back: no server, a time-out, an empty answer
  ucrCannotCheck,       // an answer without a usable "LastVersion"
  ucrUpToDate,          // the published version is the program's own
  ucrUpdateAvailable,   // a newer version is published
  ucrNewerInstalled,    // the program is newer than the published version
};

struct TUpdateCheckOutcome {
  TUpdateCheckResult Result = ucrConnectionFailed;
  QString ReceivedText;  // the version file's text as read
  QString LastVersion;   // as written in the file (shown in the window)
  QString ReleaseDate;
};

// The verdict on what the server sent. bHttpError: the server answered with an error status
// (its body, an error page, is no version file).
TUpdateCheckOutcome EvaluateVersionFile(const QByteArray& body, bool bHttpError,
                                        const QString& ownVersion = AppVersionText());

// The window's text for an outcome, formed from the translatable texts ("\n" becomes a line
// break): the verdict, and for an update the published version and its date below it.
struct TUpdateCheckTexts {
  QString NoUpdates;
  QString UpdatesAvailable;
  QString ConnectionFailed;
  QString CannotCheck;
};
QString UpdateCheckStatusText(const TUpdateCheckOutcome& outcome, const TUpdateCheckTexts& texts);

}  // namespace sonarvo
