#include "conversion/child_spawn.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <utility>
#include <cerrno>
#include <cstring>
#include <vector>

#include "conversion/console_runner.h"
#include "platform/paths.h"

extern char** environ;

namespace sonarvo {

namespace {

void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

QString ErrnoText(int err) { return QString::fromLocal8Bit(strerror(err)); }

// Moves fd out of the 0..2 range (closed on exec), so that the dup2 calls below cannot
// overwrite one pipe end with another when our own standard streams were closed.
int AboveStdio(int fd) { return ::fcntl(fd, F_DUPFD_CLOEXEC, 3); }

// The child's side of the start, in vfork's child: it shares our memory until execve, so it
// writes nothing of ours and calls async-signal-safe functions only.
[[noreturn]] void ExecChild(pid_t parent, const char* path, char* const* argv, const char* dir, int inRead,
                            int outWrite, int errPipe, const rlimit* addressSpace) {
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
      ::dup2(out, STDERR_FILENO) < 0 || ::chdir(dir) != 0 || (addressSpace && ::setrlimit(RLIMIT_AS, addressSpace) != 0)) {
    err = errno;
  } else {
    ::execve(path, argv, environ);
    err = errno;
  }
  while (::write(errPipe, &err, sizeof err) < 0 && errno == EINTR) {
  }
  ::_exit(127);
}

thread_local uint64_t tChildMemoryLimit = 0;

// The address-space limit for a child started now, never above the one this process has
// (raising it would fail in the child). False when there is none to set.
bool ChildAddressSpace(rlimit& limit) {
  const uint64_t bytes = std::exchange(tChildMemoryLimit, 0);
  if (bytes == 0 || ::getrlimit(RLIMIT_AS, &limit) != 0) return false;
  const rlim_t want = static_cast<rlim_t>(bytes);
  if (limit.rlim_max == RLIM_INFINITY || want < limit.rlim_max) limit.rlim_max = want;
  limit.rlim_cur = limit.rlim_max;
  return true;
}

// The file a program name starts: a bare name is looked up on PATH, as a shell would.
QString ResolveProgram(const QString& program) {
  if (program.contains(QLatin1Char('/'))) return QFileInfo(program).absoluteFilePath();
  return QStandardPaths::findExecutable(program);
}

}  // namespace

TChildMemoryLimit::TChildMemoryLimit(uint64_t bytes) : FSaved(tChildMemoryLimit) { tChildMemoryLimit = bytes; }
TChildMemoryLimit::~TChildMemoryLimit() { tChildMemoryLimit = FSaved; }
uint64_t TChildMemoryLimit::Current() { return tChildMemoryLimit; }

uint64_t AnalysisMemoryLimit() {
  constexpr uint64_t kGiB = 1024ULL * 1024 * 1024;
  const long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGESIZE);
  const uint64_t half = pages > 0 && pageSize > 0 ? static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize) / 2 : 0;
  return std::clamp<uint64_t>(half, kGiB, 4 * kGiB);
}

TSpawnedChild SpawnConsoleChild(const QString& program, const QStringList& args, const QString& workDir) {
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
  // In memory, not in registers, across vfork: the child may clobber those.
  struct {
    rlimit AddressSpace{};
    bool bLimit = false;
  } limit;
  limit.bLimit = ChildAddressSpace(limit.AddressSpace);
  // vfork: a copy of a process as large as ours (Qt, TagLib, MediaInfo, the FFmpeg libraries)
  // costs a millisecond of page tables per child and copy-on-write faults after it; the child
  // only sets itself up and starts the tool. No signal handler of ours may run in the child
  // while it shares our memory: every signal is blocked until it has reset them.
  sigset_t all, previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  const pid_t pid = ::vfork();
  if (pid == 0) ExecChild(parent, programBytes.constData(), argv.data(), dirBytes.constData(), inPipe[0], outPipe[1], errPipe[1],
                          limit.bLimit ? &limit.AddressSpace : nullptr);
  int spawnErr = pid < 0 ? errno : 0;
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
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
  return TSpawnedChild{pid, outPipe[0], inPipe[1]};
}

uint32_t DecodeWaitStatus(int status) {
  if (WIFEXITED(status)) return static_cast<uint32_t>(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return 128u + static_cast<uint32_t>(WTERMSIG(status));
  return STILL_ACTIVE_EXIT_CODE;
}

bool WriteToChildInput(int fd, const QByteArray& bytes) {
  if (fd < 0) return false;
  // Block SIGPIPE for this write and swallow a pending one, leaving the process's own
  // disposition alone.
  sigset_t pipeSet, oldSet;
  sigemptyset(&pipeSet);
  sigaddset(&pipeSet, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSet, &oldSet);
  qsizetype done = 0;
  bool ok = true;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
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

void DrainChildOutput(int fd, TConsoleLineSplitter& splitter, std::vector<char>& buffer) {
  for (int i = 0; i < 16; ++i) {
    pollfd drain{fd, POLLIN, 0};
    if (::poll(&drain, 1, 0) <= 0) break;
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n <= 0) break;
    splitter.Feed(buffer.data(), static_cast<size_t>(n));
  }
}

void KillChildGroup(pid_t pid) {
  if (pid <= 0) return;
  ::kill(-pid, SIGKILL);  // the group: a wrapper script and the FFmpeg it started
  ::kill(pid, SIGKILL);   // and the child itself, should it have left the group
}

}  // namespace sonarvo
