#include "conversion/console_runner.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <vector>

#include "conversion/child_spawn.h"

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

}  // namespace

EOSError::EOSError(int code, const QString& message)
    : std::runtime_error(message.toStdString()), FCode(code) {}

QString ConsoleLeftOutText(qint64 lines, qint64 characters) {
  return QStringLiteral("[... %1 lines (%2 characters) of output left out ...]").arg(lines).arg(characters);
}

namespace {

qsizetype KeptCost(const QString& line) { return line.size() + CONSOLE_LINE_COST; }

}  // namespace

void TConsoleLineSplitter::Keep(const QString& text, bool bAppend) {
  QStringList& out = *FOutput;
  // The caller changed the list meanwhile: what is there now is the caller's.
  if (out.size() != FBase + FHead + (FCut ? 1 : 0) + FTail) {
    FBase = out.size();
    FHead = FTail = FHeadCost = FTailCost = 0;
    FHeadFull = FCut = false;
  }
  if (!bAppend) {
    // The progress line rewritten in place: the last entry, whichever part holds it.
    if (FTail > 0)
      FTailCost += KeptCost(text) - KeptCost(out.last());
    else if (FHead > 0)
      FHeadCost += KeptCost(text) - KeptCost(out.last());
    out.last() = text;
  } else if (!FHeadFull && FHeadCost + KeptCost(text) <= CONSOLE_KEEP_HEAD) {
    out.append(text);
    ++FHead;
    FHeadCost += KeptCost(text);
  } else {
    FHeadFull = true;
    out.append(text);
    ++FTail;
    FTailCost += KeptCost(text);
  }
  if (FTailCost > CONSOLE_KEEP_TAIL + CONSOLE_KEEP_TAIL / 4) CutTail();
}

void TConsoleLineSplitter::CutTail() {
  QStringList& out = *FOutput;
  const qsizetype first = FBase + FHead + (FCut ? 1 : 0);
  // The oldest lines of the tail go, all at once (one move of the list), never the last one.
  qsizetype n = 0;
  while (FTailCost > CONSOLE_KEEP_TAIL && n < FTail - 1) {
    const QString& line = out.at(first + n);
    FTailCost -= KeptCost(line);
    FLeftOutChars += line.size();
    ++n;
  }
  out.remove(first, n);
  FTail -= n;
  FLeftOutLines += n;
  if (!FCut) {
    out.insert(FBase + FHead, QString());
    FCut = true;
  }
  out[FBase + FHead] = ConsoleLeftOutText(FLeftOutLines, FLeftOutChars);
}

void TConsoleLineSplitter::Flush() {
  const QString text = QString::fromUtf8(FLine);
  if (FOutput) Keep(text, FNewLine || FOutput->isEmpty());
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
  const TSpawnedChild child = SpawnConsoleChild(program, args, workDir);
  const pid_t pid = child.Pid;
  int outFd = child.Output;

  // A call made while another one waits for its child (a window event handled inside the
  // outer read loop, such as analysing a file while a preview plays) must give the outer
  // call its child back when it returns, or the outer child could no longer be stopped.
  const TRunningProcess outerProcess = RunningProcess;
  const int outerStdin = g_ChildStdin;
  const bool bOuterKillRequested = g_KillRequested;
  const uint32_t handle = static_cast<uint32_t>(pid);
  RunningProcess = TRunningProcess{handle, handle, handle, handle};
  g_ChildStdin = child.Input;

  TConsoleLineSplitter splitter(output, [&](const QString& line) {
    if (onLine) onLine(handle, line);
    if (RunnerHooks.ConsoleLineHandler) RunnerHooks.ConsoleLineHandler(handle, line);
  });

  std::vector<char> buf(CONSOLE_READ_BUFFER);
  g_KillRequested = false;
  int status = 0;
  bool bReaped = false;
  for (;;) {
    pollfd pfd{outFd, POLLIN, 0};
    const int pr = ::poll(&pfd, 1, kIdlePollMs);
    if (pr < 0 && errno != EINTR) break;
    if (pr == 0 && RunnerHooks.ProcessPendingEvents) RunnerHooks.ProcessPendingEvents();
    if (pr > 0) {
      const ssize_t n = ::read(outFd, buf.data(), buf.size());
      if (n < 0 && errno != EINTR && errno != EAGAIN) break;
      if (n == 0) break;  // the last writer closed the pipe
      if (n > 0) splitter.Feed(buf.data(), static_cast<size_t>(n));
    }
    if (g_KillRequested && ::waitpid(pid, &status, WNOHANG) == pid) {
      bReaped = true;
      DrainChildOutput(outFd, splitter, buf);
      break;
    }
  }

  uint32_t exitCode;
  if (bReaped || WaitForChild(pid, CHILD_EXIT_WAIT_MS, &status)) {
    exitCode = DecodeWaitStatus(status);
  } else {
    exitCode = STILL_ACTIVE_EXIT_CODE;
    KillChildGroup(pid);
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  // Reaped: nothing may signal that pid again, not even a handler of the final flush.
  CloseFd(g_ChildStdin);
  RunningProcess = outerProcess;
  g_ChildStdin = outerStdin;
  g_KillRequested = bOuterKillRequested;

  splitter.Finish();

  CloseFd(outFd);
  return exitCode;
}

bool SendToConsoleProcess(const QString& text) {
  if (RunningProcess.ProcessId == 0 || g_ChildStdin < 0) return false;
  return WriteToChildInput(g_ChildStdin, text.toUtf8());
}

void KillRunningProcess() {
  const pid_t pid = static_cast<pid_t>(RunningProcess.ProcessId);
  if (pid <= 0) return;
  g_KillRequested = true;
  KillChildGroup(pid);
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
