#include "conversion/console_group.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "conversion/child_spawn.h"

namespace sonarvo {

namespace {

// While a child's output has closed and its exit is awaited, look this often: the other
// children's output may not come for a while, and the job's slot waits for the exit. A child
// with a pidfd needs no looking: the pidfd wakes the wait the moment it exits.
constexpr int kExitPollMs = 5;

// A descriptor that becomes readable when the process ends (Linux 5.3); -1 where there is none.
int OpenPidFd(pid_t pid) {
#ifdef SYS_pidfd_open
  const long fd = ::syscall(SYS_pidfd_open, pid, 0);
  if (fd >= 0) {
    ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
    return static_cast<int>(fd);
  }
#else
  (void)pid;
#endif
  return -1;
}

}  // namespace

TConsoleGroup::~TConsoleGroup() {
  for (auto& [id, c] : FChildren) {
    KillChildGroup(c.Pid);
    while (::waitpid(c.Pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    Close(c);
  }
}

void TConsoleGroup::Close(TChild& c) {
  if (c.Output >= 0) ::close(c.Output);
  if (c.Input >= 0) ::close(c.Input);
  if (c.PidFd >= 0) ::close(c.PidFd);
  c.Output = c.Input = c.PidFd = -1;
}

int TConsoleGroup::Start(const QString& program, const QStringList& args, QStringList* output,
                         std::function<void(const QString&)> onLine, const QString& workDir) {
  const TSpawnedChild s = SpawnConsoleChild(program, args, workDir);
  const int id = FNextId++;
  TChild& c = FChildren[id];
  c.Pid = s.Pid;
  c.Output = s.Output;
  c.Input = s.Input;
  c.PidFd = OpenPidFd(s.Pid);
  c.Splitter = std::make_unique<TConsoleLineSplitter>(output, std::move(onLine));
  return id;
}

bool TConsoleGroup::Send(int id, const QString& text) {
  const auto it = FChildren.find(id);
  if (it == FChildren.end()) return false;
  return WriteToChildInput(it->second.Input, text.toUtf8());
}

void TConsoleGroup::Kill(int id) {
  const auto it = FChildren.find(id);
  if (it == FChildren.end()) return;
  it->second.bKilled = true;
  KillChildGroup(it->second.Pid);
}

QList<int> TConsoleGroup::Ids() const {
  QList<int> ids;
  for (const auto& [id, c] : FChildren) ids << id;
  return ids;
}

pid_t TConsoleGroup::Pid(int id) const {
  const auto it = FChildren.find(id);
  return it == FChildren.end() ? -1 : it->second.Pid;
}

void TConsoleGroup::ReadOutput(TChild& c) {
  const ssize_t n = ::read(c.Output, FBuffer.data(), FBuffer.size());
  if (n > 0) {
    c.Splitter->Feed(FBuffer.data(), static_cast<size_t>(n));
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
    ::close(c.Output);  // the last writer closed the pipe
    c.Output = -1;
    c.OutputClosed.start();
  }
}

bool TConsoleGroup::CheckEnded(TChild& c, uint32_t& exitCode) {
  int status = 0;
  if (c.bKilled && c.Output >= 0) {
    // Killed: once the child itself is gone, stop waiting for its output to close.
    if (::waitpid(c.Pid, &status, WNOHANG) != c.Pid) return false;
    DrainChildOutput(c.Output, *c.Splitter, FBuffer);
    exitCode = DecodeWaitStatus(status);
    return true;
  }
  if (c.Output >= 0) return false;
  const pid_t r = ::waitpid(c.Pid, &status, WNOHANG);
  if (r == c.Pid || (r < 0 && errno != EINTR)) {
    exitCode = r == c.Pid ? DecodeWaitStatus(status) : STILL_ACTIVE_EXIT_CODE;
    return true;
  }
  if (c.OutputClosed.elapsed() < CHILD_EXIT_WAIT_MS) return false;
  exitCode = STILL_ACTIVE_EXIT_CODE;
  KillChildGroup(c.Pid);
  while (::waitpid(c.Pid, &status, 0) < 0 && errno == EINTR) {
  }
  return true;
}

QList<TConsoleGroup::TExit> TConsoleGroup::Wait(int timeoutMs) {
  std::vector<pollfd> fds;
  std::vector<TChild*> owners;
  bool bExitDue = false;
  for (auto& [id, c] : FChildren) {
    if (c.Output < 0 || c.bKilled) {
      if (c.PidFd >= 0)
        fds.push_back(pollfd{c.PidFd, POLLIN, 0});  // its exit wakes the wait
      else
        bExitDue = true;
      if (c.Output < 0) {
        if (c.PidFd >= 0) owners.push_back(nullptr);
        continue;
      }
      if (c.PidFd >= 0) owners.push_back(nullptr);
    }
    fds.push_back(pollfd{c.Output, POLLIN, 0});
    owners.push_back(&c);
  }
  const int pr = ::poll(fds.data(), fds.size(), bExitDue ? std::min(timeoutMs, kExitPollMs) : timeoutMs);
  if (pr > 0)
    for (size_t i = 0; i < fds.size(); ++i)
      if (fds[i].revents != 0 && owners[i]) ReadOutput(*owners[i]);

  QList<TExit> ended;
  for (auto it = FChildren.begin(); it != FChildren.end();) {
    uint32_t code = 0;
    if (!CheckEnded(it->second, code)) {
      ++it;
      continue;
    }
    Close(it->second);
    it->second.Splitter->Finish();
    ended << TExit{it->first, code};
    it = FChildren.erase(it);
  }
  return ended;
}

}  // namespace sonarvo
