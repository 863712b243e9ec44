// One long file encoded in segments by several FFmpeg processes and joined: the output decodes
// to exactly the samples of a one-process output of the same settings, whatever the source
// (one that seeks exactly, one that does not), the format (WAV, FLAC 16 and 24 bits) and
// the range; a split job fails, aborts and falls back like any other job and leaves nothing.
#include <QCryptographicHash>
#include <QProcess>

#include "conversion/segment_join.h"
#include "conversion/split_plan.h"
#include "conversion_run_fixture.h"

namespace {

constexpr int kRate = 44100;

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
  // cut of two segments lies at 13.37 s).
  QString Source(const QString& name, const QStringList& codec) {
    const QString path = tmp.path() + "/src/" + name;
    QDir().mkpath(tmp.path() + "/src");
    if (QFile::exists(path)) return path;
    Tool(QStringList{"-v", "error", "-y", "-filter_complex",
                     "aevalsrc=exprs='0.4*sin(2*PI*(50*t+300*t*t))|0.4*sin(2*PI*440*t)':s=44100:d=30[a];"
                     "anoisesrc=d=30:r=44100:a=0.05[n];[n]pan=stereo|c0=c0|c1=c0[n2];"
                     "[a][n2]amix=inputs=2:normalize=0,volume=enable='between(t,12.5,14.5)':volume=0"} +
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
  static void ExpectSeekLands(const QString& file, const QByteArray& whole, int channels) {
    const int frame = 4 * channels;
    const int64_t total = whole.size() / frame;
    const double at = total * 0.9 / kRate;
    const QByteArray part = Tool({"-v", "error", "-ss", QString::number(at, 'f', 3), "-i", file, "-t", "0.5", "-f",
                                  "s32le", "-c:a", "pcm_s32le", "-"});
    ASSERT_GT(part.size(), 4000 * frame);
    const qsizetype found = whole.indexOf(part.mid(1000 * frame, 2000 * frame));
    ASSERT_GE(found, 0);
    const double landed = (found / frame - 1000) / static_cast<double>(kRate);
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
  } cases[] = {
      {"tone.wav", {"-c:a", "pcm_s16le"}, ofFLAC, 2, 0, 16},
      {"tone.wav", {"-c:a", "pcm_s16le"}, ofWAV, 3, 0, 16},
      {"tone.wav", {"-c:a", "pcm_s16le"}, ofFLAC, 3, 25, 16},
      {"tone.wma", {"-c:a", "wmav2", "-b:a", "128k", "-metadata", "artist=Split Artist", "-metadata", "title=Seams"},
       ofFLAC, 2, 0, 16},
      {"tone.wma", {"-c:a", "wmav2", "-b:a", "128k"}, ofWAV, 2, 0, 16},
      {"deep.flac", {"-c:a", "flac", "-sample_fmt", "s32"}, ofFLAC, 2, 0, 24},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 -> %2, %3 processes, end %4").arg(c.source).arg(c.format).arg(c.processes).arg(c.endSec).toStdString());
    list.ClearFileList();
    Add(Source(c.source, c.codec));
    SetDefaultParams(controls, nullptr);
    SelectOutputFormat(controls, c.format);
    controls.TimeEnd = TTimeOffsetControls{c.endSec > 0, 0, 0, c.endSec, 0};
    processes = c.processes;
    ++n;
    const QString one = Convert(QStringLiteral("one%1").arg(n), false);
    EXPECT_EQ(splitJobs, 0);
    const QString split = Convert(QStringLiteral("split%1").arg(n), true);
    EXPECT_EQ(splitJobs, 1);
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
  // Other formats carry encoder state from frame to frame: they are never split.
  controls.TimeEnd = TTimeOffsetControls{};
  SelectOutputFormat(controls, ofMP3);
  EXPECT_FALSE(Convert("mp3", true).isEmpty());
  EXPECT_EQ(splitJobs, 0);
}

TEST_F(SplitRun, ScriptKeepsOnePlainCommandPerFile) {
  Add(Source("tone.wav", {"-c:a", "pcm_s16le"}));
  SelectOutputFormat(controls, ofFLAC);
  output.cbOutDir = tmp.path() + "/out";
  const QString script = tmp.path() + "/run.sh";
  ap.RunParams.bNoSplit = false;
  Run(true, script);
  const QString text = QString::fromUtf8(test::ReadFile(script));
  EXPECT_EQ(text.count("\"$ffmpeg\""), 1) << text.toStdString();
  EXPECT_FALSE(text.contains("atrim")) << text.toStdString();
}

TEST_F(SplitRun, AbortLeavesNothing) {
  Add(Source("tone.wav", {"-c:a", "pcm_s16le"}));
  SelectOutputFormat(controls, ofFLAC);
  const QString out = tmp.path() + "/abort";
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
  Convert("abort", true);
  EXPECT_TRUE(bAborted);
  ASSERT_EQ(view.jobs.size(), 1);
  EXPECT_TRUE(view.jobs.first().bAborted);
  EXPECT_EQ(test::FilesIn(out), QStringList());
}

TEST_F(SplitRun, FailedSegmentFailsTheFileOnce) {
  Add(Source("tone.wav", {"-c:a", "pcm_s16le"}));
  SelectOutputFormat(controls, ofFLAC);
  // An FFmpeg whose later segments fail: one process converts the file, a split one does not.
  const QString shim = tmp.path() + "/ffmpeg-shim";
  ASSERT_TRUE(test::WriteScript(shim, QStringLiteral("#!/bin/sh\ncase \"$*\" in *start_sample=*) echo 'segment broke' "
                                                     ">&2; exit 3;; esac\nexec '%1' \"$@\"\n")
                                          .arg(FindFFmpeg(ap))
                                          .toUtf8()));
  ap.ffmpeg = shim;
  Convert("fail", true);
  ASSERT_EQ(view.jobs.size(), 1);
  EXPECT_TRUE(view.jobs.first().bFailed);
  EXPECT_EQ(view.jobs.first().ExitCode, 3u);
  EXPECT_EQ(log.Text().count("Error # "), 1) << log.Text().toStdString();
  EXPECT_TRUE(log.Text().contains("segment broke"));
  EXPECT_FALSE(log.Text().contains(".seg")) << "the segment's own file name is shown";
  EXPECT_EQ(test::FilesIn(tmp.path() + "/fail"), QStringList());
}

TEST_F(SplitRun, DecodeEndingEarlyFallsBackToOneProcess) {
  // STREAMINFO promises 30 s, the frames end after about 12: the segments come out short.
  const QString whole = Source("tone.flac", {"-c:a", "flac"});
  const QString cut = tmp.path() + "/src/cut.flac";
  ASSERT_TRUE(test::WriteFile(cut, test::ReadFile(whole).left(QFileInfo(whole).size() * 4 / 10)));
  Add(cut);
  SelectOutputFormat(controls, ofWAV);
  const QString one = Convert("one", false);
  const QString split = Convert("split", true);
  EXPECT_EQ(splitJobs, 0);
  ASSERT_FALSE(split.isEmpty());
  EXPECT_FALSE(view.jobs.first().bFailed) << log.Text().toStdString();
  EXPECT_EQ(Decoded(one), Decoded(split));
  EXPECT_EQ(test::FilesIn(tmp.path() + "/split"), QStringList{"cut.wav"});
}

TEST_F(SplitRun, SeveralJobsAtOnceGiveTheirIdleProcessesToTheLastFile) {
  const QString whole = Source("tone.wav", {"-c:a", "pcm_s16le"});
  const QString shortOne = tmp.path() + "/src/short.wav";
  Tool({"-v", "error", "-y", "-i", whole, "-t", "3", shortOne});
  Add(shortOne);
  Add(whole);
  SelectOutputFormat(controls, ofFLAC);
  processes = 3;  // two rows: the long one gets the third process
  Convert("one", false);
  const QList<TJobReport> single = view.jobs;
  view.mostRunning = 0;
  Convert("split", true);
  EXPECT_EQ(splitJobs, 1);
  ASSERT_EQ(view.jobs.size(), 2);
  ASSERT_EQ(single.size(), 2);
  EXPECT_EQ(view.mostRunning, 2);  // the split file is one line
  EXPECT_EQ(log.Text(), QString());
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(view.jobs[i].bFailed);
    EXPECT_EQ(Decoded(single[i].Output), Decoded(view.jobs[i].Output)) << i;
  }
  ExpectFlacMd5(view.jobs[1].Output, 16);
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
  // A first segment that does not end on a whole block cannot be followed.
  EXPECT_FALSE(JoinFlacSegments({segs[1], segs[0]}, {raws[1], raws[0]}, out, &error));
}

}  // namespace
