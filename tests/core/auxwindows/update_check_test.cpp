// The update check's verdicts on what the server sends, and the version rules behind them.
#include "auxwindows/update_check.h"

#include "test_util.h"

namespace sonarvo::test {
namespace {

// A version has exactly two unsigned decimal parts separated by '.' or ',', with spaces allowed
// around them. Key = major * 10000 + minor, so "1.10" gives 10010, which is above "1.4" at 10004,
// unlike a text comparison. Signs, hex, a third part, a missing part and a minor part of 1000 are
// all rejected.
TEST(UpdateCheck, VersionNumbers) {
  struct Case {
    const char* text;
    bool bValid;
    qint64 key;
  };
  const Case cases[] = {
      {"1.4", true, 10004},  {"1.10", true, 10010}, {"2.0", true, 20000},   {"1,5", true, 10005},
      {"1 . 5", true, 10005}, {" 1.5 ", true, 10005}, {"1.4.2", false, 0},   {"1.4.1", false, 0},
      {"1", false, 0},        {"1.", false, 0},       {".5", false, 0},      {"x.5", false, 0},
      {"-1.5", false, 0},     {"+1.5", false, 0},     {"1.1000", false, 0},  {"", false, 0},
      {"1,5,1", false, 0},    {"0x1.5", false, 0},
  };
  for (const Case& c : cases) {
    const TVersionNumber v = ParseVersion(QString::fromUtf8(c.text));
    EXPECT_EQ(v.bValid, c.bValid) << c.text;
    if (c.bValid) {
      EXPECT_EQ(v.Key, c.key) << c.text;
    }
  }
  EXPECT_EQ(AppVersionText(), QStringLiteral("1.4"));
}

TEST(UpdateCheck, VerdictsOnTheVersionFile) {
  struct Case {
    const char* name;
    QByteArray body;
    bool bHttpError;
    TUpdateCheckResult result;
    const char* lastVersion;
  };
  // The padding puts LastVersion past the first 1024 bytes in "late" and before it in "early".
  // Only the early file should yield a version.
  const QByteArray late = "[VersionInfo]\n;" + QByteArray(2000, 'x') + "\nLastVersion=1.5\n";
  const QByteArray early = "[VersionInfo]\nLastVersion=1.5\n;" + QByteArray(2000, 'x') + "\n";
  // Any HTTP error gives ucrCannotCheck, even with a valid version in the body. An empty body, or
  // one starting with a zero byte, counts as a failed connection instead. LastVersion keeps the
  // server's text, such as "1,5", and is filled only when the versions were compared.
  const Case cases[] = {
      {"same", "[VersionInfo]\nLastVersion=1.4\n", false, ucrUpToDate, "1.4"},
      {"newer", "[VersionInfo]\r\nLastVersion=1.5\r\nReleaseDate=2020.03.14\r\n", false, ucrUpdateAvailable, "1.5"},
      {"comma", "[VersionInfo]\nLastVersion=1,5\n", false, ucrUpdateAvailable, "1,5"},
      {"older", "[VersionInfo]\nLastVersion=1.3\n", false, ucrNewerInstalled, "1.3"},
      {"three parts", "[VersionInfo]\nLastVersion=1.4.2\n", false, ucrCannotCheck, ""},
      {"not a number", "[VersionInfo]\nLastVersion=soon\n", false, ucrCannotCheck, ""},
      {"empty value", "[VersionInfo]\nLastVersion=\n", false, ucrCannotCheck, ""},
      {"no section", "[Other]\nLastVersion=1.5\n", false, ucrCannotCheck, ""},
      {"html page", "<html><body><h1>Not Found</h1></body></html>", true, ucrCannotCheck, ""},
      {"error status with a version", "[VersionInfo]\nLastVersion=1.5\n", true, ucrCannotCheck, ""},
      {"key after 1024 bytes", late, false, ucrCannotCheck, ""},
      {"padding after the key", early, false, ucrUpdateAvailable, "1.5"},
      {"empty body", "", false, ucrConnectionFailed, ""},
      {"empty error page", "", true, ucrConnectionFailed, ""},
      {"zero byte first", QByteArray("\0[VersionInfo]\nLastVersion=1.5\n", 31), false, ucrConnectionFailed, ""},
      {"binary", QByteArray("\x89PNG\r\n\x1a\n\xff\xfe", 10), false, ucrCannotCheck, ""},
  };
  for (const Case& c : cases) {
    // Every case is judged against an installed version of "1.4".
    const TUpdateCheckOutcome o = EvaluateVersionFile(c.body, c.bHttpError, QStringLiteral("1.4"));
    EXPECT_EQ(o.Result, c.result) << c.name;
    EXPECT_EQ(o.LastVersion, QString::fromUtf8(c.lastVersion)) << c.name;
  }
  // ReleaseDate is read from the same [VersionInfo] section as LastVersion.
  EXPECT_EQ(EvaluateVersionFile("[VersionInfo]\nLastVersion=1.5\nReleaseDate=2020.03.14\n", false).ReleaseDate,
            QStringLiteral("2020.03.14"));
}

// The texts hold a literal backslash-n, which the status text turns into real newlines.
TEST(UpdateCheck, StatusTexts) {
  TUpdateCheckTexts t;
  t.NoUpdates = QStringLiteral("No updates available.\\nYou have the latest version.");
  t.UpdatesAvailable = QStringLiteral("A new version is available.");
  t.ConnectionFailed = QStringLiteral("Can not connect to the server.\\nPlease try again in a few minutes.");
  t.CannotCheck = QStringLiteral("Unable to retrieve version information.\\nPlease try again in a few minutes.");
  TUpdateCheckOutcome o;
  o.Result = ucrUpdateAvailable;
  o.LastVersion = QStringLiteral("1.5");
  o.ReleaseDate = QStringLiteral("2020.03.14");
  // An available update appends a blank line, then LatestVersion= and ReleaseDate= lines, to the
  // chosen text.
  EXPECT_EQ(UpdateCheckStatusText(o, t),
            QStringLiteral("A new version is available.\n\nLatestVersion=1.5\nReleaseDate=2020.03.14"));
  o.Result = ucrNewerInstalled;
  // A server version older than the installed one shows the same text as no update at all.
  EXPECT_EQ(UpdateCheckStatusText(o, t), QStringLiteral("No updates available.\nYou have the latest version."));
  o.Result = ucrConnectionFailed;
  EXPECT_TRUE(UpdateCheckStatusText(o, t).startsWith(QStringLiteral("Can not connect to the server.\n")));
}

TEST(UpdateCheck, TheAddressComesFromTheSettingsFile) {
  QTemporaryDir dir;
  const QString ini = dir.filePath(QStringLiteral("Sonarvo.ini"));
  // A missing settings file falls back to the default address.
  EXPECT_EQ(ReadUpdateUrl(ini), DEFAULT_UPDATE_URL);  // no file
  struct Case {
    const char* text;
    const char* url;
  };
  // Section and key names are matched without regard to case, and the value is trimmed. Empty
  // values, a file: scheme, text that is no address, and a key in another section all fall back to
  // the default.
  const Case cases[] = {
      {"[MAIN]\nUpdateURL=http://127.0.0.1:8080/v.ini\n", "http://127.0.0.1:8080/v.ini"},
      {"[main]\nupdateurl= https://example.org/v.ini \n", "https://example.org/v.ini"},
      {"[MAIN]\nUpdateURL=\n", nullptr},
      {"[MAIN]\nUpdateURL=file:///etc/passwd\n", nullptr},
      {"[MAIN]\nUpdateURL=not a url\n", nullptr},
      {"[OTHER]\nUpdateURL=http://127.0.0.1/v.ini\n", nullptr},
  };
  for (const Case& c : cases) {
    // The same file is rewritten for each case, so earlier contents cannot leak into later ones.
    ASSERT_TRUE(WriteFile(ini, c.text));
    EXPECT_EQ(ReadUpdateUrl(ini), c.url ? QString::fromUtf8(c.url) : DEFAULT_UPDATE_URL) << c.text;
  }
}

}  // namespace
}  // namespace sonarvo::test
