#pragma once
// The one way external programs (ffmpeg, ffprobe, ffplay) are started, fed and stopped.
// Children start from an argument vector, never through a shell; their stdout and stderr
// share one pipe, stdin is a pipe of its own ("q" is written there to stop FFmpeg).
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <stdexcept>

namespace sonarvo {

// The running child. All zero while no child runs. On Linux the handles are the pid.
struct TRunningProcess {
  uint32_t ProcessHandle = 0;
  uint32_t ProcessId = 0;
  uint32_t ThreadHandle = 0;
  uint32_t ThreadId = 0;
};
extern TRunningProcess RunningProcess;

// Exit code reported for a child still running after the wait.
constexpr uint32_t STILL_ACTIVE_EXIT_CODE = 259;
constexpr int CONSOLE_LINE_LIMIT = 20480;
constexpr int CONSOLE_READ_BUFFER = 20481;
constexpr int CHILD_EXIT_WAIT_MS = 5000;

// What is kept of one child's console: its first lines up to CONSOLE_KEEP_HEAD and its last ones
// up to CONSOLE_KEEP_TAIL, with one line between them saying how much was left out. A kept line
// counts its characters plus CONSOLE_LINE_COST (its share of the list and the string's header),
// so that a flood of short lines is bounded as well as one of long ones. Every line still goes to
// the callbacks, whatever is kept.
//
// FFmpeg states what it reads and writes at the start (banner, streams, mapping: a few KiB) and
// why it stopped at the end (the last progress line, the final error); between them a damaged
// input can make it repeat a warning for every packet, gigabytes of it. 64 KiB holds the start
// of any file's banner; 1 MiB holds thousands of lines before the end, more than the error log
// shows or any parser looks back for. The tail may grow by a quarter before it is cut, so that
// cutting is rare.
constexpr qsizetype CONSOLE_KEEP_HEAD = 64 * 1024;
constexpr qsizetype CONSOLE_KEEP_TAIL = 1024 * 1024;
constexpr qsizetype CONSOLE_LINE_COST = 32;
// The line in place of what was left out.
QString ConsoleLeftOutText(qint64 lines, qint64 characters);

// Raised when the pipes cannot be created or the program cannot be started.
class EOSError : public std::runtime_error {
 public:
  EOSError(int code, const QString& message);
  int Code() const { return FCode; }

 private:
  int FCode;
};

// Called with the child's pid and each flushed line.
using TConsoleLineCallback = std::function<void(uint32_t processHandle, const QString& line)>;

// Process-wide hooks. ConsoleLineHandler receives every flushed line of every caller (the
// FFmpeg output interpretation plugs in here); ProcessPendingEvents keeps a window alive
// while a child runs (called per line and while the child is silent). Both may be empty.
struct TRunnerHooks {
  TConsoleLineCallback ConsoleLineHandler;
  std::function<void()> ProcessPendingEvents;
};
extern TRunnerHooks RunnerHooks;

// Sets the process-wide hooks for a scope and restores the previous ones however it is left.
class TRunnerHooksGuard {
 public:
  explicit TRunnerHooksGuard(TRunnerHooks hooks) : FSaved(RunnerHooks) { RunnerHooks = std::move(hooks); }
  ~TRunnerHooksGuard() { RunnerHooks = FSaved; }
  TRunnerHooksGuard(const TRunnerHooksGuard&) = delete;
  TRunnerHooksGuard& operator=(const TRunnerHooksGuard&) = delete;

 private:
  TRunnerHooks FSaved;
};

// Runs program with args and returns its exit code (128 + signal number after a signal;
// 259 when it had not ended 5000 ms after its output closed, after which it is killed and
// reaped). Lines go into output (when given) by the line rules, and to onLine.
// The child runs in a process group of its own and is killed when this process dies.
// workDir empty: the directory of our own executable. showState is kept for callers'
// symmetry (0 hidden, 5 shown); Linux children need no window state.
uint32_t RunConsoleProcess(const QString& program, const QStringList& args, QStringList* output,
                           const TConsoleLineCallback& onLine = {}, const QString& workDir = QString(),
                           uint16_t showState = 0);

// Writes text as single bytes (no line end) to the running child's stdin.
// False when no child runs or the write fails.
bool SendToConsoleProcess(const QString& text);

// The forced end of the running child: SIGKILL to its process group (the child the runner
// started and whatever it started in turn, whatever their program files). The runner then
// returns once the child has ended, even if something outside the group holds its output.
// Does nothing while no child runs.
void KillRunningProcess();

// Kills (SIGKILL) every child of this process whose program file is programPath.
// Returns the number of processes signalled.
int TerminateApp(const QString& programPath);

// Splits a parameter text by the usual command-line rules: blanks separate,
// double quotes group (and are removed), "\"" inside quotes is a literal quote.
QStringList SplitCommandLine(const QString& text);

// Feeds raw child output through the line rules; exposed so the rules can be checked
// byte for byte. RunConsoleProcess uses exactly this. The lines go into output after what it
// holds already, kept by the head and tail rule above; each flushed line goes to onFlush.
class TConsoleLineSplitter {
 public:
  TConsoleLineSplitter(QStringList* output, std::function<void(const QString&)> onFlush)
      : FOutput(output), FOnFlush(std::move(onFlush)), FBase(output ? output->size() : 0) {}
  void Feed(const char* data, size_t size);
  void Finish();  // the final flush after the child's output closed

  qint64 LeftOutLines() const { return FLeftOutLines; }

 private:
  void Flush();
  void Keep(const QString& text, bool bAppend);
  void CutTail();
  QStringList* FOutput;
  std::function<void(const QString&)> FOnFlush;
  QByteArray FLine;
  bool FNewLine = true;
  // The kept lines: FBase entries of the caller's, then FHead of ours, the left-out line once
  // something was left out, then FTail of ours.
  qsizetype FBase = 0;
  qsizetype FHead = 0;
  qsizetype FTail = 0;
  qsizetype FHeadCost = 0;
  qsizetype FTailCost = 0;
  bool FHeadFull = false;
  bool FCut = false;
  qint64 FLeftOutLines = 0;
  qint64 FLeftOutChars = 0;
};

}  // namespace sonarvo
