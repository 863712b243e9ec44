#pragma once
// sonarvo-cli run as a child, in the foreground or in the background, on generated media.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <functional>
#include <thread>

#include "conversion/console_runner.h"
#include "media/banner_parser.h"
#include "test_util.h"

using namespace sonarvo;
using test::MediaFile;

namespace {

const QString kCli = QStringLiteral(SONARVO_BIN_DIR "/sonarvo-cli");

inline bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > timeoutMs) return false;
    ::usleep(20000);
  }
  return true;
}

// Gone, or ended and waiting to be reaped by whoever inherited it.
inline bool ProcessGone(pid_t pid) { return pid > 0 && (::kill(pid, 0) != 0 || test::IsZombie(pid)); }

inline pid_t PidIn(const QString& pidFile) { return QString::fromLatin1(test::ReadFile(pidFile)).trimmed().toInt(); }

// A sonarvo-cli in the background, as a shell or a service manager starts it: its output in
// files, its own process, signals from outside.
class TCliProcess {
 public:
  TCliProcess(const QString& dir, const QString& tag) : FOut(dir + "/" + tag + ".out"), FErr(dir + "/" + tag + ".err") {}
  ~TCliProcess() {
    if (FPid > 0) {
      ::kill(FPid, SIGKILL);
      ::waitpid(FPid, nullptr, 0);
    }
  }
  void Start(const QStringList& args, const QString& workDir) {
    QList<QByteArray> bytes{QFile::encodeName(kCli)};
    for (const QString& a : args) bytes << a.toUtf8();
    std::vector<char*> argv;
    for (QByteArray& b : bytes) argv.push_back(b.data());
    argv.push_back(nullptr);
    const QByteArray out = QFile::encodeName(FOut), err = QFile::encodeName(FErr), dir = QFile::encodeName(workDir);
    FPid = ::fork();
    if (FPid == 0) {
      ::dup2(::open("/dev/null", O_RDONLY), 0);
      ::dup2(::open(out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
      ::dup2(::open(err.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
      if (::chdir(dir.constData()) == 0) ::execv(argv[0], argv.data());
      ::_exit(127);
    }
  }
  pid_t Pid() const { return FPid; }
  void Signal(int sig) const { ::kill(FPid, sig); }
  // The exit status as a shell shows it; a run still going after timeoutMs is killed (-1).
  int Wait(int timeoutMs = 60000) {
    int status = 0;
    const bool bEnded = WaitUntil([&] { return ::waitpid(FPid, &status, WNOHANG) == FPid; }, timeoutMs);
    if (!bEnded) {
      ::kill(FPid, SIGKILL);
      ::waitpid(FPid, &status, 0);
    }
    FPid = -1;
    if (!bEnded) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  QString Out() const { return QString::fromUtf8(test::ReadFile(FOut)); }
  QString Err() const { return QString::fromUtf8(test::ReadFile(FErr)); }

 private:
  QString FOut, FErr;
  pid_t FPid = -1;
};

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

// Stand-ins for FFmpeg: shell scripts that pass the analysis ("-i FILE") to the real one and
// misbehave in the conversion ("-y ..."). MARK is touched when the conversion starts; PIDS
// receives the pid of what then runs.
class CliDisk : public Cli {
 protected:
  void SetUp() override {
    test::LocateRealTools(ap);
    ASSERT_TRUE(test::RealToolsFound(ap));
  }
  QString Shim(const QString& name, const QString& conversion) {
    const QString path = tmp.path() + "/" + name;
    QString text = QStringLiteral("#!/bin/sh\ncase \"$1\" in -y)\n%1\n;; esac\nexec '%2' \"$@\"\n").arg(conversion, ap.ffmpeg);
    text.replace("MARK", tmp.path() + "/started").replace("PIDS", tmp.path() + "/pid").replace("REAL", ap.ffmpeg);
    EXPECT_TRUE(test::WriteScript(path, text.toUtf8()));
    return path;
  }
  TAppParams ap;
};

}  // namespace
