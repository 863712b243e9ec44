/*
 * Turns SIGTERM and SIGINT into calls on the Qt event loop: the handler writes one byte into one
 * end of a socket pair, and a QSocketNotifier on the other end reads the bytes and calls the
 * callback once per byte. Install sets this up once per process and the constructor attaches to
 * it. The destructor restores the previous handlers and closes the pair, so Install can run again.
 */
#include "mainwindow/termination_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>

namespace sonarvo {

namespace {

// A self-pipe: a signal handler may only write a byte; the event loop reads it.
int g_SignalFd[2] = {-1, -1};
bool g_Installed = false;
struct sigaction g_OldTerm {};
struct sigaction g_OldInt {};

void OnSignal(int) {
  const char b = 1;
  const ssize_t n = ::write(g_SignalFd[0], &b, 1);
  (void)n;
}

}  // namespace

void TTerminationSignals::Install() {
  if (g_Installed) return;
  // CLOEXEC keeps the pair out of child processes; the write end is then made non-blocking, so the
  // handler cannot hang on a full buffer.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_SignalFd) != 0) return;
  ::fcntl(g_SignalFd[0], F_SETFL, O_NONBLOCK);
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &sa, &g_OldTerm);
  sigaction(SIGINT, &sa, &g_OldInt);
  g_Installed = true;
}

TTerminationSignals::TTerminationSignals(std::function<void()> onSignal, QObject* parent)
    : QObject(parent), FOnSignal(std::move(onSignal)) {
  Install();
  if (!g_Installed) return;
  FNotifier = new QSocketNotifier(g_SignalFd[1], QSocketNotifier::Read, this);
  connect(FNotifier, &QSocketNotifier::activated, this, [this] {
    char buf[16];
    const ssize_t n = ::read(g_SignalFd[1], buf, sizeof buf);
    // At most 16 bytes are taken per wake-up, each one being one signal; any left over keep the
    // socket readable, so the notifier fires again.
    for (ssize_t i = 0; i < n; ++i)
      if (FOnSignal) FOnSignal();
  });
}

TTerminationSignals::~TTerminationSignals() {
  if (!g_Installed) return;
  sigaction(SIGTERM, &g_OldTerm, nullptr);
  sigaction(SIGINT, &g_OldInt, nullptr);
  delete FNotifier;
  ::close(g_SignalFd[0]);
  ::close(g_SignalFd[1]);
  g_SignalFd[0] = g_SignalFd[1] = -1;
  g_Installed = false;
}

}  // namespace sonarvo
