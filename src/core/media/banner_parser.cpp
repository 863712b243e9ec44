#include "media/banner_parser.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <array>

#include "config/app_params.h"
#include "conversion/child_spawn.h"
#include "conversion/console_runner.h"
#include "media/lavf_banner.h"
#include "media/mediainfo_reader.h"
#include "media/number_text.h"
#include "platform/paths.h"

namespace sonarvo {

namespace {

const QString kDuration = QStringLiteral("Duration:");
const QString kStreamMark = QStringLiteral("Stream #");
const QString kKbps = QStringLiteral("kb/s");

// The text after the first occurrence of mark, or a null string when mark is absent.
QString After(const QString& text, const QString& mark) {
  const qsizetype i = text.indexOf(mark);
  return i < 0 ? QString() : text.mid(i + mark.size());
}

// The trimmed text before the first occurrence of mark (the whole text when absent).
QString BeforeTrimmed(const QString& text, const QString& mark) {
  const qsizetype i = text.indexOf(mark);
  return (i < 0 ? text : text.left(i)).trimmed();
}

// A stream line split at every ",", each piece trimmed; a final empty piece is dropped.
QStringList SplitPieces(const QString& line) {
  QStringList pieces = line.split(QLatin1Char(','));
  for (QString& p : pieces) p = p.trimmed();
  if (!pieces.isEmpty() && pieces.last().isEmpty()) pieces.removeLast();
  return pieces;
}

//   Duration: 00:00:10.03, start: 0.000000, bitrate: 138 kb/s
//   Duration: 00:00:03.01, start: -0.003000, bitrate: 209 kb/s
//   Duration: N/A, bitrate: N/A
void ParseDurationLine(const QString& line, TVideoFileInfo& vfi) {
  QString rest = After(line, kDuration);
  const qsizetype comma = rest.indexOf(QLatin1Char(','));
  if (comma < 0) return;
  vfi.DurationStr = rest.left(comma).trimmed();
  double s = TimeStrToSeconds(vfi.DurationStr);
  vfi.Duration = s * 1000.0;
  vfi.Seconds = RoundToUInt32(s);
  rest = rest.mid(comma + 1);

  if (rest.contains(QLatin1String("start:"))) {
    rest = After(rest, QStringLiteral("start:")).trimmed();
    const qsizetype c = rest.indexOf(QLatin1Char(','));
    if (c >= 0) {
      double v = 0;
      if (TryToolTextToFloat(rest.left(c), v)) {
        vfi.Start = RoundToUInt32(v);
        s -= v;
      }
      if (s < 0) s = 0;
      vfi.Seconds = RoundToUInt32(s);
    }
  }

  if (rest.contains(QLatin1String("bitrate:"))) {
    const QString br = After(rest, QStringLiteral("bitrate:"));
    const qsizetype k = br.indexOf(kKbps);
    int32_t b = 0;
    if (k >= 0 && TryToolTextToInt(br.left(k).trimmed(), b)) {
      // The container's rate includes overhead and audio; this rough video estimate stands
      // until a stream line or MediaInfo gives the real one.
      if (b > 100) b -= 60;
      if (b < 0) b = 0;
      vfi.VideoStreams[0].Bitrate = b;
    }
  }
}

void ReadFrameRate(const QString& piece, TVideoStreamInfo& v) {
  const QString t = BeforeTrimmed(BeforeTrimmed(piece, QStringLiteral("fps")), QStringLiteral("tbr"));
  double fps = 0;
  if (TryToolTextToFloat(t, fps)) v.FPS = fps;
}

}  // namespace

double TimeStrToSeconds(const QString& text) {
  QString t = text;
  t.remove(QLatin1Char(' '));
  const qsizetype c1 = t.indexOf(QLatin1Char(':'));
  if (c1 < 0) return 0;
  int32_t h = 0, m = 0;
  double f = 0;
  if (!TryToolTextToInt(t.left(c1), h)) h = 0;
  const QString rest = t.mid(c1 + 1);
  const qsizetype c2 = rest.indexOf(QLatin1Char(':'));
  if (c2 >= 0) {
    if (!TryToolTextToInt(rest.left(c2), m)) m = 0;
    if (!TryToolTextToFloat(rest.mid(c2 + 1), f)) f = 0;
  }
  return static_cast<double>(h) * 3600.0 + static_cast<double>(m) * 60.0 + f;
}

QString CodecToExt(const QString& codec, const QString& defaultExt) {
  const QString c = codec.toLower().trimmed();
  auto is = [&](const char* s) { return c == QLatin1String(s); };
  auto has = [&](const char* s) { return c.contains(QLatin1String(s)); };
  if (is("pcm_s16be")) return QStringLiteral("aiff");
  if (has("pcm_s") || has("pcm_u")) return QStringLiteral("wav");
  if (has("mp3")) return QStringLiteral("mp3");
  if (has("truehd")) return QStringLiteral("thd");
  if (is("liba52") || is("ac3") || has("ac-3")) return QStringLiteral("ac3");
  if (has("wma")) return QStringLiteral("wma");  // also every "wmav..."
  if (is("mpeg4aac") || is("aac") || is("libfaad") || is("libfaac") || is("libfdk_aac") || is("mp4a"))
    return QStringLiteral("m4a");
  if (is("mp2")) return QStringLiteral("mp2");
  if (is("mp1")) return QStringLiteral("mpa");
  if (is("flac")) return QStringLiteral("flac");
  if (is("vorbis")) return QStringLiteral("ogg");
  if (is("alac")) return QStringLiteral("m4a");
  if (c.startsWith(QLatin1String("dts"))) return QStringLiteral("dts");
  if (c.startsWith(QLatin1String("amr"))) return QStringLiteral("amr");
  if (c.startsWith(QLatin1String("pcm"))) return QStringLiteral("wav");
  if (is("wavpack")) return QStringLiteral("wv");
  return defaultExt;
}

int RoundToStdBitrate(int value, int minimum, int maximum) {
  static constexpr std::array<int, 32> kLadder{32,  40,  48,  56,  64,  80,  96,  112, 128, 160,  192,
                                               224, 256, 320, 384, 448, 512, 576, 640, 704, 768,  832,
                                               896, 960, 1024, 1088, 1152, 1216, 1280, 1344, 1408, 1472};
  if (maximum < value) return maximum;
  if (value < minimum) return minimum;
  for (int b : kLadder)
    if (b >= value) return b;
  return value;
}

//   Stream #0:0: Video: wmv2 (WMV2 / 0x32564D57), yuv420p, 160x120, SAR 1:1 DAR 4:3, 15 fps, 15 tbr, 1k tbn
//   Stream #0:0: Video: mpeg1video, yuv420p(tv), 352x288 [SAR 1:1 DAR 11:9], 1150 kb/s, 25 fps, 25 tbr
void ParseVideoStreamLine(const QString& line, TVideoFileInfo& vfi) {
  if (vfi.NumberOfVideoStreams < 255) ++vfi.NumberOfVideoStreams;
  if (vfi.NumberOfVideoStreams > MAX_VIDEO_STREAMS) return;
  TVideoStreamInfo& v = vfi.VideoStreams[vfi.NumberOfVideoStreams - 1];

  // Only one digit after the ":" is read here (stream 12 reads as 1); MediaInfo and the
  // audio lines carry the exact numbers.
  const qsizetype hash = line.indexOf(QLatin1Char('#'));
  if (hash >= 0) {
    const QString three = line.mid(hash + 1, 3);
    const qsizetype colon = three.indexOf(QLatin1Char(':'));
    int32_t idx = 0;
    if (colon >= 0 && TryToolTextToInt(three.mid(colon + 1, 1), idx)) v.StreamIndex = ClampTo<uint8_t>(idx);
  }

  const QStringList pieces = SplitPieces(line);
  for (qsizetype k = 0; k < pieces.size() && k <= 5; ++k) {
    const QString& p = pieces[k];
    switch (k) {
      case 0: {
        const qsizetype i = p.indexOf(QLatin1String("Video:"));
        if (i >= 0) {
          v.Exists = true;
          v.Codec = p.mid(i + 7).trimmed();
        }
        break;
      }
      case 1:
        v.PixelFormat = p;
        break;
      case 2: {
        const qsizetype x = p.indexOf(QLatin1Char('x'));
        if (x >= 0) {
          int32_t w = 0, h = 0;
          if (TryToolTextToInt(p.left(x).trimmed(), w) && w >= 0 && w <= 0xFFFF) v.Width = static_cast<uint16_t>(w);
          if (TryToolTextToInt(BeforeTrimmed(p.mid(x + 1), QStringLiteral("[")), h) && h >= 0 && h <= 0xFFFF)
            v.Height = static_cast<uint16_t>(h);
        }
        break;
      }
      case 3:
        if (p.contains(kKbps)) {
          int32_t b = 0;
          if (TryToolTextToInt(BeforeTrimmed(p, kKbps), b) && b > 0) {
            // MPEG-1 streams report their buffer ceiling here, not the real rate.
            if (!(b >= 10000 && v.Codec == QLatin1String("mpeg1video"))) v.Bitrate = b;
          }
        } else if (p.contains(QLatin1String("tbr")) || p.contains(QLatin1String("fps"))) {
          ReadFrameRate(p, v);
        }
        break;
      case 4:
        ReadFrameRate(p, v);
        break;
      case 5:
        if (v.FPS == 0) ReadFrameRate(p, v);
        break;
      default:
        break;
    }
  }

  if (v.Bitrate > 0 && v.Width != 0 && v.Height != 0 && v.FPS > 0)
    v.BitsPerPixel = static_cast<double>(v.Bitrate) * 1000.0 / (static_cast<double>(v.Width) * v.Height * v.FPS);
  v.Frames = RoundToUInt32(static_cast<double>(vfi.Seconds) * v.FPS);
}

//   Stream #0:0: Audio: wmav2 (a[1][0][0] / 0x0161), 44100 Hz, stereo, fltp, 128 kb/s
//   Stream #0:1(ger): Audio: flac, 48000 Hz, mono, s16
//   Stream #0:0[0x1](und): Audio: aac (LC) (mp4a / 0x6134706D), 44100 Hz, mono, fltp, 64 kb/s (default)
void ParseAudioStreamLine(const QString& line, TVideoFileInfo& vfi) {
  if (vfi.NumberOfAudioStreams < 255) ++vfi.NumberOfAudioStreams;
  if (vfi.NumberOfAudioStreams > MAX_AUDIO_STREAMS) return;
  TAudioStreamInfo& a = vfi.AudioStreams[vfi.NumberOfAudioStreams - 1];

  QString idxText = QStringLiteral("INVALID_NUMBER");
  const qsizetype hash = line.indexOf(QLatin1Char('#'));
  if (hash >= 0) {
    idxText = line.mid(hash + 1, 20);
    const qsizetype colon = idxText.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
      idxText = idxText.mid(colon + 1);
      qsizetype d = 0;
      while (d < idxText.size() && idxText[d] >= QLatin1Char('0') && idxText[d] <= QLatin1Char('9')) ++d;
      idxText.truncate(d);
    }
  }
  int32_t idx = 0;
  if (TryToolTextToInt(idxText, idx) && idx >= 0 && idx <= 255) a.StreamIndex = static_cast<uint8_t>(idx);

  const QStringList pieces = SplitPieces(line);
  for (qsizetype k = 0; k < pieces.size(); ++k) {
    QString p = pieces[k];
    if (k == 0) {
      const qsizetype i = p.indexOf(QLatin1String("Audio:"));
      if (i >= 0) {
        a.Exists = true;
        a.Codec = p.mid(i + 7).trimmed();
        a.CodecFF = BeforeTrimmed(a.Codec, QStringLiteral(" "));
        p = a.CodecFF;
      }
    }
    if (p.contains(kKbps)) {
      p = BeforeTrimmed(p, kKbps);
      int32_t b = 0;
      if (TryToolTextToInt(p, b)) a.Bitrate = b;
    }
    if (k == 2) a.ChannelLayout = p.trimmed();
    if (k == 3) {
      a.SampleFormat = p.trimmed();
      // The sample format: s16 and s32 give their bit depth, float formats nothing.
      QString f = BeforeTrimmed(p, QStringLiteral("("));
      if (f.startsWith(QLatin1Char('s'))) f.remove(0, 1);
      int32_t bits = 0;
      if (TryToolTextToInt(f, bits) && bits >= 0 && bits <= 255) a.BitsPerSample = static_cast<uint8_t>(bits);
    }
    if (a.Channels == 0) {
      if (p == QLatin1String("stereo"))
        a.Channels = 2;
      else if (p == QLatin1String("mono"))
        a.Channels = 1;
    }
  }
}

// Input #0, asf, from 'tagged.wma':
//   Duration: 00:00:10.03, start: 0.000000, bitrate: 138 kb/s
//   Stream #0:0: Audio: wmav2 (a[1][0][0] / 0x0161), 44100 Hz, stereo, fltp, 128 kb/s
// Guessed Channel Layout for Input Stream #0.0 : mono
void ParseFFmpegBanner(const QStringList& lines, TVideoFileInfo& vfi) {
  int streamLines = 0;
  for (const QString& raw : lines) {
    // Only lines that begin with the marker count: a tag value that merely mentions
    // "Duration:" or "Stream #" must not reset the duration or invent a stream.
    const QString line = raw.trimmed();
    if (line.startsWith(kDuration)) ParseDurationLine(line, vfi);
    if (line.startsWith(kStreamMark)) {
      ++streamLines;
      if (streamLines <= MAX_STREAM_LINES_USED) vfi.StreamsStr[streamLines - 1] = TSTreamInfoStr{true, line};
    }
  }
  for (const TSTreamInfoStr& s : vfi.StreamsStr) {
    if (!s.StreamExists) continue;
    if (s.Str1.contains(QLatin1String("Video:")))
      ParseVideoStreamLine(s.Str1, vfi);
    else if (s.Str1.contains(QLatin1String("Audio:")))
      ParseAudioStreamLine(s.Str1, vfi);
  }
}

void ApplyDerivedStreamValues(TVideoFileInfo& vfi) {
  if (vfi.NumberOfVideoStreams == 1 && vfi.VideoStreams[0].StreamSize <= 0) {
    int64_t audio = 0;
    for (int i = 0; i < StoredAudioStreams(vfi); ++i) audio += vfi.AudioStreams[i].StreamSize;
    if (audio > 0) {
      TVideoStreamInfo& v = vfi.VideoStreams[0];
      v.StreamSize = vfi.FileSize - audio;
      v.StreamSizeStr = FileSizeToStr(v.StreamSize);
      // An unknown file size (0) or audio larger than the file gives no share worth showing.
      int64_t pct = 100;
      if (vfi.FileSize > 0 && v.StreamSize >= 0)
        pct = RoundHalfEven(static_cast<double>(v.StreamSize) * 100.0 / static_cast<double>(vfi.FileSize));
      v.StreamSizeInPercent = static_cast<uint8_t>(pct < 0 || pct > 100 ? 100 : pct);
    }
  }
  if (vfi.NumberOfAudioStreams == 1 && vfi.NumberOfDataStreams == 1 &&
      vfi.OverallBitrate >= vfi.AudioStreams[0].Bitrate)
    vfi.AudioStreams[0].Bitrate = vfi.OverallBitrate;
}

bool BeginVideoFileInfo(const QString& fileName, const QString& ffmpegExe, TVideoFileInfo& result) {
  TVideoFileInfo vfi;
  vfi.FileName = fileName;
  const QFileInfo fi(fileName);
  vfi.FileSize = fi.exists() ? fi.size() : 0;
  result = vfi;
  return FileExists(fileName) && FileExists(ffmpegExe);
}

void GetVideoFileInfo(const QString& fileName, const QString& ffmpegExe, TVideoFileInfo& result, bool bWithReport) {
  if (!BeginVideoFileInfo(fileName, ffmpegExe, result)) return;
  QStringList lines;
  // An FFmpeg on the libraries we are linked with would print what they print here; starting
  // it would cost more than most short files take to convert.
  if (SameLibrariesAs(ffmpegExe))
    lines = LavfBannerLines(fileName);
  else {
    const TChildMemoryLimit limit(AnalysisMemoryLimit());
    RunConsoleProcess(ffmpegExe, BannerArgs(fileName), &lines);  // exits non-zero: no output named
  }
  CompleteVideoFileInfo(lines, result, bWithReport);
}

QStringList BannerArgs(const QString& fileName) {
  // The tool runs in the program's directory, not ours: it gets the absolute path.
  return {QStringLiteral("-i"), QFileInfo(fileName).absoluteFilePath()};
}

void CompleteVideoFileInfo(const QStringList& bannerLines, TVideoFileInfo& result, bool bWithReport) {
  TVideoFileInfo vfi;
  vfi.FileName = result.FileName;
  vfi.FileSize = result.FileSize;
  ParseFFmpegBanner(bannerLines, vfi);
  ReadMediaInfo(vfi.FileName, AppParams.MediaInfoDll, vfi, bWithReport);
  ApplyDerivedStreamValues(vfi);
  result = vfi;
}

TVideoFileInfo GetVideoFileInfo(const QString& fileName, const QString& ffmpegExe) {
  TVideoFileInfo vfi;
  GetVideoFileInfo(fileName, ffmpegExe, vfi);
  return vfi;
}

// FFmpeg 5.1's layout names (libavutil/channel_layout.c); an unnamed layout reads
// "N channels".
int ChannelCountOfLayout(const QString& layout) {
  static const QHash<QString, int> kNamed = {
      {QStringLiteral("mono"), 1},          {QStringLiteral("stereo"), 2},       {QStringLiteral("2.1"), 3},
      {QStringLiteral("3.0"), 3},           {QStringLiteral("3.0(back)"), 3},    {QStringLiteral("4.0"), 4},
      {QStringLiteral("quad"), 4},          {QStringLiteral("quad(side)"), 4},   {QStringLiteral("3.1"), 4},
      {QStringLiteral("5.0"), 5},           {QStringLiteral("5.0(side)"), 5},    {QStringLiteral("4.1"), 5},
      {QStringLiteral("5.1"), 6},           {QStringLiteral("5.1(side)"), 6},    {QStringLiteral("6.0"), 6},
      {QStringLiteral("6.0(front)"), 6},    {QStringLiteral("hexagonal"), 6},    {QStringLiteral("6.1"), 7},
      {QStringLiteral("6.1(back)"), 7},     {QStringLiteral("6.1(front)"), 7},   {QStringLiteral("7.0"), 7},
      {QStringLiteral("7.0(front)"), 7},    {QStringLiteral("7.1"), 8},          {QStringLiteral("7.1(wide)"), 8},
      {QStringLiteral("7.1(wide-side)"), 8}, {QStringLiteral("7.1(top)"), 8},    {QStringLiteral("octagonal"), 8},
      {QStringLiteral("cube"), 8},          {QStringLiteral("hexadecagonal"), 16}, {QStringLiteral("downmix"), 2},
      {QStringLiteral("22.2"), 24}};
  const QString t = layout.trimmed();
  if (const auto it = kNamed.constFind(t); it != kNamed.constEnd()) return it.value();
  if (t.endsWith(QLatin1String(" channels"))) {
    int32_t n = 0;
    if (TryToolTextToInt(t.left(t.size() - 9), n) && n > 0) return n;
  }
  return 0;
}

int StreamChannelCount(const TAudioStreamInfo& a) {
  const int fromLayout = ChannelCountOfLayout(a.ChannelLayout);
  return fromLayout > 0 ? fromLayout : a.Channels;
}

//   Stream #0:0: Audio: wmav2 (a[1][0][0] / 0x0161), 44100 Hz, stereo, fltp, 128 kb/s
int StreamSamplingRate(const TVideoFileInfo& info, int track) {
  if (track < 1) return 0;
  if (track <= StoredAudioStreams(info) && info.AudioStreams[static_cast<size_t>(track - 1)].SamplingRate > 0)
    return info.AudioStreams[static_cast<size_t>(track - 1)].SamplingRate;
  static const QRegularExpression kHz(QStringLiteral(", (\\d+) Hz"));
  int n = 0;
  for (const TSTreamInfoStr& s : info.StreamsStr) {
    if (!s.StreamExists || !s.Str1.contains(QLatin1String("Audio:")) || ++n != track) continue;
    const QRegularExpressionMatch m = kHz.match(s.Str1);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
  }
  return 0;
}

}  // namespace sonarvo
