/*
 * Decides the outcome of an update check. VersionFileText turns the downloaded bytes into text,
 * and EvaluateVersionFile reads its [VersionInfo] section as INI. ParseVersion makes LastVersion
 * and the program's version comparable by Key. UpdateCheckStatusText turns the outcome into the
 * window's message, ReadUpdateUrl picks the address to fetch, and AppVersionText gives the own
 * version.
 */
#include "auxwindows/update_check.h"

#include <QUrl>

#include "config/ini_file.h"
#include "config/settings_file.h"
#include "ui/message_text.h"

namespace sonarvo {

namespace {

const QString kSection = QStringLiteral("VersionInfo");
constexpr int kMaxMinor = 999;  // the key pads the minor number to three digits

bool IsWholeNumber(const QString& s) {
  // At most nine digits keeps toInt within int range; signs, blanks and empty parts are refused.
  if (s.isEmpty() || s.size() > 9) return false;
  for (const QChar c : s)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

}  // namespace

// The first two dot-separated parts of SONARVO_VERSION, so 1.5.3 gives 1.5.
QString AppVersionText() { return QStringLiteral(SONARVO_VERSION).section(QLatin1Char('.'), 0, 1); }

QString ReadUpdateUrl(const QString& iniName) {
  const TIniFile ini(iniName);
  const QString value = ini.ReadString(kIniSectionMain, UPDATE_URL_KEY, QString()).trimmed();
  // StrictMode rejects malformed input rather than fixing it; a valid URL still needs a host and
  // an http or https scheme.
  const QUrl url(value, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (value.isEmpty() || !url.isValid() || url.host().isEmpty() ||
      (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
    return DEFAULT_UPDATE_URL;
  return value;
}

TVersionNumber ParseVersion(const QString& text) {
  QString t = text;
  const qsizetype comma = t.indexOf(QLatin1Char(','));
  // Only the first comma becomes a dot: "1,5" gives 1.5, while "1,5,2" and "1.4.2" leave a minor
  // part that fails IsWholeNumber.
  if (comma >= 0) t[comma] = QLatin1Char('.');
  t.remove(QLatin1Char(' '));
  const qsizetype dot = t.indexOf(QLatin1Char('.'));
  TVersionNumber v;
  if (dot < 0) return v;
  const QString major = t.left(dot);
  const QString minor = t.mid(dot + 1);
  if (!IsWholeNumber(major) || !IsWholeNumber(minor)) return v;
  v.Major = major.toInt();
  v.Minor = minor.toInt();
  if (v.Minor > kMaxMinor) return TVersionNumber{};
  // Example: 1.4 gives 1 * 10 * 1000 + 4 = 10004; the cap of 999 keeps a minor from reaching the
  // next major's keys.
  v.Key = qint64(v.Major) * 10 * 1000 + v.Minor;
  v.bValid = true;
  return v;
}

QString VersionFileText(const QByteArray& body) {
  QByteArray head = body.left(VERSION_FILE_READ_LIMIT);
  const qsizetype zero = head.indexOf('\0');
  // A body starting with a zero byte gives empty text and so counts as a failed connection.
  if (zero >= 0) head.truncate(zero);
  return QString::fromUtf8(head);
}

TUpdateCheckOutcome EvaluateVersionFile(const QByteArray& body, bool bHttpError, const QString& ownVersion) {
  TUpdateCheckOutcome out;
  out.ReceivedText = VersionFileText(body);
  // Empty text is tested before the HTTP status, so an error with an empty body reports a failed
  // connection rather than cannot check.
  if (out.ReceivedText.isEmpty()) {
    out.Result = ucrConnectionFailed;
    return out;
  }
  out.Result = ucrCannotCheck;
  if (bHttpError) return out;
  TIniFile ini;
  ini.SetText(out.ReceivedText);
  if (!ini.SectionExists(kSection)) return out;
  const QString last = ini.ReadString(kSection, QStringLiteral("LastVersion"), QString()).trimmed();
  const TVersionNumber published = ParseVersion(last);
  const TVersionNumber own = ParseVersion(ownVersion);
  // An unreadable version on either side leaves ucrCannotCheck with LastVersion and ReleaseDate
  // empty.
  if (!published.bValid || !own.bValid) return out;
  out.LastVersion = last;
  out.ReleaseDate = ini.ReadString(kSection, QStringLiteral("ReleaseDate"), QString()).trimmed();
  if (own.Key == published.Key)
    out.Result = ucrUpToDate;
  else if (own.Key < published.Key)
    out.Result = ucrUpdateAvailable;
  else
    out.Result = ucrNewerInstalled;
  return out;
}

QString UpdateCheckStatusText(const TUpdateCheckOutcome& outcome, const TUpdateCheckTexts& texts) {
  switch (outcome.Result) {
    case ucrConnectionFailed: return FormatMessageText(texts.ConnectionFailed);
    case ucrCannotCheck: return FormatMessageText(texts.CannotCheck);
    // A build newer than the published one has nothing to update either.
    case ucrUpToDate:
    case ucrNewerInstalled: return FormatMessageText(texts.NoUpdates);
    case ucrUpdateAvailable:
      return FormatMessageText(texts.UpdatesAvailable) + QStringLiteral("\n\nLatestVersion=") + outcome.LastVersion +
             QStringLiteral("\nReleaseDate=") + outcome.ReleaseDate;
  }
  return {};
}

}  // namespace sonarvo
