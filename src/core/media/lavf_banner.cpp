#include "media/lavf_banner.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include "conversion/tool_output.h"

namespace sonarvo {

namespace {

// What libavformat logs while one file is looked at, as FFmpeg's console would show it.
struct TCapture {
  QByteArray Text;
  int PrintPrefix = 1;
};
thread_local TCapture* t_Capture = nullptr;

// FFmpeg's default level is "info"; messages of other files, threads or times are dropped, so
// nothing of libavformat ever reaches our own stderr.
void CaptureLog(void* ptr, int level, const char* fmt, va_list vl) {
  if (!t_Capture || level > AV_LOG_INFO) return;
  va_list again;
  va_copy(again, vl);
  char line[1024];
  const int n = av_log_format_line2(ptr, level, fmt, vl, line, sizeof line, &t_Capture->PrintPrefix);
  if (n >= static_cast<int>(sizeof line)) {
    std::vector<char> big(static_cast<size_t>(n) + 1);
    int prefix = 1;
    av_log_format_line2(ptr, level, fmt, again, big.data(), static_cast<int>(big.size()), &prefix);
    t_Capture->Text += big.data();
  } else if (n > 0) {
    t_Capture->Text += line;
  }
  va_end(again);
}

const QStringList kVersionArgs = {QStringLiteral("-version")};

// No single allocation of libavformat in this process may be larger than the largest of these
// for the files being probed: a damaged header can ask for any size (a 2 KB WAV whose INFO chunk
// claims 2 GB had it allocate and clear all of it). Covers, attachments and decoded frames of
// real files stay under the floor. A long file's packet index grows with the file: 24 bytes an
// entry, and an entry can take as few as 3 bytes of the file (a 4-hour Opus track in MP4 at
// 2.5 ms packets needs 138 MB for 17 MB), so a file may ask for 32 times its size, up to
// FFmpeg's own default limit.
constexpr size_t kProbeAllocationFloor = 128 * 1024 * 1024;
constexpr size_t kProbeAllocationPerByte = 32;
constexpr size_t kProbeAllocationCeiling = INT_MAX;

size_t ProbeAllocationLimit(qint64 inputSize) {
  if (inputSize <= 0) return kProbeAllocationFloor;
  const auto size = static_cast<uint64_t>(inputSize);
  if (size >= kProbeAllocationCeiling / kProbeAllocationPerByte) return kProbeAllocationCeiling;
  return std::max<size_t>(kProbeAllocationFloor, size * kProbeAllocationPerByte);
}

// The limit is one for the whole process, while a probe may run on any thread (the log capture
// is per thread): while probes run it is the largest any of them needs, the floor when none runs.
class TProbeAllocationLimit {
 public:
  explicit TProbeAllocationLimit(size_t limit) : FIt(Add(limit)) {}
  ~TProbeAllocationLimit() {
    const std::lock_guard lock(s_Mutex);
    s_Active.erase(FIt);
    av_max_alloc(s_Active.empty() ? kProbeAllocationFloor : *s_Active.rbegin());
  }
  TProbeAllocationLimit(const TProbeAllocationLimit&) = delete;
  TProbeAllocationLimit& operator=(const TProbeAllocationLimit&) = delete;

 private:
  static std::multiset<size_t>::iterator Add(size_t limit) {
    const std::lock_guard lock(s_Mutex);
    auto it = s_Active.insert(limit);
    av_max_alloc(*s_Active.rbegin());
    return it;
  }
  static inline std::mutex s_Mutex;
  static inline std::multiset<size_t> s_Active;
  std::multiset<size_t>::iterator FIt;
};

// A file that takes longer than this to probe (a stalled network mount) is given up.
constexpr qint64 kProbeLimitMs = 60000;

int Interrupt(void* opaque) { return QDateTime::currentMSecsSinceEpoch() > *static_cast<const qint64*>(opaque); }

QString VersionText(unsigned v) {
  return QStringLiteral("%1.%2.%3").arg(AV_VERSION_MAJOR(v)).arg(AV_VERSION_MINOR(v)).arg(AV_VERSION_MICRO(v));
}

// FFmpeg's own step after probing (fftools, add_input_streams): an audio stream without a
// known layout gets the default one for its channel count, which the dump then names.
void GuessChannelLayouts(AVFormatContext* ic) {
  for (unsigned i = 0; i < ic->nb_streams; ++i) {
    AVCodecParameters* par = ic->streams[i]->codecpar;
    if (par->codec_type != AVMEDIA_TYPE_AUDIO || par->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC) continue;
    const int channels = par->ch_layout.nb_channels;
    AVChannelLayout guess{};
    av_channel_layout_default(&guess, channels);
    if (guess.order == AV_CHANNEL_ORDER_UNSPEC) {
      av_channel_layout_uninit(&guess);
      continue;
    }
    av_channel_layout_uninit(&par->ch_layout);
    par->ch_layout = guess;
    char name[256];
    av_channel_layout_describe(&par->ch_layout, name, sizeof name);
    av_log(nullptr, AV_LOG_WARNING, "Guessed Channel Layout for Input Stream #%d.%u : %s\n", 0, i, name);
  }
}

// Bytes in memory as libavformat's input.
struct TMemoryInput {
  const QByteArray* Data = nullptr;
  qint64 Pos = 0;
};

int ReadMemory(void* opaque, uint8_t* buf, int size) {
  auto* in = static_cast<TMemoryInput*>(opaque);
  const qint64 left = in->Data->size() - in->Pos;
  if (left <= 0) return AVERROR_EOF;
  const int n = static_cast<int>(std::min<qint64>(left, size));
  memcpy(buf, in->Data->constData() + in->Pos, static_cast<size_t>(n));
  in->Pos += n;
  return n;
}

int64_t SeekMemory(void* opaque, int64_t offset, int whence) {
  auto* in = static_cast<TMemoryInput*>(opaque);
  const qint64 size = in->Data->size();
  if (whence & AVSEEK_SIZE) return size;
  qint64 to = offset;
  switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET: break;
    case SEEK_CUR: to = in->Pos + offset; break;
    case SEEK_END: to = size + offset; break;
    default: return AVERROR(EINVAL);
  }
  if (to < 0 || to > size) return AVERROR(EINVAL);
  in->Pos = to;
  return to;
}

// The banner of the input named path, inputSize bytes long; pb, when given, is where its bytes
// come from.
QStringList BannerLines(const QByteArray& path, qint64 inputSize, AVIOContext* pb) {
  static std::once_flag callbackSet;
  std::call_once(callbackSet, [] { av_log_set_callback(CaptureLog); });
  const TProbeAllocationLimit allocationLimit(ProbeAllocationLimit(inputSize));
  TCapture capture;
  t_Capture = &capture;

  qint64 deadline = QDateTime::currentMSecsSinceEpoch() + kProbeLimitMs;
  AVFormatContext* ic = avformat_alloc_context();
  if (ic) {
    if (pb) {
      ic->pb = pb;
      ic->flags |= AVFMT_FLAG_CUSTOM_IO;
    }
    ic->interrupt_callback.callback = Interrupt;
    ic->interrupt_callback.opaque = &deadline;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "scan_all_pmts", "1", AV_DICT_DONT_OVERWRITE);
    int err = avformat_open_input(&ic, path.constData(), nullptr, &options);
    av_dict_free(&options);
    if (err < 0) {
      // avformat_open_input has freed the context.
      char message[AV_ERROR_MAX_STRING_SIZE] = {};
      av_strerror(err, message, sizeof message);
      capture.Text += path + ": " + message + "\n";
    } else {
      err = avformat_find_stream_info(ic, nullptr);
      if (err < 0) capture.Text += path + ": could not find codec parameters\n";
      if (err >= 0 || ic->nb_streams > 0) {
        GuessChannelLayouts(ic);
        av_dump_format(ic, 0, path.constData(), 0);
      }
      avformat_close_input(&ic);
    }
  }
  t_Capture = nullptr;
  QStringList lines = QString::fromUtf8(capture.Text).split(QLatin1Char('\n'));
  for (QString& l : lines)
    if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

}  // namespace

QStringList LavfBannerLines(const QString& fileName) {
  // FFmpeg is handed the absolute path and names the input by it.
  const QFileInfo fi(fileName);
  return BannerLines(QFile::encodeName(QDir::cleanPath(fi.absoluteFilePath())), fi.size(), nullptr);
}

QStringList LavfBannerLines(const QByteArray& data, const QString& name) {
  constexpr int kBufferSize = 32 * 1024;
  auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
  if (!buffer) return {};
  TMemoryInput input{&data, 0};
  AVIOContext* pb = avio_alloc_context(buffer, kBufferSize, 0, &input, ReadMemory, nullptr, SeekMemory);
  if (!pb) {
    av_free(buffer);
    return {};
  }
  QStringList lines = BannerLines(QFile::encodeName(name), data.size(), pb);
  av_freep(&pb->buffer);  // libavformat may have replaced the buffer it was given
  avio_context_free(&pb);
  return lines;
}

QStringList LinkedLibraryVersions() {
  return {VersionText(avutil_version()), VersionText(avcodec_version()), VersionText(avformat_version())};
}

// ffmpeg version 5.1.9-0+deb12u1 Copyright (c) 2000-2026 the FFmpeg developers
// libavutil      57. 28.100 / 57. 28.100
// libavcodec     59. 37.100 / 59. 37.100
// libavformat    59. 27.100 / 59. 27.100
QStringList ReportedLibraryVersions(const QStringList& versionLines) {
  const char* const names[] = {"libavutil", "libavcodec", "libavformat"};
  QStringList out;
  for (const char* name : names) {
    QString found;
    for (const QString& raw : versionLines) {
      const QString line = raw.trimmed();
      if (!line.startsWith(QLatin1String(name)) || !line.mid(int(strlen(name)), 1).trimmed().isEmpty()) continue;
      const qsizetype slash = line.indexOf(QLatin1Char('/'));
      if (slash < 0) continue;
      found = line.mid(slash + 1).remove(QLatin1Char(' '));
      break;
    }
    out << found;
  }
  return out;
}

bool SameLibrariesAs(const QString& ffmpegPath) {
  if (!QFileInfo(ffmpegPath).isFile()) return false;
  const TToolOutput out = ToolOutput(ffmpegPath, kVersionArgs);
  return out.ExitCode == 0 && ReportedLibraryVersions(out.Lines) == LinkedLibraryVersions();
}

void PrefetchLibraryVersions(const QString& ffmpegPath) {
  if (QFileInfo(ffmpegPath).isFile()) PrefetchToolOutput(ffmpegPath, kVersionArgs);
}

}  // namespace sonarvo
