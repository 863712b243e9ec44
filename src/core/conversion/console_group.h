#pragma once
// Several console children at once (the jobs of a parallel run), read by one loop over their
// pipes on the calling thread. Each child has its own lines (by the runner's line rules), its
// own stdin and its own exit code; the single-child RunConsoleProcess stays for everything
// else. Nothing here touches RunningProcess or the runner's hooks.
#include <sys/types.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QElapsedTimer>
#include <functional>
#include <map>
#include <memory>

#include "conversion/console_runner.h"

namespace sonarvo {

class TConsoleGroup {
 public:
  struct TExit {
    int Id = 0;
    uint32_t ExitCode = 0;
  };

  TConsoleGroup() = default;
  TConsoleGroup(const TConsoleGroup&) = delete;
  TConsoleGroup& operator=(const TConsoleGroup&) = delete;
  // A child still running is killed and reaped: none outlives the group.
  ~TConsoleGroup();

  // Starts program with args; its lines go into *output (when given) and each flushed line to
  // onLine. Raises EOSError as RunConsoleProcess does. Returns the child's id (> 0).
  int Start(const QString& program, const QStringList& args, QStringList* output,
            std::function<void(const QString&)> onLine = {}, const QString& workDir = QString());
  // Writes text to one child's stdin; false when it is not running or the write fails.
  bool Send(int id, const QString& text);
  // The forced end of one child (SIGKILL to its process group). It is reported by Wait once
  // reaped, even if something outside its group still holds its output open.
  void Kill(int id);
  bool IsRunning(int id) const { return FChildren.count(id) != 0; }
  int Count() const { return static_cast<int>(FChildren.size()); }
  QList<int> Ids() const;
  pid_t Pid(int id) const;

  // Waits up to timeoutMs for output of any child, hands it to the line rules, and returns the
  // children that ended meanwhile with their exit codes (128 + signal after a signal; 259 for a
  // child still running 5000 ms after its output closed, which is then killed and reaped).
  // A child's final flush happens before it is returned.
  QList<TExit> Wait(int timeoutMs);

 private:
  struct TChild {
    pid_t Pid = -1;
    int Output = -1;
    int Input = -1;
    int PidFd = -1;  // readable once the child has ended; -1 where the kernel has none
    std::unique_ptr<TConsoleLineSplitter> Splitter;
    bool bKilled = false;
    QElapsedTimer OutputClosed;  // valid once the output reached its end
  };
  void ReadOutput(TChild& c);
  bool CheckEnded(TChild& c, uint32_t& exitCode);
  static void Close(TChild& c);

  std::map<int, TChild> FChildren;
  int FNextId = 1;
  std::vector<char> FBuffer = std::vector<char>(CONSOLE_READ_BUFFER);
};

}  // namespace sonarvo
