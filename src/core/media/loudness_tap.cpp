// The named pipe between FFmpeg's raw output and the loudness meter, and the decode-only pass
// built on it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

#include "conversion/console_group.h"
#include "media/loudness.h"

namespace sonarvo {

namespace {
constexpr size_t kReadBytes = 1 << 20;
// A pipe of the default 64 KiB fills in about a millisecond at conversion speed; a larger one
// lets FFmpeg write on while the meter sleeps or works through what it read.
constexpr int kPipeBytes = 1 << 20;
}  // namespace

struct TLoudnessTap::TImpl {
  QTemporaryDir Dir;
  QString Path;
  int Fd = -1;
  std::atomic<bool> bStop{false};  // set once the writer has ended
  std::chrono::milliseconds Idle{1};  // sleep on an empty pipe; a quarter of a large pipe's fill time
  std::unique_ptr<TLoudnessMeter> Meter;
  std::thread Reader;
  std::vector<float> Buf;  // whole frames handed to the meter, then the start of an incomplete one
  size_t Held = 0;         // bytes of an incomplete frame at the start of Buf
  // The part metered (MeterOnly), the frames read so far, and those kept aside around the part.
  // (Set on the caller's thread while the reader already waits.)
  std::atomic<int64_t> From{0}, Until{-1}, Margin{0};
  int64_t Seen = 0;
  std::vector<float> Before, After;

  // Frames in the order read: to the meter, kept aside or dropped by their place in the stream.
  void Route(const float* p, size_t frames) {
    const int ch = Meter->Channels();
    const int64_t a = Seen, b = Seen + static_cast<int64_t>(frames);
    Seen = b;
    const auto part = [&](int64_t lo, int64_t hi, auto&& use) {
      lo = std::max(lo, a);
      hi = std::min(hi, b);
      if (hi > lo) use(p + (lo - a) * ch, static_cast<size_t>(hi - lo));
    };
    const auto keep = [ch](std::vector<float>& to) {
      return [&to, ch](const float* q, size_t n) { to.insert(to.end(), q, q + n * static_cast<size_t>(ch)); };
    };
    const int64_t from = From, until = Until, margin = Margin;
    part(from - margin, from, keep(Before));
    part(from, until < 0 ? b : until, [this](const float* q, size_t n) { Meter->AddFrames(q, n); });
    if (until >= 0) part(until, until + margin, keep(After));
  }

  // Reads as much as the pipe holds into Buf after the held bytes, and meters the whole frames.
  // Returns the read's result.
  ssize_t ReadSome() {
    char* base = reinterpret_cast<char*>(Buf.data());
    const ssize_t n = read(Fd, base + Held, Buf.size() * sizeof(float) - Held);
    if (n <= 0) return n;
    const size_t frameBytes = static_cast<size_t>(Meter->Channels()) * sizeof(float);
    const size_t have = Held + static_cast<size_t>(n);
    const size_t frames = have / frameBytes;
    // FFmpeg writes little-endian floats, this machine's own order.
    if (frames > 0) Route(Buf.data(), frames);
    Held = have - frames * frameBytes;
    if (Held > 0) std::memmove(base, base + frames * frameBytes, Held);
    return n;
  }

  // Reads until the writer has ended and the pipe is empty. We hold a write end ourselves, so
  // the pipe never reports its end: Stop tells it. The pipe is drained on a short timer rather
  // than polled: once a pipe has been polled, every write FFmpeg makes wakes the waiters' queue,
  // and those writes come from the thread that also encodes.
  void Run() {
    for (;;) {
      const ssize_t n = ReadSome();
      if (n > 0) continue;
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno != EAGAIN) return;
      if (bStop.load()) {
        // Whatever the writer left before it ended is in the pipe now.
        while (ReadSome() > 0) {
        }
        return;
      }
      std::this_thread::sleep_for(Idle);
    }
  }

  void Stop() {
    if (!Reader.joinable()) return;
    bStop = true;
    Reader.join();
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
  // Best effort: a smaller pipe only costs FFmpeg some waiting.
  if (fcntl(F->Fd, F_SETPIPE_SZ, kPipeBytes) >= kPipeBytes) F->Idle = std::chrono::milliseconds(4);
  F->Buf.resize(kReadBytes / sizeof(float));
  F->Reader = std::thread([impl = F.get()] { impl->Run(); });
}

TLoudnessTap::~TLoudnessTap() {
  F->Stop();
  if (F->Fd >= 0) close(F->Fd);
}

bool TLoudnessTap::IsOk() const { return F->Reader.joinable(); }

QString TLoudnessTap::Path() const { return F->Path; }

void TLoudnessTap::MeterOnly(int64_t from, int64_t until, int64_t margin) {
  F->From = std::max<int64_t>(from, 0);
  F->Until = until;
  F->Margin = std::max<int64_t>(margin, 0);
}

void TLoudnessTap::Stop() { F->Stop(); }

const std::vector<float>& TLoudnessTap::KeptBefore() const { return F->Before; }

const std::vector<float>& TLoudnessTap::KeptAfter() const { return F->After; }

void TLoudnessTap::AddFrames(const float* interleaved, size_t frames) {
  // Only once the reader no longer feeds the meter.
  if (F->Meter && !F->Reader.joinable()) F->Meter->AddFrames(interleaved, frames);
}

int TLoudnessTap::Channels() const { return F->Meter ? F->Meter->Channels() : 0; }

std::unique_ptr<TLoudnessMeter> TLoudnessTap::Finish() {
  F->Stop();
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
