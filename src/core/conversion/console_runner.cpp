#include "conversion/console_runner.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/paths.h"

extern char** environ;

namespace sonarvo {

TRunningProcess RunningProcess;
TRunnerHooks RunnerHooks;

namespace {

int g_ChildStdin = -1;  // parent's end of the running child's input pipe

// How long the read loop waits for output before it lets the window breathe.
constexpr int kIdlePollMs = 50;

void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

QString ErrnoText(int err) { return QString::fromLocal8Bit(strerror(err)); }

uint32_t DecodeWaitStatus(int status) {
  if (WIFEXITED(status)) return static_cast<uint32_t>(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return 128u + static_cast<uint32_t>(WTERMSIG(status));
  return STILL_ACTIVE_EXIT_CODE;
}

// Waits up to timeoutMs for pid; true with *status when it ended.
bool WaitForChild(pid_t pid, int timeoutMs, int* status) {
  QElapsedTimer t;
  t.start();
  for (;;) {
    const pid_t r = ::waitpid(pid, status, WNOHANG);
    if (r == pid) return true;
    if (r < 0 && errno != EINTR) return true;  // already reaped elsewhere: nothing to wait for
    if (t.elapsed() >= timeoutMs) return false;
    ::usleep(2000);
  }
}

// Set by KillRunningProcess: the read loop stops waiting for the output to close once the
// child itself has ended (something it started outside its group may still hold the pipe).
bool g_KillRequested = false;

// Moves fd out of the 0..2 range (closed on exec), so that the dup2 calls below cannot
// overwrite one pipe end with another when our own standard streams were closed.
int AboveStdio(int fd) { return ::fcntl(fd, F_DUPFD_CLOEXEC, 3); }

// The child's side of the start: async-signal-safe calls only (we may have threads).
[[noreturn]] void ExecChild(pid_t parent, const char* path, char* const* argv, const char* dir, int inRead,
                            int outWrite, int errPipe) {
  int err = 0;
  // Dies with us: a killed or crashed program leaves no FFmpeg converting on its own.
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) ::_exit(127);
  // A process group of its own: Ctrl+C at our terminal reaches us, not the tool, so the abort
  // goes through "q" as for a window's Abort button; a forced end kills the whole group.
  ::setpgid(0, 0);
  // Default signal handling and an empty mask, whatever this process ignores or blocks.
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  for (int sig = 1; sig < NSIG; ++sig) ::sigaction(sig, &dfl, nullptr);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  const int in = AboveStdio(inRead), out = AboveStdio(outWrite);
  if (in < 0 || out < 0 || ::dup2(in, STDIN_FILENO) < 0 || ::dup2(out, STDOUT_FILENO) < 0 ||
      ::dup2(out, STDERR_FILENO) < 0 || ::chdir(dir) != 0) {
    err = errno;
  } else {
    ::execve(path, argv, environ);
    err = errno;
  }
  while (::write(errPipe, &err, sizeof err) < 0 && errno == EINTR) {
  }
  ::_exit(127);
}

// The file a program name starts: a bare name is looked up on PATH, as a shell would.
QString ResolveProgram(const QString& program) {
  if (program.contains(QLatin1Char('/'))) return QFileInfo(program).absoluteFilePath();
  return QStandardPaths::findExecutable(program);
}

}  // namespace

EOSError::EOSError(int code, const QString& message)
    : std::runtime_error(message.toStdString()), FCode(code) {}

void TConsoleLineSplitter::Flush() {
  const QString text = QString::fromUtf8(FLine);
  if (FOutput) {
    if (FNewLine || FOutput->isEmpty())
      FOutput->append(text);
    else
      FOutput->last() = text;
  }
  FNewLine = false;
  FLine.clear();
  if (FOnFlush) FOnFlush(text);
}

void TConsoleLineSplitter::Feed(const char* data, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    const char b = data[i];
    if (b == '\n') {
      // FFmpeg on Linux ends message lines with LF alone: a pending text ends there as at CR.
      if (!FLine.isEmpty()) Flush();
      FNewLine = true;
    } else if (b == '\r') {
      Flush();
    } else {
      FLine.append(b);
      if (FLine.size() >= CONSOLE_LINE_LIMIT) {
        FNewLine = true;
        Flush();
      }
    }
  }
}

void TConsoleLineSplitter::Finish() { Flush(); }

uint32_t RunConsoleProcess(const QString& program, const QStringList& args, QStringList* output,
                           const TConsoleLineCallback& onLine, const QString& workDir, uint16_t /*showState*/) {
  QString dir = workDir;
  if (dir.isEmpty()) dir = ExeDirectory();
  if (dir.isEmpty()) dir = QStringLiteral("/");

  int outPipe[2] = {-1, -1};
  int inPipe[2] = {-1, -1};
  if (::pipe2(outPipe, O_CLOEXEC) != 0) {
    const int err = errno;
    throw EOSError(err, QStringLiteral("Cannot create the output pipe: ") + ErrnoText(err));
  }
  if (::pipe2(inPipe, O_CLOEXEC) != 0) {
    const int err = errno;
    CloseFd(outPipe[0]);
    CloseFd(outPipe[1]);
    throw EOSError(err, QStringLiteral("Cannot create the input pipe: ") + ErrnoText(err));
  }

  // A relative path with a directory part names a file from our current directory, as the
  // caller checked it; the child changes directory before it is executed. A bare name is
  // still looked up on PATH.
  const QString programPath = ResolveProgram(program);
  if (programPath.isEmpty()) {
    CloseFd(outPipe[0]);
    CloseFd(outPipe[1]);
    CloseFd(inPipe[0]);
    CloseFd(inPipe[1]);
    throw EOSError(ENOENT, QStringLiteral("Cannot start \"%1\": %2").arg(program, ErrnoText(ENOENT)));
  }
  const QByteArray programBytes = QFile::encodeName(programPath);
  const QByteArray dirBytes = QFile::encodeName(dir);
  std::vector<QByteArray> argBytes;
  argBytes.reserve(static_cast<size_t>(args.size()) + 1);
  argBytes.push_back(QFile::encodeName(program));  // the first argument as given
  for (const QString& a : args) argBytes.push_back(a.toUtf8());
  std::vector<char*> argv;
  for (QByteArray& a : argBytes) argv.push_back(a.data());
  argv.push_back(nullptr);

  // The child reports a failed start (exec, chdir) through this pipe; it closes on exec.
  int errPipe[2] = {-1, -1};
  if (::pipe2(errPipe, O_CLOEXEC) != 0) {
    const int err = errno;
    for (int* fd : {&outPipe[0], &outPipe[1], &inPipe[0], &inPipe[1]}) CloseFd(*fd);
    throw EOSError(err, QStringLiteral("Cannot create a pipe: ") + ErrnoText(err));
  }
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) ExecChild(parent, programBytes.constData(), argv.data(), dirBytes.constData(), inPipe[0], outPipe[1], errPipe[1]);
  int spawnErr = pid < 0 ? errno : 0;
  if (pid > 0) ::setpgid(pid, pid);  // also on our side, so a kill of the group never misses it
  CloseFd(errPipe[1]);
  CloseFd(outPipe[1]);
  CloseFd(inPipe[0]);
  if (pid > 0) {
    int childErr = 0;
    ssize_t n;
    while ((n = ::read(errPipe[0], &childErr, sizeof childErr)) < 0 && errno == EINTR) {
    }
    if (n == static_cast<ssize_t>(sizeof childErr)) {
      spawnErr = childErr;
      while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
      }
    }
  }
  CloseFd(errPipe[0]);
  if (spawnErr != 0) {
    CloseFd(outPipe[0]);
    CloseFd(inPipe[1]);
    throw EOSError(spawnErr, QStringLiteral("Cannot start \"%1\": %2").arg(program, ErrnoText(spawnErr)));
  }

  // A call made while another one waits for its child (a window event handled inside the
  // outer read loop, such as analysing a file while a preview plays) must give the outer
  // call its child back when it returns, or the outer child could no longer be stopped.
  const TRunningProcess outerProcess = RunningProcess;
  const int outerStdin = g_ChildStdin;
  const bool bOuterKillRequested = g_KillRequested;
  const uint32_t handle = static_cast<uint32_t>(pid);
  RunningProcess = TRunningProcess{handle, handle, handle, handle};
  g_ChildStdin = inPipe[1];

  TConsoleLineSplitter splitter(output, [&](const QString& line) {
    if (onLine) onLine(handle, line);
    if (RunnerHooks.ConsoleLineHandler) RunnerHooks.ConsoleLineHandler(handle, line);
  });

  std::vector<char> buf(CONSOLE_READ_BUFFER);
  g_KillRequested = false;
  int status = 0;
  bool bReaped = false;
  for (;;) {
    pollfd pfd{outPipe[0], POLLIN, 0};
    const int pr = ::poll(&pfd, 1, kIdlePollMs);
    if (pr < 0 && errno != EINTR) break;
    if (pr == 0 && RunnerHooks.ProcessPendingEvents) RunnerHooks.ProcessPendingEvents();
    if (pr > 0) {
      const ssize_t n = ::read(outPipe[0], buf.data(), buf.size());
      if (n < 0 && errno != EINTR && errno != EAGAIN) break;
      if (n == 0) break;  // the last writer closed the pipe
      if (n > 0) splitter.Feed(buf.data(), static_cast<size_t>(n));
    }
    if (g_KillRequested && ::waitpid(pid, &status, WNOHANG) == pid) {
      bReaped = true;
      // What is already in the pipe still belongs to the job; then stop, whoever holds it open.
      for (int i = 0; i < 16; ++i) {
        pollfd drain{outPipe[0], POLLIN, 0};
        if (::poll(&drain, 1, 0) <= 0) break;
        const ssize_t n = ::read(outPipe[0], buf.data(), buf.size());
        if (n <= 0) break;
        splitter.Feed(buf.data(), static_cast<size_t>(n));
      }
      break;
    }
  }

  uint32_t exitCode;
  if (bReaped || WaitForChild(pid, CHILD_EXIT_WAIT_MS, &status)) {
    exitCode = DecodeWaitStatus(status);
  } else {
    exitCode = STILL_ACTIVE_EXIT_CODE;
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  // Reaped: nothing may signal that pid again, not even a handler of the final flush.
  CloseFd(g_ChildStdin);
  RunningProcess = outerProcess;
  g_ChildStdin = outerStdin;
  g_KillRequested = bOuterKillRequested;

  splitter.Finish();

  CloseFd(outPipe[0]);
  return exitCode;
}

bool SendToConsoleProcess(const QString& text) {
  if (RunningProcess.ProcessId == 0 || g_ChildStdin < 0) return false;
  const QByteArray bytes = text.toUtf8();
  // A child that has closed its stdin must not kill us with SIGPIPE: block it for this
  // write and swallow a pending one, leaving the process's own disposition alone.
  sigset_t pipeSet, oldSet;
  sigemptyset(&pipeSet);
  sigaddset(&pipeSet, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSet, &oldSet);
  qsizetype done = 0;
  bool ok = true;
  while (done < bytes.size()) {
    const ssize_t n = ::write(g_ChildStdin, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    done += n;
  }
  if (!ok) {
    const timespec zero{0, 0};
    sigtimedwait(&pipeSet, nullptr, &zero);
  }
  pthread_sigmask(SIG_SETMASK, &oldSet, nullptr);
  return ok;
}

void KillRunningProcess() {
  const pid_t pid = static_cast<pid_t>(RunningProcess.ProcessId);
  if (pid <= 0) return;
  g_KillRequested = true;
  ::kill(-pid, SIGKILL);  // the group: a wrapper script and the FFmpeg it started
  ::kill(pid, SIGKILL);   // and the child itself, should it have left the group
}

int TerminateApp(const QString& programPath) {
  const QString wanted = QFileInfo(programPath).canonicalFilePath();
  if (wanted.isEmpty()) return 0;
  const QString self = QString::number(::getpid());
  int count = 0;
  DIR* proc = ::opendir("/proc");
  if (!proc) return 0;
  while (dirent* e = ::readdir(proc)) {
    const QString pidText = QString::fromLatin1(e->d_name);
    bool isPid = false;
    const int pid = pidText.toInt(&isPid);
    if (!isPid || pid <= 0) continue;
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) continue;
    QString ppid;
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.startsWith("PPid:")) ppid = QString::fromLatin1(line.mid(5)).trimmed();
    if (ppid != self) continue;
    const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    if (QFileInfo(exe).canonicalFilePath() != wanted) continue;
    if (::kill(pid, SIGKILL) == 0) ++count;
  }
  ::closedir(proc);
  return count;
}

QStringList SplitCommandLine(const QString& text) {
  QStringList out;
  QString cur;
  bool inQuotes = false, have = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == QLatin1Char('\\') && i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
      cur += QLatin1Char('"');
      have = true;
      ++i;
    } else if (c == QLatin1Char('"')) {
      inQuotes = !inQuotes;
      have = true;
    } else if (!inQuotes && (c == QLatin1Char(' ') || c == QLatin1Char('\t'))) {
      if (have) out << cur;
      cur.clear();
      have = false;
    } else {
      cur += c;
      have = true;
    }
  }
  if (have) out << cur;
  return out;
}

}  // namespace sonarvo
