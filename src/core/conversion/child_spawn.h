#pragma once
// Starting one console child and talking to it: what the single-child runner and the group of
// children share. Children start from an argument vector in a process group of their own, with
// stdout and stderr on one pipe and stdin on another; they die with this program.
#include <sys/types.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace sonarvo {

class TConsoleLineSplitter;

struct TSpawnedChild {
  pid_t Pid = -1;
  int Output = -1;  // our read end of the child's stdout and stderr
  int Input = -1;   // our write end of the child's stdin
};

// Starts program with args in workDir (empty: the directory of our own executable, else "/").
// Raises EOSError when a pipe cannot be made or the program cannot be started (nothing is
// left open or running then). Both pipe ends are closed on exec: no later child inherits them.
TSpawnedChild SpawnConsoleChild(const QString& program, const QStringList& args, const QString& workDir);

// The address-space limit of the next child started on this thread while one of these lives.
// Only that one: a command run from the events processed while it runs (a preview) starts
// its child without it. The tools that only look at a file get one: a hostile file whose
// header asks for an endless allocation then fails that tool's analysis, not the machine.
class TChildMemoryLimit {
 public:
  explicit TChildMemoryLimit(uint64_t bytes);
  ~TChildMemoryLimit();
  TChildMemoryLimit(const TChildMemoryLimit&) = delete;
  TChildMemoryLimit& operator=(const TChildMemoryLimit&) = delete;
  // The limit the next child gets; 0 for none.
  static uint64_t Current();

 private:
  uint64_t FSaved;
};

// The limit for an analysing tool: half the machine's memory, at least 1 GiB (the tools map
// their libraries and thread stacks into a few hundred MiB) and at most 4 GiB.
uint64_t AnalysisMemoryLimit();

// An ended child's exit code: its own, or 128 + the signal that ended it.
uint32_t DecodeWaitStatus(int status);

// Writes all of bytes to a child's stdin. A child that has closed it cannot kill us with
// SIGPIPE: false then, as for any failed write.
bool WriteToChildInput(int fd, const QByteArray& bytes);

// After a killed child has been reaped: what is already in its output pipe still belongs to the
// job and goes through the splitter; then reading stops, whoever else holds the pipe open.
void DrainChildOutput(int fd, TConsoleLineSplitter& splitter, std::vector<char>& buffer);

// SIGKILL to the child's process group (a wrapper and whatever it started) and to the child.
void KillChildGroup(pid_t pid);

}  // namespace sonarvo
