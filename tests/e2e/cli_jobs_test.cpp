// sonarvo-cli with several jobs at once: Ctrl+C ends every running job, a full disk fails only
// the jobs that could not write, and the terminal shows each running job and the time left.
#include <QRegularExpression>
#include <QStandardPaths>

#include "cli_fixture.h"

namespace {

// A suite of its own: a fixture class is one suite's, whichever file uses it.
class CliJobsDisk : public CliDisk {};

TEST_F(CliJobsDisk, CtrlCEndsEveryRunningJob) {
  const QString a = Copy("mono.wma", "a.wma");
  const QString b = Copy("mono.wma", "b.wma");
  const QString c = Copy("mono.wma", "c.wma");
  // Conversions that ignore "q", each marking its start (an analysis, "-i FILE", does not).
  const QString ignoresQ = Shim("ffmpeg-ignores-q", QStringLiteral("[ $# -gt 2 ] && touch '%1/started-'$$; exec '%2' \"$@\"")
                                                        .arg(tmp.path(), SONARVO_EMIT_BYTES));
  bool sent = false;
  TRunnerHooks hooks = RunnerHooks;
  hooks.ProcessPendingEvents = [&] {
    // One Ctrl+C once both jobs convert: it aborts both, the abort timer then ends them.
    const bool bBoth = QDir(tmp.path()).entryList({"started-*"}, QDir::Files).size() == 2;
    if (!sent && bBoth && RunningProcess.ProcessId != 0) {
      ::kill(static_cast<pid_t>(RunningProcess.ProcessId), SIGINT);
      sent = true;
    }
  };
  const TRunnerHooksGuard guard(hooks);
  const uint32_t code = Run({a, b, c, "-FFMPEG=" + ignoresQ, "-JOBS=2"});
  const QString text = out.join('\n');
  EXPECT_EQ(code, 130u) << text.toStdString();
  EXPECT_TRUE(text.contains(a + "\t") && text.contains(b + "\t")) << text.toStdString();
  EXPECT_EQ(text.count("\tAborted"), 2);
  EXPECT_FALSE(text.contains(c + "\t"));  // the third job never started
  EXPECT_EQ(QDir(tmp.path()).entryList({"*.mp3", ".*.part.mp3"}, QDir::Files | QDir::Hidden), QStringList());
}

// Three outputs of about 200 KB at once into 300 KB: the jobs that could not write fail with
// their entries, the others are complete, nothing half-written is left.
TEST_F(CliJobsDisk, AFullDiskFailsOnlyTheJobsThatCouldNotWrite) {
  const QString out = tmp.path() + "/small";
  QDir().mkpath(out);
  if (::mount("tmpfs", QFile::encodeName(out).constData(), "tmpfs", 0, "size=300k") != 0)
    GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
  const QStringList in{Copy("tagged.wma", "1.wma"), Copy("tagged.wma", "2.wma"), Copy("tagged.wma", "3.wma")};
  TCliProcess cli(tmp.path(), "full");
  cli.Start(in + QStringList{"-OUTDIR=" + out, "-JOBS=3"}, tmp.path());
  const int code = cli.Wait();
  const QStringList left = test::FilesIn(out);
  const QString lines = cli.Out();
  const int failed = static_cast<int>(lines.count("\tError\n"));
  EXPECT_EQ(code, failed > 0 ? 1 : 0) << cli.Err().toStdString();
  EXPECT_GE(failed, 1) << lines.toStdString();
  EXPECT_EQ(lines.count("\tOK\n") + failed, 3) << lines.toStdString();
  EXPECT_EQ(static_cast<int>(left.size()), 3 - failed) << left.join(", ").toStdString();
  for (const QString& f : left) {
    EXPECT_FALSE(f.startsWith('.')) << "a temporary file is left: " << f.toStdString();
    TVideoFileInfo v;
    GetVideoFileInfo(out + "/" + f, ap.ffmpeg, v);
    EXPECT_NEAR(v.Duration, 10000, 150) << f.toStdString();
  }
  EXPECT_EQ(static_cast<int>(cli.Err().count("was not written")), failed);
  ::umount(QFile::encodeName(out).constData());
}

// On a terminal: a line per running job and one for the whole run with the time left.
TEST_F(CliJobsDisk, TheTerminalShowsEachRunningJobAndTheTimeLeft) {
  const QString script = QStandardPaths::findExecutable("script");
  if (script.isEmpty()) GTEST_SKIP() << "no script(1) to give sonarvo-cli a terminal";
  const QString a = Copy("tagged.wma", "a.wma");
  const QString b = Copy("tagged.wma", "b.wma");
  const QString slow = Shim("ffmpeg-slow", "exec 'REAL' -re \"$@\"");  // real time: 10 s a file
  const QString command = QStringLiteral("'%1' -JOBS=2 -OUTDIR='%2/out' -FFMPEG='%3' '%4' '%5'")
                              .arg(kCli, tmp.path(), slow, a, b);
  QStringList console;
  const QString typescript = tmp.path() + "/terminal.txt";  // every byte the terminal received
  EXPECT_EQ(RunConsoleProcess(script, {"-qfec", command, typescript}, &console), 0u) << console.join('\n').toStdString();
  const QString text = QString::fromUtf8(test::ReadFile(typescript));
  EXPECT_TRUE(text.contains("[1/2] a.wma")) << text.toStdString();
  EXPECT_TRUE(text.contains("[2/2] b.wma"));
  EXPECT_TRUE(text.contains(QRegularExpression("all: 0/2 done +[0-9]+%  [0-9.]+x  ETA 0:[01][0-9]"))) << text.toStdString();
  EXPECT_TRUE(text.contains("2 converted, 0 failed, 0 skipped")) << text.toStdString();
}

}  // namespace
