// The desktop program as a process: an automatic conversion that ends by itself without
// touching the settings, and SIGTERM ending it through its normal close.
#include <signal.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

#include "gui_fixture.h"

namespace sonarvo::test {
namespace {

// Whether the process has its own handler for SIGTERM yet (Linux: the caught-signal mask).
bool CatchesSigterm(qint64 pid) {
  // Reads the kernel's status text for this process id.
  const QByteArray status = ReadFile(QStringLiteral("/proc/%1/status").arg(pid));
  // SigCgt is a hexadecimal mask in which bit n-1 stands for signal n; with SIGTERM as 15, a mask
  // of 0x4000 has bit 14 set and gives true.
  for (const QByteArray& line : status.split('\n'))
    if (line.startsWith("SigCgt:")) return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1;
  // No SigCgt line counts as no handler.
  return false;
}

TEST(AppProcess, AutoconvertWithAutocloseConvertsAndEndsWithoutSavingSettings) {
  const TProgramCopy program;
  const QByteArray settings = "[MAIN]\nStyleName=Windows\nFileAnalysis=Quick\n";
  ASSERT_TRUE(program.WriteSettings(settings));
  const QString out = program.Path(QStringLiteral("out"));
  QProcess p;
  // Two files, one with a space in its name, go to a fresh output folder; with -AUTOCLOSE the
  // process must end on its own.
  program.Start(p, {QStringLiteral("-AUTOCONVERT"), QStringLiteral("-AUTOCLOSE"), QStringLiteral("-OUTDIR=") + out,
                    MediaFile(QStringLiteral("mono.wma")), MediaFile(QStringLiteral("with blank.wma"))});
  ASSERT_TRUE(p.waitForFinished(120000)) << p.readAll().toStdString();
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
  EXPECT_TRUE(QFileInfo(out + QStringLiteral("/mono.mp3")).size() > 0);
  EXPECT_TRUE(QFileInfo(out + QStringLiteral("/with blank.mp3")).size() > 0);
  // The settings must still be byte-for-byte what was written, and no last profile may appear.
  EXPECT_EQ(ReadFile(program.IniName()), settings);
  EXPECT_FALSE(QFile::exists(program.LastProfile()));
}

TEST(AppProcess, SigtermSavesTheSettingsLikeExit) {
  const TProgramCopy program;
  QProcess p;
  program.Start(p, {});
  ASSERT_TRUE(p.waitForStarted(10000));
  // A SIGTERM sent before the handler exists would end the process by the default action, not a
  // normal exit, so the test polls every 20 ms for up to 30 s.
  const QDeadlineTimer deadline(30000);
  while (!CatchesSigterm(p.processId()) && !deadline.hasExpired()) QThread::msleep(20);
  ASSERT_TRUE(CatchesSigterm(p.processId()));
  ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
  ASSERT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 0);
  // The test wrote no settings, so StyleName in the file and the last profile show that the close
  // path saved them.
  EXPECT_TRUE(QString::fromUtf8(ReadFile(program.IniName())).contains(QStringLiteral("StyleName=Windows")));
  EXPECT_TRUE(QFile::exists(program.LastProfile()));
}

}  // namespace
}  // namespace sonarvo::test
