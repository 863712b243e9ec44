// sonarvo-cli end to end: switches, files, the per-job lines, the error log, exit statuses.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QElapsedTimer>

#include "conversion/console_runner.h"
#include "test_util.h"

using namespace sonarvo;
using test::MediaFile;

namespace {

const QString kCli = QStringLiteral(SONARVO_BIN_DIR "/sonarvo-cli");

class Cli : public ::testing::Test {
 protected:
  QString Copy(const QString& fixture, const QString& name) {
    const QString p = tmp.path() + "/" + name;
    EXPECT_TRUE(QFile::copy(MediaFile(fixture), p));
    return p;
  }
  uint32_t Run(const QStringList& args) {
    out.clear();
    return RunConsoleProcess(kCli, args, &out);
  }
  QTemporaryDir tmp;
  QStringList out;
};

TEST_F(Cli, ConvertsReportsFailuresAndExitsWithOne) {
  const QString a = Copy("tagged.wma", "a.wma");
  const QString b = Copy("empty.wma", "b \"broken\".wma");
  const QString c = Copy("mono.wma", "Ångström $c.wma");
  EXPECT_EQ(Run({a, b, c, "-OUTDIR=" + tmp.path() + "/out", "-bogus"}), 1u) << out.join('\n').toStdString();
  const QString text = out.join('\n');
  EXPECT_TRUE(text.contains("warning: unknown switch ignored: -bogus"));
  EXPECT_TRUE(text.contains(a + "\t" + tmp.path() + "/out/a.mp3\tOK"));
  EXPECT_TRUE(text.contains(b + "\t" + tmp.path() + "/out/b \"broken\".mp3\tError ("));
  EXPECT_TRUE(text.contains("File no 2 \"" + b + "\" is probably damaged!"));
  EXPECT_GT(QFileInfo(tmp.path() + "/out/Ångström $c.mp3").size(), 0);
}

TEST_F(Cli, NothingToRunExitsWithTwo) {
  EXPECT_EQ(Run({tmp.path() + "/missing.wma"}), 2u);
  EXPECT_TRUE(out.join('\n').contains("no such file"));
  const QString notWm = Copy("tagged.mp3", "x.mp3");
  EXPECT_EQ(Run({notWm}), 2u);
  EXPECT_TRUE(out.join('\n').contains("not added"));
  EXPECT_EQ(Run({}), 2u);
  EXPECT_EQ(Run({"--help"}), 0u);
  EXPECT_TRUE(out.join('\n').contains("-OVERWRITE="));
  const QString a = Copy("mono.wma", "a.wma");
  EXPECT_EQ(Run({a, "-FFMPEG=/nonexistent", "-TOOLS=/nonexistent"}), 0u);  // bad tool paths are ignored
  EXPECT_EQ(Run({a, "-OUTDIR=/proc/no/such/dir"}), 2u);
  EXPECT_TRUE(out.join('\n').contains("Couldn't create directory"));
}

TEST_F(Cli, RelativeOutputDirectoryIsOurs) {
  Copy("mono.wma", "a.wma");
  out.clear();
  // Started in tmp, with names relative to it; FFmpeg itself runs elsewhere.
  EXPECT_EQ(RunConsoleProcess(kCli, {"a.wma", "-OUTDIR=rel out"}, &out, {}, tmp.path()), 0u) << out.join('\n').toStdString();
  EXPECT_GT(QFileInfo(tmp.path() + "/rel out/a.mp3").size(), 0);
}

TEST_F(Cli, SkipAndScript) {
  const QString a = Copy("mono.wma", "a b.wma");
  EXPECT_EQ(Run({a}), 0u);
  EXPECT_EQ(Run({a, "-overwrite=skip"}), 0u);
  EXPECT_TRUE(out.join('\n').contains("\tSkipped"));
  const QString script = tmp.path() + "/go.sh";
  EXPECT_EQ(Run({a, "--save-script=" + script}), 0u) << out.join('\n').toStdString();
  const QString text = QString::fromUtf8(test::ReadFile(script));
  EXPECT_TRUE(text.startsWith("#!/bin/sh\n# UTF-8 encoding\n\nffmpeg="));
  EXPECT_TRUE(text.contains("a b_001.mp3"));  // the name that was free when the script was made
  EXPECT_TRUE(QFileInfo(script).isExecutable());
}

TEST_F(Cli, CtrlCAbortsAndExitsWith130) {
  const QString a = Copy("mono.wma", "a.wma");
  const QString b = Copy("mono.wma", "b.wma");
  QElapsedTimer t;
  t.start();
  int sent = 0;
  const TRunnerHooks saved = RunnerHooks;
  RunnerHooks.ProcessPendingEvents = [&] {
    // The stand-in FFmpeg ignores "q": one Ctrl+C aborts, the abort timer then ends it.
    if (sent == 0 && t.elapsed() > 800 && RunningProcess.ProcessId != 0) {
      ::kill(static_cast<pid_t>(RunningProcess.ProcessId), SIGINT);
      ++sent;
    }
  };
  const uint32_t code = Run({a, b, "-FFMPEG=" SONARVO_EMIT_BYTES});
  RunnerHooks = saved;
  EXPECT_EQ(code, 130u) << out.join('\n').toStdString();
  EXPECT_TRUE(out.join('\n').contains("\tAborted"));
  EXPECT_FALSE(out.join('\n').contains(b));  // the second job never started
}

TEST_F(Cli, TwoQuickCtrlCsStillAbort) {
  const QString a = Copy("mono.wma", "a.wma");
  const QString b = Copy("mono.wma", "b.wma");
  QElapsedTimer t;
  t.start();
  bool sent = false;
  const TRunnerHooks saved = RunnerHooks;
  RunnerHooks.ProcessPendingEvents = [&] {
    const pid_t pid = static_cast<pid_t>(RunningProcess.ProcessId);
    if (!sent && t.elapsed() > 800 && pid != 0) {
      // Two signals a moment apart (not merged into one), both before the program looks.
      ::kill(pid, SIGINT);
      ::usleep(5000);
      ::kill(pid, SIGINT);
      sent = true;
    }
    if (t.elapsed() > 15000 && pid != 0) ::kill(pid, SIGKILL);  // the abort was lost
  };
  const uint32_t code = Run({a, b, "-FFMPEG=" SONARVO_EMIT_BYTES});
  RunnerHooks = saved;
  EXPECT_EQ(code, 130u) << out.join('\n').toStdString();
  EXPECT_TRUE(out.join('\n').contains("\tAborted"));
  EXPECT_FALSE(out.join('\n').contains(b));
}

}  // namespace
