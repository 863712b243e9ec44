// ReplayGain tags of a long file encoded in segments by several FFmpeg processes: each segment
// meters its own share of the range, so the tags match a one-process run's; an album of split
// and unsplit tracks; a fallback to one process measures afresh; an abort or a failing segment
// leaves no pipe and no reader behind; normalising splits with the same gain in every segment.
#include <QDirIterator>
#include <QProcess>
#include <sys/stat.h>

#include "conversion/loudness_tags.h"
#include "conversion_run_fixture.h"
#include "media/loudness.h"

namespace {

class SplitLoudness : public ConversionRun {
 protected:
  void SetUp() override {
    ConversionRun::SetUp();
    output.cbOutDirMode = kOutDirModeCustom;
    controls.Loudness.cbLoudness = lmAlbumTags;
    configure = [this](TConversionRun& r) {
      r.ParallelJobs = processes;
      r.SplitMinRangeMs = 5000;  // the test files count as long
      r.AbortTimeoutMs = 1000;
      running = &r;
    };
  }
  static void Tool(const QStringList& args) {
    QProcess p;
    p.start(FindFFmpeg(AppParams).isEmpty() ? QStringLiteral("ffmpeg") : FindFFmpeg(AppParams), args);
    p.waitForFinished(120000);
  }
  // Pink noise of the album "Box". A long source is 30 s with bursts 10 dB louder in the second
  // before each cut of 2 or 3 segments (6.69 and 13.37 s): an MP3 segment encodes that second
  // again before its share, so a meter that counted it twice would read some 0.3 dB louder. Its
  // peak is a click 0.1 s after the last cut, where a segment sought near its cut (a WMA source
  // to FLAC) begins at a place the join finds: its meter gets that part only after the join.
  QString Source(const QString& name, double seconds, double amplitude, const QStringList& codec) {
    const QString path = tmp.path() + "/src/" + name;
    QDir().mkpath(tmp.path() + "/src");
    if (QFile::exists(path)) return path;
    Tool(QStringList{"-v", "error", "-y", "-f", "lavfi", "-i",
                     QStringLiteral("anoisesrc=d=%1:r=44100:a=%2:c=pink:seed=3").arg(seconds).arg(amplitude), "-af",
                     "volume=enable='between(t,5.69,6.19)+between(t,12.37,12.87)':volume=3.16,"
                     "volume=enable='between(t,13.47,13.5)':volume=5",
                     "-ac", "2",
                     "-metadata", "album=Box"} +
         codec + QStringList{path});
    EXPECT_TRUE(QFile::exists(path)) << name.toStdString();
    return path;
  }
  QString Long() { return Source("long.flac", 30, 0.1, {"-c:a", "flac"}); }
  // Converts the list into dir; the outputs' paths in row order.
  QStringList Convert(const QString& dir, bool bSplit) {
    output.cbOutDir = tmp.path() + "/" + dir;
    ap.RunParams.bNoSplit = !bSplit;
    view.jobs.clear();
    log.Clear();
    Run();
    splitJobs = running ? running->SplitJobs : -1;
    running = nullptr;
    // In row order: with several jobs at once they end in any order.
    QStringList outputs(list.RowCount());
    for (const TJobReport& j : view.jobs)
      if (j.Row >= 0 && j.Row < outputs.size()) outputs[j.Row] = j.bFailed || j.bAborted ? QString() : j.Output;
    return view.jobs.size() == list.RowCount() ? outputs : QStringList();
  }
  static QMap<QString, QString> Tags(const QString& file, TOutputFormatId format) {
    return ReadReplayGainTags(file, OutputFormat(format));
  }
  static double Db(const QString& text) { return text.section(' ', 0, 0).toDouble(); }
  // Within 0.1 dB and nearly the same peak. (The segments' meters count the source's samples at
  // its rate; one process's meter here runs at 48 kHz, as the run's analysis names no rate, and a
  // sample peak after resampling lies a few per cent off.)
  static void ExpectSameValues(const QMap<QString, QString>& one, const QMap<QString, QString>& split,
                               const QStringList& kinds) {
    for (const QString& kind : kinds) {
      SCOPED_TRACE(kind.toStdString());
      const QString gain = "REPLAYGAIN_" + kind + "_GAIN", peak = "REPLAYGAIN_" + kind + "_PEAK";
      ASSERT_TRUE(one.contains(gain) && split.contains(gain));
      EXPECT_NEAR(Db(split.value(gain)), Db(one.value(gain)), 0.1)
          << split.value(gain).toStdString() << " vs " << one.value(gain).toStdString();
      EXPECT_NEAR(split.value(peak).toDouble(), one.value(peak).toDouble(), 0.06 * one.value(peak).toDouble());
      EXPECT_GT(one.value(peak).toDouble(), 0.1);
    }
  }
  // The named pipes of loudness meters below the run's temporary folder.
  QStringList Pipes() const {
    QStringList pipes;
    for (QDirIterator it(tempDir.path(), QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
      const QString f = it.next();
      struct stat st {};
      if (stat(QFile::encodeName(f).constData(), &st) == 0 && S_ISFIFO(st.st_mode)) pipes << f;
    }
    return pipes;
  }
  // The sample peak of the source's decoded samples in the range, at its own rate.
  double SourcePeak(const QString& src, int endSec) {
    const QStringList shape = endSec > 0 ? QStringList{"-t", QString::number(endSec)} : QStringList();
    const auto m = MeasureLoudness(FindFFmpeg(ap), {"-i", src}, shape, 2, 44100, "stereo", nullptr,
                                   lmeIntegrated | lmeSamplePeak);
    return m ? m->Result().TruePeak : -1;
  }
  static int Threads() { return static_cast<int>(QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size()); }

  // The meters' pipes go to a folder of the test's own.
  QTemporaryDir tempDir;
  struct TTmpDir {
    QByteArray Old;
    explicit TTmpDir(const QString& dir) : Old(qgetenv("TMPDIR")) { qputenv("TMPDIR", QFile::encodeName(dir)); }
    ~TTmpDir() {
      if (Old.isEmpty()) qunsetenv("TMPDIR");
      else qputenv("TMPDIR", Old);
    }
  } tmpDirEnv{tempDir.path()};
  int processes = 2;
  int splitJobs = -1;
  TConversionRun* running = nullptr;
};

// One long file in 2 and 3 segments, to MP3 and FLAC, from a source that seeks exactly and
// one decoded from the start: its track and album values are one process's.
TEST_F(SplitLoudness, SegmentsTagTheValuesOfOneProcess) {
  ASSERT_TRUE(test::RealToolsFound(ap));
  const struct {
    TOutputFormatId format;
    int processes;
    bool bWma;
    int endSec;  // a range ending there; 0: the whole file
  } cases[] = {
      {ofMP3, 2, false, 0}, {ofMP3, 3, false, 0}, {ofFLAC, 2, false, 0},
      {ofFLAC, 3, false, 25}, {ofMP3, 3, false, 25}, {ofMP3, 2, true, 0},
      {ofFLAC, 2, true, 0},   {ofFLAC, 3, true, 0},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("format %1, %2 processes, %3, end %4")
                     .arg(c.format)
                     .arg(c.processes)
                     .arg(c.bWma ? "WMA" : "FLAC")
                     .arg(c.endSec)
                     .toStdString());
    list.ClearFileList();
    const QString src = c.bWma ? Source("long.wma", 30, 0.1, {"-c:a", "wmav2", "-b:a", "192k"}) : Long();
    Add(src);
    SelectOutputFormat(controls, c.format);
    controls.TimeEnd = TTimeOffsetControls{c.endSec > 0, 0, 0, c.endSec, 0};
    processes = c.processes;
    ++n;
    const QStringList one = Convert(QStringLiteral("one%1").arg(n), false);
    EXPECT_EQ(splitJobs, 0);
    const QStringList split = Convert(QStringLiteral("split%1").arg(n), true);
    EXPECT_EQ(splitJobs, 1);
    EXPECT_EQ(log.Text(), QString());
    ASSERT_EQ(one.size(), 1);
    ASSERT_EQ(split.size(), 1);
    ExpectSameValues(Tags(one[0], c.format), Tags(split[0], c.format), {"TRACK", "ALBUM"});
    // Exactly the source's peak: the click after the last cut was metered.
    EXPECT_NEAR(Tags(split[0], c.format).value("REPLAYGAIN_TRACK_PEAK").toDouble(), SourcePeak(src, c.endSec), 2e-6);
    EXPECT_EQ(test::FilesIn(QFileInfo(split[0]).absolutePath()), QStringList{QFileInfo(split[0]).fileName()});
  }
  EXPECT_EQ(Pipes(), QStringList());
}

// An album of a short file (one process) and the long one (split while the short one runs):
// the album's values are those of a run without splitting.
TEST_F(SplitLoudness, AlbumOfSplitAndUnsplitTracks) {
  ASSERT_TRUE(test::RealToolsFound(ap));
  Add(Source("short.flac", 5, 0.4, {"-c:a", "flac"}));
  Add(Long());
  SelectOutputFormat(controls, ofMP3);
  processes = 3;  // two rows: the long one gets the third process
  const QStringList one = Convert("one", false);
  const QStringList split = Convert("split", true);
  EXPECT_EQ(splitJobs, 1);
  EXPECT_EQ(log.Text(), QString());
  ASSERT_EQ(one.size(), 2);
  ASSERT_EQ(split.size(), 2);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(one[i].toStdString());
    ExpectSameValues(Tags(one[i], ofMP3), Tags(split[i], ofMP3), {"TRACK", "ALBUM"});
  }
  // One album: the same album values in both files, unlike their track values.
  const auto a = Tags(split[0], ofMP3), b = Tags(split[1], ofMP3);
  EXPECT_EQ(a.value("REPLAYGAIN_ALBUM_GAIN"), b.value("REPLAYGAIN_ALBUM_GAIN"));
  EXPECT_GT(std::fabs(Db(a.value("REPLAYGAIN_TRACK_GAIN")) - Db(b.value("REPLAYGAIN_TRACK_GAIN"))), 1.0);
  EXPECT_EQ(Pipes(), QStringList());
}

// Segments that come out short (the FLAC's STREAMINFO promises more than its frames hold) make
// the job run as one process, in a run of one job and beside another job: its values are those
// of a run that never split, not a measurement of its output.
TEST_F(SplitLoudness, FallBackToOneProcessMeasuresAfresh) {
  ASSERT_TRUE(test::RealToolsFound(ap));
  const QString whole = Long();
  const QString cut = tmp.path() + "/src/cut.flac";
  ASSERT_TRUE(test::WriteFile(cut, test::ReadFile(whole).left(QFileInfo(whole).size() * 6 / 10)));
  const QString shortOne = Source("short.flac", 5, 0.4, {"-c:a", "flac"});
  SelectOutputFormat(controls, ofMP3);
  for (const bool bBeside : {false, true}) {
    SCOPED_TRACE(bBeside ? "beside another job" : "alone");
    list.ClearFileList();
    if (bBeside) Add(shortOne);
    Add(cut);
    processes = bBeside ? 3 : 2;
    const QString dir = bBeside ? "beside" : "alone";
    const QStringList one = Convert(dir + "-one", false);
    const QStringList split = Convert(dir + "-split", true);
    EXPECT_EQ(splitJobs, 0);
    EXPECT_EQ(log.Text(), QString());
    ASSERT_EQ(split.size(), one.size());
    ASSERT_FALSE(split.last().isEmpty());
    EXPECT_EQ(Tags(split.last(), ofMP3), Tags(one.last(), ofMP3));
    EXPECT_EQ(test::FilesIn(tmp.path() + "/" + dir + "-split").size(), one.size());
  }
  EXPECT_EQ(Pipes(), QStringList());
}

// Abort while the segments run, and segments that fail: no pipe, no reader thread is left.
TEST_F(SplitLoudness, AbortAndFailedSegmentLeaveNoMeter) {
  ASSERT_TRUE(test::RealToolsFound(ap));
  Add(Long());
  SelectOutputFormat(controls, ofMP3);
  Convert("warm", false);  // the run's own threads, started once
  const int threads = Threads();

  int pipesWhileRunning = -1;
  bool bAborted = false;
  view.onEvents = [&] {
    if (bAborted || !running) return;
    for (const QString& f : test::FilesIn(tmp.path() + "/abort"))
      if (f.contains(".seg")) {
        bAborted = true;
        pipesWhileRunning = static_cast<int>(Pipes().size());
        running->Abort();
        return;
      }
  };
  Convert("abort", true);
  view.onEvents = nullptr;
  EXPECT_TRUE(bAborted);
  // One meter per segment; the one the job's single FFmpeg would have fed is gone.
  EXPECT_EQ(pipesWhileRunning, 2);
  ASSERT_EQ(view.jobs.size(), 1);
  EXPECT_TRUE(view.jobs.first().bAborted);
  EXPECT_EQ(test::FilesIn(tmp.path() + "/abort"), QStringList());
  EXPECT_EQ(Pipes(), QStringList());
  EXPECT_LE(Threads(), threads);

  const QString shim = tmp.path() + "/ffmpeg-shim";
  ASSERT_TRUE(test::WriteScript(shim, QStringLiteral("#!/bin/sh\ncase \"$*\" in *start_sample=*) echo 'segment broke' "
                                                     ">&2; exit 3;; esac\nexec '%1' \"$@\"\n")
                                          .arg(FindFFmpeg(ap))
                                          .toUtf8()));
  ap.ffmpeg = shim;
  Convert("fail", true);
  ASSERT_EQ(view.jobs.size(), 1);
  EXPECT_TRUE(view.jobs.first().bFailed);
  EXPECT_EQ(log.Text().count("Error # "), 1) << log.Text().toStdString();
  EXPECT_EQ(test::FilesIn(tmp.path() + "/fail"), QStringList());
  EXPECT_EQ(Pipes(), QStringList());
  EXPECT_LE(Threads(), threads);
}

// Normalising measures the whole range before the encode and gives every segment the same
// gain: the split output decodes to the samples of one process's.
TEST_F(SplitLoudness, NormalisingSplitsWithOneGain) {
  ASSERT_TRUE(test::RealToolsFound(ap));
  Add(Long());
  SelectOutputFormat(controls, ofFLAC);
  controls.Loudness.cbLoudness = lmNormalise;
  const QStringList one = Convert("one", false);
  const QStringList split = Convert("split", true);
  EXPECT_EQ(splitJobs, 1);
  ASSERT_EQ(split.size(), 1);
  ASSERT_FALSE(split[0].isEmpty());
  const auto decoded = [](const QString& f) {
    QProcess p;
    p.start(FindFFmpeg(AppParams), {"-v", "error", "-i", f, "-f", "s32le", "-c:a", "pcm_s32le", "-"});
    p.waitForFinished(60000);
    return p.readAllStandardOutput();
  };
  const QByteArray a = decoded(one[0]), b = decoded(split[0]), src = decoded(Long());
  EXPECT_GT(a.size(), 20 * 44100 * 8);
  EXPECT_TRUE(a == b) << "the decoded samples differ";
  EXPECT_FALSE(a == src) << "no gain was applied";
}

}  // namespace
