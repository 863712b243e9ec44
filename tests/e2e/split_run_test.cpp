// One long file encoded in segments by several FFmpeg processes and joined: the output decodes
// to exactly the samples of a one-process output of the same settings, whatever the source
// (one that seeks exactly, one that does not), the format (WAV, FLAC 16 and 24 bits) and
// the range; a split job fails, aborts and falls back like any other job and leaves nothing.
#include <QCryptographicHash>
#include <QProcess>
#include <algorithm>
#include <cmath>

#include "conversion/segment_join.h"
#include "conversion/split_plan.h"
#include "conversion_run_fixture.h"

namespace {

constexpr int kRate = 44100;

// What an MP3 file holds, read frame by frame: its Xing/Info frame's fields and what they
// should be, and whether every frame's main data lies within the bodies before it (MPEG-1, and
// MPEG-2 and 2.5 at 8 to 24 kHz).
struct TMp3Facts {
  QString Problem;  // empty when every frame's main data is there
  QByteArray Tag;   // "Xing" or "Info"
  int64_t TagFrames = 0, TagBytes = 0, MusicLength = 0;
  int Delay = -1, Padding = -1;
  uint16_t MusicCrc = 0, TagCrc = 0;
  QByteArray Toc;
  // Made from the frames.
  int64_t Frames = 0, Bytes = 0;
  uint16_t AudioCrc = 0, XingCrc = 0;
  QList<int64_t> Offsets;  // of each frame, from the Xing frame's start
};

uint16_t LameCrc(const QByteArray& b, qsizetype from, qsizetype n, uint16_t c = 0) {
  for (qsizetype i = from; i < from + n; ++i) {
    c ^= static_cast<uint8_t>(b[i]);
    for (int k = 0; k < 8; ++k) c = static_cast<uint16_t>((c & 1) ? (c >> 1) ^ 0xA001 : c >> 1);
  }
  return c;
}

TMp3Facts ReadMp3Facts(const QString& path) {
  static const int kKbps[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
  static const int kLsfKbps[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
  const QByteArray d = test::ReadFile(path);
  const auto u = [&d](qsizetype i) { return static_cast<uint8_t>(d[i]); };
  const auto be = [&u](qsizetype i, int n) {
    int64_t v = 0;
    for (int k = 0; k < n; ++k) v = v << 8 | u(i + k);
    return v;
  };
  TMp3Facts f;
  qsizetype pos = 0;
  if (d.startsWith("ID3")) pos = 10 + ((u(6) << 21) | (u(7) << 14) | (u(8) << 7) | u(9));
  const qsizetype xingAt = pos;
  int64_t bodies = 0, dataEnd = 0;
  for (bool bFirst = true; pos + 4 <= d.size(); bFirst = false) {
    if (u(pos) != 0xFF || (u(pos + 1) != 0xFB && u(pos + 1) != 0xF3 && u(pos + 1) != 0xE3)) {
      if (d.size() - pos != 128) f.Problem = QStringLiteral("no frame at %1").arg(pos);
      break;
    }
    const bool bLsf = u(pos + 1) != 0xFB;
    const int divisor = u(pos + 1) == 0xFB ? 1 : u(pos + 1) == 0xF3 ? 2 : 4;
    const int rate = ((u(pos + 2) >> 2 & 3) == 0 ? 44100 : (u(pos + 2) >> 2 & 3) == 1 ? 48000 : 32000) / divisor;
    const int size = (bLsf ? 72000 * kLsfKbps[u(pos + 2) >> 4] : 144000 * kKbps[u(pos + 2) >> 4]) / rate +
                     (u(pos + 2) >> 1 & 1);
    const bool bMono = (u(pos + 3) >> 6) == 3;
    const int head = 4 + (bLsf ? (bMono ? 9 : 17) : (bMono ? 17 : 32));
    if (pos + size > d.size()) {
      f.Problem = "a frame cut short";
      break;
    }
    if (bFirst) {
      const qsizetype t = pos + head;
      f.Tag = d.mid(t, 4);
      f.TagFrames = be(t + 8, 4);
      f.TagBytes = be(t + 12, 4);
      f.Toc = d.mid(t + 16, 100);
      f.Delay = static_cast<int>(be(t + 141, 3) >> 12);
      f.Padding = static_cast<int>(be(t + 141, 3) & 0xFFF);
      f.MusicLength = be(t + 148, 4);
      f.MusicCrc = static_cast<uint16_t>(be(t + 152, 2));
      f.TagCrc = static_cast<uint16_t>(be(t + 154, 2));
      // Over the frame's first 190 bytes (zeros past a shorter frame), with the tag CRC's own
      // field (inside them when mono or at the lower rates) as 0.
      QByteArray head = d.mid(pos, std::min(size, 190));
      head.resize(190, '\0');
      if (t + 156 - pos <= 190) head.replace(t + 154 - pos, 2, QByteArray(2, '\0'));
      f.XingCrc = LameCrc(head, 0, head.size());
    } else {
      // main_data_begin, then the granules' part2_3_length.
      const auto bits = [&](int at, int n) {
        int v = 0;
        for (int k = 0; k < n; ++k, ++at) v = v << 1 | (u(pos + 4 + at / 8) >> (7 - at % 8) & 1);
        return v;
      };
      const int channels = bMono ? 1 : 2;
      const int mdb = bits(0, bLsf ? 8 : 9);
      int at = bLsf ? 8 + channels : 9 + (bMono ? 5 : 3) + 4 * channels, len = 0;
      for (int g = 0; g < (bLsf ? 1 : 2) * channels; ++g, at += bLsf ? 63 : 59) len += bits(at, 12);
      const int64_t start = bodies - mdb;
      if (f.Problem.isEmpty() && (start < dataEnd || start + (len + 7) / 8 > bodies + size - head))
        f.Problem = QStringLiteral("frame %1: main data from %2 (%3 bytes), the frame before's ends at %4, its body "
                                   "spans %5 to %6")
                        .arg(f.Frames)
                        .arg(start)
                        .arg((len + 7) / 8)
                        .arg(dataEnd)
                        .arg(bodies)
                        .arg(bodies + size - head);
      dataEnd = start + (len + 7) / 8;
      bodies += size - head;
      f.Offsets << pos - xingAt;
      f.AudioCrc = LameCrc(d, pos, size, f.AudioCrc);
      ++f.Frames;
    }
    pos += size;
    f.Bytes = pos - xingAt;
  }
  return f;
}

// The samples' error against the source over windows of 50 ms (all channels, s32 samples).
struct TSnr {
  QList<double> Windows;
  double Overall = 0;
};

TSnr SnrOf(const QByteArray& decoded, const QByteArray& source, int channels, int rate = kRate) {
  const int kWindow = rate / 20;
  // A floor at -80 dB of full scale: silence decoded as silence scores as well in both outputs.
  const double floor = kWindow * channels * std::pow(2147483648.0 * 1e-4, 2);
  const auto* a = reinterpret_cast<const int32_t*>(decoded.constData());
  const auto* s = reinterpret_cast<const int32_t*>(source.constData());
  const qsizetype n = std::min(decoded.size(), source.size()) / 4;
  TSnr r;
  double allP = 0, allE = 0;
  for (qsizetype w = 0; w + kWindow * channels <= n; w += kWindow * channels) {
    double p = 0, e = 0;
    for (qsizetype i = w; i < w + kWindow * channels; ++i) {
      p += static_cast<double>(s[i]) * s[i];
      e += (static_cast<double>(a[i]) - s[i]) * (static_cast<double>(a[i]) - s[i]);
    }
    allP += p;
    allE += e;
    r.Windows << 10 * std::log10((p + floor) / (e + floor));
  }
  r.Overall = 10 * std::log10(allP / allE);
  return r;
}

class SplitRun : public ConversionRun {
 protected:
  void SetUp() override {
    ConversionRun::SetUp();
    output.cbOutDirMode = kOutDirModeCustom;
    configure = [this](TConversionRun& r) {
      r.ParallelJobs = processes;
      r.SplitMinRangeMs = 5000;  // the 30 s test files count as long
      running = &r;
      r.AbortTimeoutMs = 1000;
    };
  }
  static QByteArray Tool(const QStringList& args, QByteArray* err = nullptr) {
    QProcess p;
    p.start(FindFFmpeg(AppParams).isEmpty() ? QStringLiteral("ffmpeg") : FindFFmpeg(AppParams), args);
    p.waitForFinished(120000);
    if (err) *err = p.readAllStandardError();
    return p.readAllStandardOutput();
  }
  // 30 s of a chirp (left), a tone (right) and noise, silent from 12.5 to 14.5 s (the first
  // cut of two segments lies at 13.37 s); "gap..." silent from 10.5 to 16.5 s. The noise is the
  // same in every run.
  QString Source(const QString& name, const QStringList& codec) {
    // Loud noise throughout: every frame takes all the bits it can get.
    if (name == "loud.wav") {
      const QString path = tmp.path() + "/src/" + name;
      QDir().mkpath(tmp.path() + "/src");
      if (!QFile::exists(path))
        Tool({"-v", "error", "-y", "-f", "lavfi", "-i", "anoisesrc=d=30:r=44100:a=0.5:c=white:seed=2", "-ac", "2", "-c:a",
              "pcm_s16le", path});
      return path;
    }
    const QString path = tmp.path() + "/src/" + name;
    QDir().mkpath(tmp.path() + "/src");
    if (QFile::exists(path)) return path;
    // "long...": 75 s, for ranges that start past the 40 s a start is decoded from. "abrseam...":
    // noise with which an ABR segment's reservoir at the first cut stays 6 bytes ahead of the
    // one before's (and of one process's) for 34 frames, until it needs them.
    const QString d = name.startsWith("long") ? "75" : "30";
    const QString seed = name.startsWith("abrseam") ? "5" : "1";
    Tool(QStringList{"-v", "error", "-y", "-filter_complex",
                     "aevalsrc=exprs='0.4*sin(2*PI*(50*t+300*t*t))|0.4*sin(2*PI*440*t)':s=44100:d=" + d + "[a];"
                     "anoisesrc=d=" + d + ":r=44100:a=0.05:seed=" + seed + "[n];[n]pan=stereo|c0=c0|c1=c0[n2];"
                     "[a][n2]amix=inputs=2:normalize=0,volume=enable='between(t," +
                         QString(name.startsWith("gap") ? "10.5,16.5" : "12.5,14.5") + ")':volume=0"} +
         codec + QStringList{path});
    EXPECT_TRUE(QFile::exists(path)) << name.toStdString();
    return path;
  }
  // Converts the one row into dir; the output's path.
  QString Convert(const QString& dir, bool bSplit) {
    output.cbOutDir = tmp.path() + "/" + dir;
    ap.RunParams.bNoSplit = !bSplit;
    view.jobs.clear();
    Run();
    splitJobs = running ? running->SplitJobs : -1;
    running = nullptr;
    if (view.jobs.size() != 1) return QString();
    return view.jobs.first().Output;
  }
  static QByteArray Decoded(const QString& file) {
    return Tool({"-v", "error", "-i", file, "-f", "s32le", "-c:a", "pcm_s32le", "-"});
  }
  static QString DecodeErrors(const QString& file) {
    QByteArray err;
    Tool({"-v", "error", "-i", file, "-f", "null", "-"}, &err);
    return QString::fromUtf8(err);
  }
  // Seeking to 90 % lands within 0.1 s of it: the first samples after the seek are found in
  // the whole decode.
  // An MP3 decode after a seek matches the whole decode once the reservoir and the filter bank's
  // memory are filled again: skip more of it there.
  static void ExpectSeekLands(const QString& file, const QByteArray& whole, int channels, int skip = 1000,
                              int rate = kRate) {
    const int frame = 4 * channels;
    const int64_t total = whole.size() / frame;
    const double at = total * 0.9 / rate;
    const QByteArray part = Tool({"-v", "error", "-ss", QString::number(at, 'f', 3), "-i", file, "-t",
                                  QString::number((skip + 4000.0) / rate, 'f', 3), "-f", "s32le", "-c:a", "pcm_s32le", "-"});
    ASSERT_GT(part.size(), (skip + 3000) * frame);
    const qsizetype found = whole.indexOf(part.mid(skip * frame, 2000 * frame));
    ASSERT_GE(found, 0);
    const double landed = (found / frame - skip) / static_cast<double>(rate);
    EXPECT_NEAR(landed, at, 0.1);
  }
  // STREAMINFO's MD5 against the MD5 of the decoded samples at the stream's depth.
  static void ExpectFlacMd5(const QString& file, int bits) {
    const QByteArray bytes = test::ReadFile(file);
    ASSERT_TRUE(bytes.startsWith("fLaC"));
    const QByteArray stored = bytes.mid(8 + 18, 16).toHex();
    const QByteArray pcm = Tool({"-v", "error", "-i", file, "-f", bits == 24 ? "s24le" : "s16le", "-c:a",
                                 bits == 24 ? "pcm_s24le" : "pcm_s16le", "-"});
    EXPECT_EQ(stored, QCryptographicHash::hash(pcm, QCryptographicHash::Md5).toHex());
  }
  int processes = 2;
  int splitJobs = -1;
  TConversionRun* running = nullptr;
};

TEST_F(SplitRun, SegmentsJoinToTheSamplesOfOneProcess) {
  ASSERT_TRUE(test::RealToolsFound(ap));
  const struct {
    const char* source;
    QStringList codec;
    TOutputFormatId format;
    int processes;
    int endSec;  // a range ending there; 0: the whole file
    int bits;    // FLAC's depth
    bool bJoined = true;  // else it runs as one process after all
    int startMs = 0;      // a range starting there
  } cases[] = {
      {"tone.wav", {"-c:a", "pcm_s16le"}, ofFLAC, 2, 0, 16},
      {"tone.wav", {"-c:a", "pcm_s16le"}, ofWAV, 3, 0, 16},
      {"tone.wav", {"-c:a", "pcm_s16le"}, ofFLAC, 3, 25, 16},
      {"tone.wma", {"-c:a", "wmav2", "-b:a", "128k", "-metadata", "artist=Split Artist", "-metadata", "title=Seams"},
       ofFLAC, 2, 0, 16},
      {"tone.wma", {"-c:a", "wmav2", "-b:a", "128k"}, ofWAV, 2, 0, 16},
      // Sought near the cuts and matched: at 6.7 s in the chirp, tone and noise, at 13.4 s in
      // the silence (the samples before it tell where the seek landed).
      {"tone.wma", {"-c:a", "wmav2", "-b:a", "128k"}, ofFLAC, 3, 0, 16},
      {"tone.wma", {"-c:a", "wmav2", "-b:a", "128k"}, ofWAV, 3, 0, 16},
      // Silence over all the samples that the segments share: no place to match, one process.
      {"gap.wma", {"-c:a", "wmav2", "-b:a", "128k"}, ofFLAC, 2, 0, 16, false},
      {"deep.flac", {"-c:a", "flac", "-sample_fmt", "s32"}, ofFLAC, 2, 0, 24},
      // Ranges that start later (a "Start" time, a chapter row): sought exactly from a WAV (a
      // start between two samples), decoded as one process decodes it from a WMA, past 40 s
      // sought in the input first.
      {"tone.wav", {"-c:a", "pcm_s16le"}, ofFLAC, 2, 0, 16, true, 3123},
      {"tone.wav", {"-c:a", "pcm_s16le"}, ofWAV, 2, 25, 16, true, 2500},
      {"tone.wma", {"-c:a", "wmav2", "-b:a", "128k"}, ofFLAC, 3, 0, 16, true, 4321},
      {"long.wma", {"-c:a", "wmav2", "-b:a", "128k"}, ofFLAC, 2, 0, 16, true, 45500},
      // A range end alone from a WMA, whose first frame is stamped 92 ms: FFmpeg ends "-t" on
      // a whole FLAC frame there, which no segment can foresee; one process.
      {"tone.wma", {"-c:a", "wmav2", "-b:a", "128k"}, ofFLAC, 2, 25, 16, false},
      // A chapter row's range: both ends, every segment decoding it from its start.
      {"long.wma", {"-c:a", "wmav2", "-b:a", "128k"}, ofFLAC, 2, 70, 16, true, 45500},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 -> %2, %3 processes, start %4 ms, end %5")
                     .arg(c.source)
                     .arg(c.format)
                     .arg(c.processes)
                     .arg(c.startMs)
                     .arg(c.endSec)
                     .toStdString());
    list.ClearFileList();
    Add(Source(c.source, c.codec));
    SetDefaultParams(controls, nullptr);
    SelectOutputFormat(controls, c.format);
    controls.TimeStart = TTimeOffsetControls{c.startMs > 0, 0, 0, c.startMs / 1000, c.startMs % 1000};
    controls.TimeEnd = TTimeOffsetControls{c.endSec > 0, 0, 0, c.endSec, 0};
    processes = c.processes;
    ++n;
    const QString one = Convert(QStringLiteral("one%1").arg(n), false);
    EXPECT_EQ(splitJobs, 0);
    const QString split = Convert(QStringLiteral("split%1").arg(n), true);
    EXPECT_EQ(splitJobs, c.bJoined ? 1 : 0);
    ASSERT_FALSE(one.isEmpty());
    ASSERT_FALSE(split.isEmpty());
    EXPECT_EQ(log.Text(), QString());

    const QByteArray a = Decoded(one), b = Decoded(split);
    EXPECT_GT(a.size(), 20 * kRate * 8);
    EXPECT_EQ(a.size(), b.size()) << "samples " << a.size() / 8 << " vs " << b.size() / 8;
    EXPECT_TRUE(a == b) << "the decoded samples differ";
    EXPECT_EQ(DecodeErrors(split), QString());
    ExpectSeekLands(split, b, 2);
    // Only the joined file is left: no segment, no raw copy, no temporary output.
    EXPECT_EQ(test::FilesIn(QFileInfo(split).absolutePath()), QStringList{QFileInfo(split).fileName()});
    if (c.format == ofFLAC) {
      ExpectFlacMd5(split, c.bits);
      // The same audio: the same STREAMINFO but for the frame sizes the encoder happened to make.
      const QByteArray si1 = test::ReadFile(one).mid(8, 34), si2 = test::ReadFile(split).mid(8, 34);
      EXPECT_EQ(si1.mid(10).toHex(), si2.mid(10).toHex());
      EXPECT_EQ(FlacSampleCount(split), b.size() / 8);
      // Tags are written on the joined file as on any output.
      TTagRec t1, t2;
      EXPECT_EQ(ReadTags(one, t1), ReadTags(split, t2));
      EXPECT_EQ(t1, t2);
      if (QString(c.source) == "tone.wma") {
        EXPECT_EQ(t2.Artist, "Split Artist");
      }
    } else {
      EXPECT_EQ(WavSampleCount(split), b.size() / 8);
      EXPECT_EQ(test::ReadFile(one), test::ReadFile(split));
    }
  }
}

// MP3 in CBR, ABR and VBR: the split output decodes to as many samples as one process's, with
// no seam worse than one process's output at that place, a valid reservoir in every frame and a
// Xing/Info frame and LAME tag that describe the joined stream.
TEST_F(SplitRun, Mp3SegmentsJoinOnTheFrameGrid) {
  ASSERT_TRUE(test::RealToolsFound(ap));
  const struct {
    const char* source;
    QStringList codec;
    int mode;  // CBR, ABR, VBR
    const char* bitrate;
    int processes;
    int endSec;
    QList<int64_t> cuts;  // samples
    int channels = 2;
    int startMs = 0;  // a range starting there
    int rate = kRate;
  } cases[] = {
      // Cuts through the chirp, the tone and the noise (6.7 s) and in the silence (13.4 s).
      {"tone.wav", {"-c:a", "pcm_s16le"}, 0, "192", 3, 0, {294912, 589824}},
      {"tone.wma", {"-c:a", "wmav2", "-b:a", "128k", "-metadata", "artist=Split Artist", "-metadata", "title=Seams"},
       0, "192", 2, 0, {589824}},
      {"tone.wav", {"-c:a", "pcm_s16le"}, 1, "160", 3, 0, {294912, 589824}},
      // No seam takes the later segment's frames as they are: one seam frame's bitrate is raised.
      {"abrseam.wav", {"-c:a", "pcm_s16le"}, 1, "160", 3, 0, {294912, 589824}},
      {"tone.wav", {"-c:a", "pcm_s16le"}, 2, "", 3, 0, {294912, 589824}},
      {"tone.wav", {"-c:a", "pcm_s16le"}, 2, "", 3, 25, {294912, 589824}},
      {"tone.wav", {"-c:a", "pcm_s16le"}, 0, "128", 3, 0, {294912, 589824}, 1},
      // A range that starts past 40 s: every segment decodes it as one process does.
      {"long.wma", {"-c:a", "wmav2", "-b:a", "128k"}, 0, "192", 2, 0, {589824}, 2, 45500},
      {"long.wma", {"-c:a", "wmav2", "-b:a", "128k"}, 0, "192", 2, 70, {294912}, 2, 45500},
      // MPEG-2 at 22.05 kHz (576 samples a frame, a 255-byte reservoir), from WAV and WMA, and
      // MPEG-2.5 at 8 kHz in mono.
      {"tone22k.wav", {"-ar", "22050", "-c:a", "pcm_s16le"}, 0, "64", 2, 0, {294912}, 2, 0, 22050},
      {"tone22k.wma", {"-ar", "22050", "-c:a", "wmav2", "-b:a", "64k"}, 2, "", 2, 0, {294912}, 2, 0, 22050},
      {"long8k.wav", {"-ar", "8000", "-c:a", "pcm_s16le"}, 2, "", 2, 0, {294912}, 1, 0, 8000},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1, mode %2, %3 processes, end %4, %5 channels")
                     .arg(c.source)
                     .arg(c.mode)
                     .arg(c.processes)
                     .arg(c.endSec)
                     .arg(c.channels)
                     .toStdString());
    list.ClearFileList();
    const QString src = Source(c.source, c.codec);
    Add(src);
    SetDefaultParams(controls, nullptr);
    SelectOutputFormat(controls, ofMP3);
    controls.cbBitrateMode.Select(c.mode);
    if (c.mode < 2) controls.cbAudioBitrate.Select(controls.cbAudioBitrate.IndexOf(c.bitrate));
    else controls.cbPresets.Select(3);  // -V 2
    controls.cbAudioChannels.Select(c.channels == 1 ? 1 : 0);
    controls.TimeStart = TTimeOffsetControls{c.startMs > 0, 0, 0, c.startMs / 1000, c.startMs % 1000};
    controls.TimeEnd = TTimeOffsetControls{c.endSec > 0, 0, 0, c.endSec, 0};
    processes = c.processes;
    ++n;
    const QString one = Convert(QStringLiteral("mp3one%1").arg(n), false);
    EXPECT_EQ(splitJobs, 0);
    const QString split = Convert(QStringLiteral("mp3split%1").arg(n), true);
    EXPECT_EQ(splitJobs, 1);
    ASSERT_FALSE(one.isEmpty());
    ASSERT_FALSE(split.isEmpty());
    EXPECT_EQ(log.Text(), QString());

    const QByteArray a = Decoded(one), b = Decoded(split);
    const int frame = 4 * c.channels;
    EXPECT_GT(a.size(), 20 * c.rate * frame);
    EXPECT_EQ(a.size(), b.size()) << "samples " << a.size() / frame << " vs " << b.size() / frame;
    EXPECT_EQ(DecodeErrors(split), QString());
    ExpectSeekLands(split, b, c.channels, static_cast<int>(6 * Mp3FrameSamples(c.rate)), c.rate);
    EXPECT_EQ(test::FilesIn(QFileInfo(split).absolutePath()), QStringList{QFileInfo(split).fileName()});

    // Against the source's samples: no window near a cut more than 3 dB worse than one
    // process's there, the whole not more than 0.5 dB worse.
    // A range's start is read as the one process reads it: sought in the input to 40 s before it.
    QStringList seek;
    if (c.startMs > 40000)
      seek = {"-ss", QString::number((c.startMs - 40000) / 1000.0, 'f', 3), "-i", src, "-ss", "40"};
    else if (c.startMs > 0)
      seek = {"-i", src, "-ss", QString::number(c.startMs / 1000.0, 'f', 3)};
    else
      seek = {"-i", src};
    QByteArray source = Tool(QStringList{"-v", "error"} + seek +
                             QStringList{"-ac", QString::number(c.channels), "-f", "s32le", "-c:a", "pcm_s32le", "-"});
    if (c.endSec > 0) source.truncate((int64_t{c.endSec} * 1000 - c.startMs) * c.rate / 1000 * frame);
    const TSnr sa = SnrOf(a, source, c.channels, c.rate), sb = SnrOf(b, source, c.channels, c.rate);
    ASSERT_EQ(sa.Windows.size(), sb.Windows.size());
    EXPECT_GT(sb.Overall, sa.Overall - 0.5) << sb.Overall << " vs " << sa.Overall;
    EXPECT_GT(sa.Overall, 10);
    for (const int64_t cut : c.cuts) {
      const qsizetype at = cut / (c.rate / 20);
      for (qsizetype w = at - 10; w <= at + 10; ++w)
        EXPECT_GT(sb.Windows[w], sa.Windows[w] - 3) << "window at " << w * 0.05 << " s: " << sb.Windows[w] << " vs "
                                                    << sa.Windows[w];
    }

    // The header describes the joined stream as one process's describes its own.
    const TMp3Facts fa = ReadMp3Facts(one), fb = ReadMp3Facts(split);
    EXPECT_EQ(fa.Problem, QString());
    EXPECT_EQ(fb.Problem, QString());
    EXPECT_EQ(fb.Tag, fa.Tag);
    EXPECT_EQ(fb.Tag, c.mode == 0 ? "Info" : "Xing");
    EXPECT_EQ(fb.Frames, fa.Frames);
    EXPECT_EQ(fb.TagFrames, fb.Frames);
    EXPECT_EQ(fb.TagBytes, fb.Bytes);
    EXPECT_EQ(fb.MusicLength, fb.Bytes);
    EXPECT_EQ(fb.MusicCrc, fb.AudioCrc);
    EXPECT_EQ(fb.TagCrc, fb.XingCrc);
    EXPECT_EQ(fb.Delay, fa.Delay);
    EXPECT_EQ(fb.Padding, fa.Padding);
    EXPECT_EQ(fb.Frames * Mp3FrameSamples(c.rate) - fb.Delay - fb.Padding, b.size() / frame);
    // The same relations hold for one process's file (what the reader above takes them to be).
    EXPECT_EQ(fa.TagBytes, fa.Bytes);
    EXPECT_EQ(fa.MusicCrc, fa.AudioCrc);
    EXPECT_EQ(fa.TagCrc, fa.XingCrc);
    ASSERT_EQ(fb.Toc.size(), 100);
    for (int i = 0; i < 100; ++i) {
      const int64_t want = i == 0 ? 0 : std::min<int64_t>(255, 256 * fb.Offsets[fb.Frames * i / 100] / fb.Bytes);
      EXPECT_NEAR(static_cast<uint8_t>(fb.Toc[i]), want, 1) << "seek table entry " << i;
    }
    TTagRec t1, t2;
    EXPECT_EQ(ReadTags(one, t1), ReadTags(split, t2));
    EXPECT_EQ(t1, t2);
    if (QString(c.source) == "tone.wma") {
      EXPECT_EQ(t2.Artist, "Split Artist");
    }
  }
}

TEST_F(SplitRun, OffByTheSettingTheSwitchOneProcessOrAShortRange) {
  Add(Source("tone.wav", {"-c:a", "pcm_s16le"}));
  SelectOutputFormat(controls, ofFLAC);
  ap.SplitLongFiles = false;
  EXPECT_FALSE(Convert("off", true).isEmpty());
  EXPECT_EQ(splitJobs, 0);
  ap.SplitLongFiles = true;
  processes = 1;
  EXPECT_FALSE(Convert("one", true).isEmpty());
  EXPECT_EQ(splitJobs, 0);
  processes = 2;
  controls.TimeEnd = TTimeOffsetControls{true, 0, 0, 4, 0};
  EXPECT_FALSE(Convert("short", true).isEmpty());
  EXPECT_EQ(splitJobs, 0);
  // AAC's container keeps priming and end trimming for one stream: it is never split.
  controls.TimeEnd = TTimeOffsetControls{};
  SelectOutputFormat(controls, ofAAC);
  EXPECT_FALSE(Convert("aac", true).isEmpty());
  EXPECT_EQ(splitJobs, 0);
}

TEST_F(SplitRun, ScriptKeepsOnePlainCommandPerFile) {
  Add(Source("tone.wav", {"-c:a", "pcm_s16le"}));
  for (const TOutputFormatId format : {ofFLAC, ofMP3}) {
    SelectOutputFormat(controls, format);
    output.cbOutDir = tmp.path() + "/out";
    const QString script = tmp.path() + QStringLiteral("/run%1.sh").arg(format);
    ap.RunParams.bNoSplit = false;
    Run(true, script);
    const QString text = QString::fromUtf8(test::ReadFile(script));
    EXPECT_EQ(text.count("\"$ffmpeg\""), 1) << text.toStdString();
    EXPECT_FALSE(text.contains("atrim")) << text.toStdString();
  }
}

TEST_F(SplitRun, AbortLeavesNothing) {
  Add(Source("tone.wav", {"-c:a", "pcm_s16le"}));
  for (const TOutputFormatId format : {ofFLAC, ofMP3}) {
    SCOPED_TRACE(format);
    SelectOutputFormat(controls, format);
    const QString dir = QStringLiteral("abort%1").arg(format), out = tmp.path() + "/" + dir;
    bool bAborted = false;
    // Abort as soon as the segments' files are there.
    view.onEvents = [&] {
      if (bAborted || !running) return;
      for (const QString& f : test::FilesIn(out))
        if (f.contains(".seg")) {
          bAborted = true;
          running->Abort();
          return;
        }
    };
    Convert(dir, true);
    view.onEvents = nullptr;
    EXPECT_TRUE(bAborted);
    ASSERT_EQ(view.jobs.size(), 1);
    EXPECT_TRUE(view.jobs.first().bAborted);
    EXPECT_EQ(test::FilesIn(out), QStringList());
  }
}

TEST_F(SplitRun, FailedSegmentFailsTheFileOnce) {
  Add(Source("tone.wav", {"-c:a", "pcm_s16le"}));
  // An FFmpeg whose later segments fail: one process converts the file, a split one does not.
  const QString shim = tmp.path() + "/ffmpeg-shim";
  ASSERT_TRUE(test::WriteScript(shim, QStringLiteral("#!/bin/sh\ncase \"$*\" in *start_sample=*) echo 'segment broke' "
                                                     ">&2; exit 3;; esac\nexec '%1' \"$@\"\n")
                                          .arg(FindFFmpeg(ap))
                                          .toUtf8()));
  ap.ffmpeg = shim;
  for (const TOutputFormatId format : {ofFLAC, ofMP3}) {
    SCOPED_TRACE(format);
    SelectOutputFormat(controls, format);
    log.Clear();
    const QString dir = QStringLiteral("fail%1").arg(format);
    Convert(dir, true);
    ASSERT_EQ(view.jobs.size(), 1);
    EXPECT_TRUE(view.jobs.first().bFailed);
    EXPECT_EQ(view.jobs.first().ExitCode, 3u);
    EXPECT_EQ(log.Text().count("Error # "), 1) << log.Text().toStdString();
    EXPECT_TRUE(log.Text().contains("segment broke"));
    EXPECT_FALSE(log.Text().contains(".seg")) << "the segment's own file name is shown";
    EXPECT_EQ(test::FilesIn(tmp.path() + "/" + dir), QStringList());
  }
}

// The disk fills up during the join: the job fails once and nothing is left in the folder. The
// folder is a tmpfs with room for the segments (and FLAC's raw copies) but not for the joined
// file beside them; where no tmpfs can be mounted the test is skipped.
TEST_F(SplitRun, DiskFullDuringTheJoinLeavesNothing) {
  Add(Source("tone.wav", {"-c:a", "pcm_s16le"}));
  struct TMount {
    QString Dir;
    bool bMounted = false;
    ~TMount() {
      if (bMounted) QProcess::execute("umount", {Dir});
    }
  };
  for (const TOutputFormatId format : {ofWAV, ofFLAC, ofMP3}) {
    SCOPED_TRACE(format);
    SelectOutputFormat(controls, format);
    log.Clear();
    const QString one = Convert(QStringLiteral("full-one%1").arg(format), false);
    ASSERT_FALSE(one.isEmpty());
    const qint64 size = QFileInfo(one).size();
    // The segments take about the output's size (MP3's a few frames more), FLAC's raw copies
    // the samples' size but the first's (a pipe); half the output fits beside them.
    const qint64 room = size * 3 / 2 + (format == ofFLAC ? int64_t{18} * kRate * 4 : 0);
    const QString dir = QStringLiteral("full%1").arg(format);
    TMount m;
    m.Dir = tmp.path() + "/" + dir;
    QDir().mkpath(m.Dir);
    m.bMounted = QProcess::execute("mount", {"-t", "tmpfs", "-o", QStringLiteral("size=%1k").arg(room / 1024), "tmpfs",
                                             m.Dir}) == 0;
    if (!m.bMounted) GTEST_SKIP() << "no tmpfs can be mounted here";
    Convert(dir, true);
    EXPECT_EQ(splitJobs, 1);
    ASSERT_EQ(view.jobs.size(), 1);
    EXPECT_TRUE(view.jobs.first().bFailed);
    EXPECT_EQ(log.Text().count("Error # "), 1) << log.Text().toStdString();
    // The segments were written: the join ran out of room. (FLAC's join writes while the
    // segments do: either may be the first to find the disk full.)
    if (format != ofFLAC) {
      EXPECT_EQ(view.jobs.first().ExitCode, 0u);
    }
    EXPECT_TRUE(log.Text().contains("No space left on device")) << log.Text().toStdString();
    EXPECT_EQ(test::FilesIn(m.Dir), QStringList());
  }
}

TEST_F(SplitRun, DecodeEndingEarlyFallsBackToOneProcess) {
  // STREAMINFO promises 30 s, the frames end after about 12: the segments come out short.
  const QString whole = Source("tone.flac", {"-c:a", "flac"});
  const QString cut = tmp.path() + "/src/cut.flac";
  ASSERT_TRUE(test::WriteFile(cut, test::ReadFile(whole).left(QFileInfo(whole).size() * 4 / 10)));
  Add(cut);
  for (const TOutputFormatId format : {ofWAV, ofMP3}) {
    SCOPED_TRACE(format);
    SelectOutputFormat(controls, format);
    const QString one = Convert(QStringLiteral("one%1").arg(format), false);
    const QString split = Convert(QStringLiteral("split%1").arg(format), true);
    EXPECT_EQ(splitJobs, 0);
    ASSERT_FALSE(split.isEmpty());
    EXPECT_FALSE(view.jobs.first().bFailed) << log.Text().toStdString();
    EXPECT_EQ(Decoded(one), Decoded(split));
    EXPECT_EQ(test::FilesIn(tmp.path() + QStringLiteral("/split%1").arg(format)),
              QStringList{QFileInfo(split).fileName()});
  }
}

// MP3 segments the join does not take (here a later one encoded in mono by an FFmpeg that
// changes its arguments) make the job run as one process: the output is one process's.
TEST_F(SplitRun, Mp3SegmentsThatCannotBeJoinedFallBackToOneProcess) {
  Add(Source("tone.wav", {"-c:a", "pcm_s16le"}));
  SelectOutputFormat(controls, ofMP3);
  const QString one = Convert("one", false);
  const QString shim = tmp.path() + "/ffmpeg-mono";
  // "-ac 1" goes before the last argument, the segment's output.
  ASSERT_TRUE(test::WriteScript(shim, QStringLiteral("#!/bin/sh\ncase \"$*\" in *start_sample=*)\n"
                                                     "  n=$#; i=0\n"
                                                     "  for a; do\n"
                                                     "    i=$((i+1)); shift\n"
                                                     "    if [ $i -eq $n ]; then set -- \"$@\" -ac 1 \"$a\"; else set -- \"$@\" \"$a\"; fi\n"
                                                     "  done;;\n"
                                                     "esac\n"
                                                     "exec '%1' \"$@\"\n")
                                          .arg(FindFFmpeg(ap))
                                          .toUtf8()));
  ap.ffmpeg = shim;
  const QString split = Convert("split", true);
  EXPECT_EQ(splitJobs, 0);
  ASSERT_FALSE(split.isEmpty());
  EXPECT_FALSE(view.jobs.first().bFailed) << log.Text().toStdString();
  EXPECT_EQ(log.Text(), QString());
  EXPECT_EQ(Decoded(one), Decoded(split));
  EXPECT_EQ(test::FilesIn(tmp.path() + "/split"), QStringList{"tone.mp3"});
}

// The MP3 join on its own: two segments of loud noise cut as a split job cuts them join into a
// valid stream, also after a 32 kbit/s segment; a seam range outside their overlap and a
// segment that is no MP3 find no seam: nothing is written, the job would run as one process.
// (LAME keeps its reservoir nearly full, so a seam range where no frame fits is not made here.)
TEST_F(SplitRun, Mp3JoinOnItsOwnWritesNothingWithoutASeam) {
  const QString src = Source("loud.wav", {"-c:a", "pcm_s16le"});
  const QString d = tmp.path() + "/mp3join/";
  QDir().mkpath(d);
  const int64_t cut = SPLIT_SAMPLE_GRID * 2, start = cut - MP3_PREROLL_FRAMES * MP3_FRAME_SAMPLES,
                end = cut + MP3_POSTROLL_FRAMES * MP3_FRAME_SAMPLES;
  const auto encode = [&](const QString& name, const QString& trim, const QString& bitrate) {
    Tool({"-v", "error", "-y", "-i", src, "-af", trim + ",asetpts=PTS-STARTPTS", "-c:a", "libmp3lame", "-b:a", bitrate,
          d + name});
    return d + name;
  };
  const QString a = encode("a.mp3", QStringLiteral("atrim=end_sample=%1").arg(end), "128k");
  const QString b = encode("b.mp3", QStringLiteral("atrim=start_sample=%1").arg(start), "128k");
  const QString thin = encode("thin.mp3", QStringLiteral("atrim=end_sample=%1").arg(end), "32k");
  const int64_t at = cut / MP3_FRAME_SAMPLES;
  const auto parts = [&](const QString& first, const QString& second, int64_t seam) {
    return QList<TMp3Part>{{first, 0, 0, 0},
                           {second, start / MP3_FRAME_SAMPLES, seam - MP3_SEAM_BEFORE, seam + MP3_SEAM_AFTER}};
  };
  const QString out = d + "joined.mp3";
  QString error;
  ASSERT_EQ(JoinMp3Segments(parts(a, b, at), out, &error), mjJoined) << error.toStdString();
  EXPECT_EQ(DecodeErrors(out), QString());
  EXPECT_EQ(ReadMp3Facts(out).Problem, QString());
  EXPECT_EQ(Mp3SampleCount(out), 30 * kRate);

  ASSERT_EQ(JoinMp3Segments(parts(thin, b, at), out, &error), mjJoined) << error.toStdString();
  EXPECT_EQ(DecodeErrors(out), QString());
  EXPECT_EQ(ReadMp3Facts(out).Problem, QString());
  EXPECT_EQ(ReadMp3Facts(out).Tag, "Xing");  // frames of two bitrates

  ASSERT_TRUE(test::WriteFile(out, "left alone"));
  EXPECT_EQ(JoinMp3Segments(parts(a, b, at + 400), out, &error), mjNoSeam);
  EXPECT_TRUE(error.contains("no frame")) << error.toStdString();
  EXPECT_EQ(JoinMp3Segments(parts(a, src, at), out, &error), mjNoSeam);
  EXPECT_EQ(test::ReadFile(out), "left alone");
}

TEST_F(SplitRun, SeveralJobsAtOnceGiveTheirIdleProcessesToTheLastFile) {
  const QString whole = Source("tone.wav", {"-c:a", "pcm_s16le"});
  const QString shortOne = tmp.path() + "/src/short.wav";
  Tool({"-v", "error", "-y", "-i", whole, "-t", "3", shortOne});
  Add(shortOne);
  Add(whole);
  SelectOutputFormat(controls, ofFLAC);
  processes = 3;  // two rows: the long one gets the third process
  // Jobs report as they end, and a split long file may end before the short one: by row.
  const auto byRow = [](QList<TJobReport> jobs) {
    std::sort(jobs.begin(), jobs.end(), [](const TJobReport& a, const TJobReport& b) { return a.Row < b.Row; });
    return jobs;
  };
  Convert("one", false);
  const QList<TJobReport> single = byRow(view.jobs);
  view.mostRunning = 0;
  Convert("split", true);
  const QList<TJobReport> split = byRow(view.jobs);
  EXPECT_EQ(splitJobs, 1);
  ASSERT_EQ(split.size(), 2);
  ASSERT_EQ(single.size(), 2);
  EXPECT_EQ(view.mostRunning, 2);  // the split file is one line
  EXPECT_EQ(log.Text(), QString());
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(split[i].bFailed);
    EXPECT_EQ(Decoded(single[i].Output), Decoded(split[i].Output)) << i;
  }
  ExpectFlacMd5(split[1].Output, 16);
  EXPECT_EQ(test::FilesIn(tmp.path() + "/split"), (QStringList{"short.flac", "tone.flac"}));

  // With as many jobs as rows nothing is idle: no split.
  processes = 2;
  Convert("two", true);
  EXPECT_EQ(splitJobs, 0);

  // Abort while the segments run: nothing of the long file is left.
  processes = 3;
  bool bAborted = false;
  view.onEvents = [&] {
    if (bAborted || !running) return;
    for (const QString& f : test::FilesIn(tmp.path() + "/abort"))
      if (f.contains(".seg")) {
        bAborted = true;
        running->Abort();
        return;
      }
  };
  Convert("abort", true);
  EXPECT_TRUE(bAborted);
  for (const QString& f : test::FilesIn(tmp.path() + "/abort")) EXPECT_EQ(f, "short.flac");
}

// The join on its own: two FLAC segments of whole blocks and their PCM; a segment with one
// damaged byte, or PCM of the wrong length, is refused and leaves no output.
TEST_F(SplitRun, FlacJoinChecksEveryFrame) {
  const QString src = Source("tone.wav", {"-c:a", "pcm_s16le"});
  const QString d = tmp.path() + "/join/";
  QDir().mkpath(d);
  const QStringList segs{d + "a.flac", d + "b.flac"}, raws{d + "a.pcm", d + "b.pcm"};
  const QString cut = QString::number(SPLIT_SAMPLE_GRID * 2);
  Tool({"-v", "error", "-y", "-i", src, "-af", "atrim=end_sample=" + cut, segs[0], "-af", "atrim=end_sample=" + cut,
        "-f", "s16le", raws[0]});
  Tool({"-v", "error", "-y", "-i", src, "-af", "atrim=start_sample=" + cut, segs[1], "-af", "atrim=start_sample=" + cut,
        "-f", "s16le", raws[1]});
  const QString out = d + "joined.flac";
  QString error;
  ASSERT_TRUE(JoinFlacSegments(segs, raws, out, &error)) << error.toStdString();
  EXPECT_EQ(DecodeErrors(out), QString());
  EXPECT_EQ(Decoded(out), Decoded(src));
  ExpectFlacMd5(out, 16);

  QByteArray bad = test::ReadFile(segs[1]);
  bad[bad.size() / 2] = static_cast<char>(bad[bad.size() / 2] ^ 0x10);
  ASSERT_TRUE(test::WriteFile(d + "bad.flac", bad));
  EXPECT_FALSE(JoinFlacSegments({segs[0], d + "bad.flac"}, raws, out, &error));
  EXPECT_TRUE(error.contains("damaged")) << error.toStdString();
  EXPECT_FALSE(QFile::exists(out));
  EXPECT_FALSE(JoinFlacSegments(segs, {raws[0], raws[0]}, out, &error));
  EXPECT_FALSE(QFile::exists(out));
  // A first segment that does not end on a whole block: its last samples go into frames of
  // their own and the stream's blocks vary.
  ASSERT_TRUE(JoinFlacSegments({segs[1], segs[0]}, {raws[1], raws[0]}, out, &error)) << error.toStdString();
  EXPECT_EQ(DecodeErrors(out), QString());
  EXPECT_EQ(Decoded(out), Decoded(segs[1]) + Decoded(segs[0]));
  ExpectFlacMd5(out, 16);
  const QByteArray si = test::ReadFile(out).mid(8, 4);
  EXPECT_NE(si.left(2), si.mid(2, 2)) << "smallest and largest block";
}

// Frames of VERBATIM subframes on their own: two of them after a stream's metadata decode to the
// samples they were given, at 16 and 24 bits, in mono and stereo, from 16 samples to a block.
TEST_F(SplitRun, VerbatimFramesDecodeToTheirSamples) {
  const QString d = tmp.path() + "/verbatim/";
  QDir().mkpath(d);
  const struct {
    int bits, channels, first, second;
  } cases[] = {{16, 2, 16, 4608}, {16, 1, 300, 17}, {24, 2, 257, 1000}, {24, 1, 4096, 16}};
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 bits, %2 channels").arg(c.bits).arg(c.channels).toStdString());
    // A stream of FFmpeg's: its metadata and a frame header to take the codes from.
    const QString like = d + QStringLiteral("like%1_%2.flac").arg(c.bits).arg(c.channels);
    Tool({"-v", "error", "-y", "-f", "lavfi", "-i", "anoisesrc=d=1:r=44100:a=0.3:seed=3", "-ac", QString::number(c.channels),
          "-sample_fmt", c.bits == 24 ? "s32" : "s16", "-bits_per_raw_sample", QString::number(c.bits), "-c:a", "flac",
          like});
    QByteArray bytes = test::ReadFile(like);
    ASSERT_TRUE(bytes.startsWith("fLaC"));
    qsizetype at = 4;
    for (bool bLast = false; !bLast && at + 4 <= bytes.size();) {
      bLast = (static_cast<uint8_t>(bytes[at]) & 0x80) != 0;
      at += 4 + ((static_cast<uint8_t>(bytes[at + 1]) << 16) | (static_cast<uint8_t>(bytes[at + 2]) << 8) |
                 static_cast<uint8_t>(bytes[at + 3]));
    }
    const auto* header = reinterpret_cast<const uint8_t*>(bytes.constData()) + at;
    // Samples of noise over the whole range of the depth.
    const int width = c.bits / 8 * c.channels, total = c.first + c.second;
    QByteArray pcm(total * width, '\0');
    uint32_t x = 12345;
    for (char& b : pcm) b = static_cast<char>((x = x * 1103515245 + 12345) >> 16);
    QByteArray stream = bytes.left(at);
    // STREAMINFO: blocks of 16 to 4608 samples, the total, no MD5.
    const char info[] = {0, 16, 0x12, 0};
    stream.replace(8, 4, QByteArray(info, 4));
    stream[8 + 13] = static_cast<char>(static_cast<uint8_t>(stream[8 + 13]) & 0xF0);
    const char count[] = {0, 0, static_cast<char>(total >> 8), static_cast<char>(total & 0xFF)};
    stream.replace(8 + 14, 4, QByteArray(count, 4));
    stream.replace(8 + 18, 16, QByteArray(16, '\0'));
    const QByteArray a = FlacVerbatimFrame(header, bytes.size() - at, pcm.constData(), c.first, c.channels, c.bits, 0);
    const QByteArray b = FlacVerbatimFrame(header, bytes.size() - at, pcm.constData() + c.first * width, c.second,
                                           c.channels, c.bits, static_cast<uint64_t>(c.first));
    ASSERT_FALSE(a.isEmpty());
    ASSERT_FALSE(b.isEmpty());
    const QString out = d + "frames.flac";
    ASSERT_TRUE(test::WriteFile(out, stream + a + b));
    EXPECT_EQ(DecodeErrors(out), QString());
    const QByteArray got = Tool({"-v", "error", "-i", out, "-f", c.bits == 24 ? "s24le" : "s16le", "-c:a",
                                 c.bits == 24 ? "pcm_s24le" : "pcm_s16le", "-"});
    EXPECT_EQ(got.size(), pcm.size());
    EXPECT_TRUE(got == pcm) << "the decoded samples differ";
    // Fewer samples than FLAC's smallest block, or a depth other than 16 and 24: nothing.
    EXPECT_TRUE(FlacVerbatimFrame(header, bytes.size() - at, pcm.constData(), 15, c.channels, c.bits, 0).isEmpty());
    EXPECT_TRUE(FlacVerbatimFrame(header, bytes.size() - at, pcm.constData(), 16, c.channels, 20, 0).isEmpty());
  }
}

// Where a later segment's first sample is, by its samples: found where they match at one place
// only; silence over all the shared samples, another signal, or samples that differ further on
// find nothing.
TEST_F(SplitRun, SegmentStartIsFoundOnlyWhereItIsCertain) {
  const QString src = Source("tone.wav", {"-c:a", "pcm_s16le"});
  const QString d = tmp.path() + "/match/";
  QDir().mkpath(d);
  const auto raw = [&](const QString& name, const QString& input, int64_t from, int64_t to) {
    Tool({"-v", "error", "-y", "-i", input, "-af", QStringLiteral("atrim=start_sample=%1:end_sample=%2").arg(from).arg(to),
          "-f", "s16le", "-c:a", "pcm_s16le", d + name});
    return TPcmSource{d + name, 0, 4};
  };
  // The earlier segment from 1 s to the cut at 5 s and its overlap; later ones landed near 4 s.
  const int64_t cut = 5 * kRate, asked = cut - SPLIT_SEEK_LEAD;
  const TPcmSource earlier = raw("earlier.pcm", src, kRate, cut + SPLIT_OVERLAP);
  const QString silent = d + "silent.wav";
  Tool({"-v", "error", "-y", "-f", "lavfi", "-i", "anullsrc=r=44100:cl=stereo", "-t", "8", "-c:a", "pcm_s16le", silent});
  const TPcmSource quiet = raw("quiet.pcm", silent, 0, cut + SPLIT_OVERLAP);
  QByteArray changed = test::ReadFile(raw("later.pcm", src, asked - 3000, 8 * kRate).File);
  changed[50000 * 4] = static_cast<char>(changed[50000 * 4] ^ 1);
  ASSERT_TRUE(test::WriteFile(d + "changed.pcm", changed));
  const struct {
    const char* name;
    TPcmSource earlier, later;
    int64_t earlierStart, start;  // expected; -1: none
    const char* why;
  } cases[] = {
      {"landed before", earlier, raw("before.pcm", src, asked - 4097, 8 * kRate), kRate, asked - 4097, ""},
      {"landed after", earlier, raw("after.pcm", src, asked + 16, 8 * kRate), kRate, asked + 16, ""},
      {"silence", quiet, raw("silence.pcm", silent, asked - 1000, 8 * kRate), 0, -1, "more than one place"},
      {"another signal", earlier, raw("other.pcm", Source("loud.wav", {}), asked, 8 * kRate), kRate, -1, "do not match"},
      {"differs further on", earlier, TPcmSource{d + "changed.pcm", 0, 4}, kRate, -1, "differ"},
      {"another format", earlier, TPcmSource{d + "later.pcm", 0, 8}, kRate, -1, "format"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QString why;
    EXPECT_EQ(FindSegmentStart(c.earlier, c.earlierStart, c.later, asked, &why), c.start);
    EXPECT_TRUE(why.contains(c.why)) << why.toStdString();
  }
}

}  // namespace
