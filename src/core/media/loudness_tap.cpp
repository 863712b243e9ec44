// The named pipe between FFmpeg's raw output and the loudness meter, and the decode-only pass
// built on it.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

#include "conversion/console_group.h"
#include "media/loudness.h"

namespace sonarvo {

namespace {
constexpr int kPollMs = 50;
constexpr size_t kReadBytes = 1 << 16;
}  // namespace

struct TLoudnessTap::TImpl {
  QTemporaryDir Dir;
  QString Path;
  int Fd = -1;
  std::unique_ptr<TLoudnessMeter> Meter;
  std::thread Reader;
  std::atomic<bool> bWriterEnded{false};
  std::vector<char> Pending;  // bytes of a frame not yet complete

  void Feed(const char* data, size_t n) {
    const size_t frameBytes = static_cast<size_t>(Meter->Channels()) * sizeof(float);
    Pending.insert(Pending.end(), data, data + n);
    const size_t frames = Pending.size() / frameBytes;
    if (frames == 0) return;
    // FFmpeg writes little-endian floats, this machine's own order; copied for alignment.
    std::vector<float> samples(frames * static_cast<size_t>(Meter->Channels()));
    std::memcpy(samples.data(), Pending.data(), frames * frameBytes);
    Meter->AddFrames(samples.data(), frames);
    Pending.erase(Pending.begin(), Pending.begin() + static_cast<std::ptrdiff_t>(frames * frameBytes));
  }

  // Reads until the writer has ended and the pipe is empty. We hold a write end ourselves, so
  // the pipe never reports its end: the writer's end is told by bWriterEnded.
  void Run() {
    std::vector<char> buf(kReadBytes);
    for (;;) {
      pollfd p{Fd, POLLIN, 0};
      const int ready = poll(&p, 1, kPollMs);
      if (ready > 0) {
        const ssize_t n = read(Fd, buf.data(), buf.size());
        if (n > 0) {
          Feed(buf.data(), static_cast<size_t>(n));
          continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) return;
      } else if (ready < 0 && errno != EINTR) {
        return;
      }
      if (bWriterEnded.load()) {
        // Whatever the writer left before it ended is in the pipe now.
        for (;;) {
          const ssize_t n = read(Fd, buf.data(), buf.size());
          if (n <= 0) return;
          Feed(buf.data(), static_cast<size_t>(n));
        }
      }
    }
  }
};

TLoudnessTap::TLoudnessTap(int channels, int sampleRate, const QString& layout, unsigned what)
    : F(std::make_unique<TImpl>()) {
  F->Meter = std::make_unique<TLoudnessMeter>(channels, sampleRate, layout, what);
  if (!F->Meter->IsOk() || !F->Dir.isValid()) return;
  F->Path = F->Dir.filePath(QStringLiteral("pcm"));
  const QByteArray native = QFile::encodeName(F->Path);
  if (mkfifo(native.constData(), 0600) != 0) return;
  // Read and write: opening never waits for FFmpeg, and FFmpeg's open never waits for us.
  F->Fd = open(native.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (F->Fd < 0) return;
  F->Reader = std::thread([impl = F.get()] { impl->Run(); });
}

TLoudnessTap::~TLoudnessTap() {
  if (F->Reader.joinable()) {
    F->bWriterEnded = true;
    F->Reader.join();
  }
  if (F->Fd >= 0) close(F->Fd);
}

bool TLoudnessTap::IsOk() const { return F->Reader.joinable(); }

QString TLoudnessTap::Path() const { return F->Path; }

std::unique_ptr<TLoudnessMeter> TLoudnessTap::Finish() {
  if (F->Reader.joinable()) {
    F->bWriterEnded = true;
    F->Reader.join();
  }
  return std::move(F->Meter);
}

std::unique_ptr<TLoudnessMeter> MeasureLoudness(const QString& ffmpeg, const QStringList& input,
                                                const QStringList& shape, int channels, int sampleRate,
                                                const QString& layout, uint32_t* exitCode, unsigned what) {
  if (exitCode) *exitCode = 0;
  TLoudnessTap tap(channels, sampleRate, layout, what);
  if (!tap.IsOk()) {
    if (exitCode) *exitCode = 1;
    return nullptr;
  }
  // Quiet: nothing but an error is printed, and no "Overwrite?" question for the pipe.
  const QStringList args = QStringList{QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"),
                                       QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")} +
                           input + LoudnessOutputArgs(shape, channels, sampleRate, tap.Path());
  // A group of its own rather than the runner's single child: a measurement may run on a
  // thread of its own (the file report's) beside whatever the runner runs.
  TConsoleGroup group;
  const int id = group.Start(ffmpeg, args, nullptr);
  uint32_t rc = 0;
  while (group.IsRunning(id))
    for (const TConsoleGroup::TExit& e : group.Wait(100)) rc = e.ExitCode;
  std::unique_ptr<TLoudnessMeter> meter = tap.Finish();
  if (exitCode) *exitCode = rc;
  if (rc != 0) return nullptr;
  return meter;
}

}  // namespace sonarvo
