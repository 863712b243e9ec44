// Shortcuts on the desktop and in the menu: written once, removed only when ours.
#include "platform/desktop_entry.h"

#include <QProcess>
#include <QStandardPaths>

#include "test_util.h"

namespace sonarvo::test {
namespace {

// Each case pairs a raw path with the Exec value it should become: a plain path stays bare, while
// a space or special character wraps the whole value in quotes. Inside the quotes "$" gets two
// backslashes before it, "%" is doubled, and a quote becomes two backslashes plus the quote.
// Non-ASCII text alone needs no quoting, so "/x/Zürich/s" is unchanged.
TEST(DesktopEntry, ExecArgumentsAreQuotedByTheEntryRules) {
  struct Case {
    const char* arg;
    const char* exec;
  };
  const Case cases[] = {
      {"/usr/bin/sonarvo", "/usr/bin/sonarvo"},
      {"/home/a b/sonarvo", "\"/home/a b/sonarvo\""},
      {"/x/$HOME/s", "\"/x/\\\\$HOME/s\""},
      {"/x/100%/s", "\"/x/100%%/s\""},
      {"/x/q\"t/s", "\"/x/q\\\\\"t/s\""},
      {"/x/Zürich/s", "/x/Zürich/s"},
  };
  // The raw argument is streamed with a failure so the broken case can be identified.
  for (const Case& c : cases) EXPECT_EQ(DesktopExecArg(QString::fromUtf8(c.arg)), QString::fromUtf8(c.exec)) << c.arg;
}

// One file is walked through its whole life: absent, created as ours, kept when edited, removed,
// removed again, then a foreign file that must survive both create and remove.
TEST(DesktopEntry, CreatedOnceAndRemovedOnlyWhenOurs) {
  QTemporaryDir tmp;
  // The Desktop directory does not exist yet, so CreateShortcut has to make it.
  const QString dir = tmp.filePath(QStringLiteral("Desktop"));  // created on demand
  const QString file = dir + QStringLiteral("/Sonarvo.desktop");
  TDesktopEntryParams p;
  p.Exe = QStringLiteral("/opt/so narvo/sonarvo");
  p.WorkDir = QStringLiteral("/opt/so narvo");
  p.Description = QStringLiteral("Sonarvo 1.4  [64-bit]");

  EXPECT_EQ(GetShortcutState(file), ssAbsent);
  // CreateShortcut takes the directory and a file-name constant, while GetShortcutState and
  // RemoveShortcut take the full file path.
  ASSERT_TRUE(CreateShortcut(dir, DESKTOP_SHORTCUT_FILE, p));
  EXPECT_EQ(GetShortcutState(file), ssOurs);
  EXPECT_TRUE(QFileInfo(file).isExecutable());
  const QString text = QString::fromUtf8(ReadFile(file));
  // The space in Exe forces quoting, and the %F field code follows. Path and Comment are written
  // unquoted, with the double space kept.
  EXPECT_TRUE(text.contains(QStringLiteral("\nExec=\"/opt/so narvo/sonarvo\" %F\n"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("\nPath=/opt/so narvo\n")));
  EXPECT_TRUE(text.contains(QStringLiteral("\nComment=Sonarvo 1.4  [64-bit]\n")));

  // A second press finds the file and leaves it as it is.
  ASSERT_TRUE(WriteFile(file, ReadFile(file) + "# edited\n"));
  // The call still returns true but does not rewrite the file, which is why the appended marker is
  // still at the end afterwards.
  ASSERT_TRUE(CreateShortcut(dir, DESKTOP_SHORTCUT_FILE, p));
  EXPECT_TRUE(ReadFile(file).endsWith("# edited\n"));

  EXPECT_TRUE(RemoveShortcut(file));
  EXPECT_FALSE(QFile::exists(file));
  // A file that is already gone counts as removed, not as a failure.
  EXPECT_TRUE(RemoveShortcut(file));  // nothing left to remove

  // An entry someone else wrote (a package's, or the user's) stays, and is not replaced.
  ASSERT_TRUE(WriteFile(file, "[Desktop Entry]\nType=Application\nName=Mine\nExec=sonarvo\n"));
  EXPECT_EQ(GetShortcutState(file), ssForeign);
  EXPECT_FALSE(RemoveShortcut(file));
  // Meeting a foreign file is not an error for CreateShortcut; it reports success and writes
  // nothing.
  EXPECT_TRUE(CreateShortcut(dir, DESKTOP_SHORTCUT_FILE, p));
  EXPECT_TRUE(ReadFile(file).contains("Name=Mine"));
  EXPECT_TRUE(QFile::exists(file));
}

TEST(DesktopEntry, TheEntryPassesTheDesktopFileValidator) {
  const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
  if (validator.isEmpty()) GTEST_SKIP() << "desktop-file-validate is not installed";
  QTemporaryDir tmp;
  TDesktopEntryParams p;
  // The space and the "$" make the validator check the quoting and escaping shown in the first
  // test.
  p.Exe = QStringLiteral("/home/a b/$x/sonarvo");
  p.WorkDir = QStringLiteral("/home/a b/$x");
  p.Description = QStringLiteral("Sonarvo 1.4  [64-bit]");
  ASSERT_TRUE(CreateShortcut(tmp.path(), MENU_ENTRY_FILE, p));
  QProcess v;
  v.start(validator, {tmp.filePath(MENU_ENTRY_FILE)});
  // The validator gets up to 10000 ms. A zero exit code means the entry is valid; otherwise its
  // output is shown.
  ASSERT_TRUE(v.waitForFinished(10000));
  EXPECT_EQ(v.exitCode(), 0) << v.readAll().toStdString();
}

}  // namespace
}  // namespace sonarvo::test
