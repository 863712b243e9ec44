// Inputs at the edges of size: thousands of chapters, dozens of audio streams, files past 4 GB
// and 30 hours long. Each is generated here (the long ones sparse) and goes through the real
// analysis, the list and a conversion.
#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "conversion_run_fixture.h"
#include "config/encoder_controls.h"
#include "media/file_info_report.h"

namespace {

bool RunFFmpeg(const QStringList& args) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QStringLiteral("ffmpeg"), QStringList{"-hide_banner", "-loglevel", "error", "-y"} + args);
  if (!p.waitForFinished(300000) || p.exitCode() != 0) {
    std::fprintf(stderr, "%s\n", p.readAll().constData());
    return false;
  }
  return true;
}

void Note(const char* what, const QElapsedTimer& t) {
  std::printf("[ figures  ] %s: %.2f s\n", what, static_cast<double>(t.elapsed()) / 1000.0);
}

// A WAV of silence as long as asked, written as a short RF64 file whose header then claims the
// whole length and whose data is extended without writing it (a sparse file: zero bytes are
// silence in PCM). 44.1 kHz stereo 16-bit: 176,400 bytes a second.
bool MakeLongSilence(const QString& path, qint64 seconds) {
  if (!RunFFmpeg({"-f", "lavfi", "-i", "anullsrc=r=44100:cl=stereo", "-t", "1", "-c:a", "pcm_s16le", "-rf64", "always",
                  path}))
    return false;
  QFile f(path);
  if (!f.open(QIODevice::ReadWrite)) return false;
  QByteArray head = f.read(4096);
  const qsizetype ds64 = head.indexOf("ds64"), data = head.indexOf("data");
  if (ds64 < 0 || data < 0) return false;
  const qint64 dataSize = seconds * 176400, dataStart = data + 8;
  const qint64 riffSize = dataStart + dataSize - 8, samples = dataSize / 4;
  // ds64: RIFF size, data size, sample count, each 64-bit little-endian.
  std::memcpy(head.data() + ds64 + 8, &riffSize, 8);
  std::memcpy(head.data() + ds64 + 16, &dataSize, 8);
  std::memcpy(head.data() + ds64 + 24, &samples, 8);
  f.seek(0);
  f.write(head.left(dataStart));
  f.close();
  return QFile::resize(path, dataStart + dataSize);
}

class LargeInputs : public ConversionRun {
 protected:
  void SetUp() override {
    ConversionRun::SetUp();
    output.cbOutDirMode = kOutDirModeCustom;
    output.cbOutDir = tmp.path() + "/out/";
    QDir().mkpath(tmp.path() + "/gen");
  }
  QString Gen(const QString& name) const { return tmp.path() + "/gen/" + name; }
};

// Files with many half-second chapters. As many as the list takes give one chapter row each,
// in order with their titles and times, and chapters from the start, the middle and the end
// convert to their own lengths. More than that (2,000) are not cut short to the first ones,
// whose outputs would silently lack the rest: the file is listed whole, with a message, and
// converts whole.
TEST_F(LargeInputs, ThousandsOfChapters) {
  for (const int chapters : {MAX_CHAPTERS, 2000}) {
    SCOPED_TRACE(chapters);
    list.ClearFileList();
    view.jobs.clear();
    QByteArray meta = ";FFMETADATA1\n";
    for (int i = 0; i < chapters; ++i)
      meta += QStringLiteral("[CHAPTER]\nTIMEBASE=1/1000\nSTART=%1\nEND=%2\ntitle=Part %3\n").arg(i * 500).arg(i * 500 + 500).arg(i + 1).toUtf8();
    ASSERT_TRUE(test::WriteFile(Gen("meta.txt"), meta));
    const QString book = Gen(QStringLiteral("book%1.mka").arg(chapters));
    ASSERT_TRUE(RunFFmpeg({"-f", "lavfi", "-i", QStringLiteral("sine=frequency=440:sample_rate=8000:duration=%1").arg(chapters / 2),
                           "-i", Gen("meta.txt"), "-map", "0:a", "-map_chapters", "1", "-c:a", "flac", book}));
    QStringList messages;
    TFileAdder adder = Adder();
    adder.Hooks.NotAdded = [&](const QString&, TNotAddedReason reason, const QString& message) {
      EXPECT_EQ(reason, narTooManyChapters);
      messages << message;
    };
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(adder.AddToList(book, true));
    Note(chapters > MAX_CHAPTERS ? "2,000 chapters analysed" : "256 chapters listed", t);
    if (chapters > MAX_CHAPTERS) {
      ASSERT_EQ(list.RowCount(), 1);
      ASSERT_EQ(messages.size(), 1);
      EXPECT_TRUE(messages[0].contains(book) && messages[0].contains(QStringLiteral("2000"))) << messages[0].toStdString();
      EXPECT_TRUE(list.IsChecked(0));
      Run();
      ASSERT_EQ(view.jobs.size(), 1);
      EXPECT_FALSE(view.jobs[0].bFailed);
      EXPECT_NEAR(DurationOf(view.jobs[0].Output), 1000000, 500);
      continue;
    }
    EXPECT_TRUE(messages.isEmpty());
    ASSERT_EQ(list.RowCount(), chapters + 1);
    EXPECT_FALSE(list.IsChapterRow(0));
    for (const int c : {1, 2, chapters / 2, chapters}) {
      SCOPED_TRACE(c);
      ASSERT_TRUE(list.IsChapterRow(c));
      EXPECT_EQ(list.Value(c, colChapterNo).toInt(), c);
      EXPECT_EQ(list.Value(c, colChapterTitle).toString(), QStringLiteral("Part %1").arg(c));
      EXPECT_EQ(list.Value(c, colChapterStart).toLongLong(), (c - 1) * 500LL);
    }
    for (int r = 0; r < list.RowCount(); ++r) list.SetChecked(r, r == 1 || r == chapters / 2 || r == chapters);
    t.restart();
    Run();
    Note("3 chapters converted", t);
    ASSERT_EQ(view.jobs.size(), 3);
    for (const TJobReport& j : view.jobs) {
      SCOPED_TRACE(j.Output.toStdString());
      EXPECT_FALSE(j.bFailed);
      EXPECT_NEAR(DurationOf(j.Output), 500, 150);
    }
    EXPECT_TRUE(view.jobs[2].Output.contains(QStringLiteral("Part %1").arg(chapters))) << view.jobs[2].Output.toStdString();
  }
}

// 64 audio streams, each as long as its number says: the analysis lists all of them, and the
// stream chosen in the track list is the one converted.
TEST_F(LargeInputs, SixtyFourAudioStreams) {
  QStringList args;
  QString graph;
  for (int i = 0; i < 64; ++i) {
    graph += QStringLiteral("sine=frequency=%1:sample_rate=8000:duration=%2[a%3];").arg(200 + 20 * i).arg(1 + 0.5 * i).arg(i);
    args << "-map" << QStringLiteral("[a%1]").arg(i);
  }
  graph.chop(1);
  const QString many = Gen("many.mka");
  ASSERT_TRUE(RunFFmpeg(QStringList{"-filter_complex", graph} + args + QStringList{"-c:a", "pcm_s16le", many}));
  Add(many);
  ASSERT_EQ(list.RowCount(), 1);
  TVideoFileInfo info;
  GetVideoFileInfo(many, ap.ffmpeg, info);
  EXPECT_EQ(info.NumberOfAudioStreams, 64);
  TListControl tracks;
  UpdateCbAudioTrackNo(tracks, info, TAudioTrackListTexts{});
  ASSERT_EQ(tracks.Items.size(), 65);
  EXPECT_TRUE(tracks.Items[64].startsWith(QStringLiteral("64: ")) && tracks.Items[64].contains(QStringLiteral("Channels: 1")))
      << tracks.Items[64].toStdString();

  // Track 41 (0-based stream 40) lasts 1 + 0.5 * 40 = 21 s; its neighbours differ by 500 ms
  // (the MP3 adds up to about 200 ms of coder delay and padding).
  controls.cbAudioTrackNo = tracks;
  controls.cbAudioTrackNo.Select(41);
  Run();
  ASSERT_EQ(view.jobs.size(), 1);
  EXPECT_FALSE(view.jobs[0].bFailed);
  EXPECT_NEAR(DurationOf(view.jobs[0].Output), 21100, 200);
}

// A WAV past 4 GB that lasts 30 hours (sparse): its size and duration are read right by the
// analysis, shown right in the list, the footer and the file information report, and a
// five-second range near its end converts to five seconds.
TEST_F(LargeInputs, ThirtyHoursPastFourGigabytes) {
  const QString wav = Gen("long.wav");
  const qint64 seconds = 30 * 3600;
  ASSERT_TRUE(MakeLongSilence(wav, seconds));
  const qint64 size = QFileInfo(wav).size();
  ASSERT_GT(size, 4LL * 1024 * 1024 * 1024);

  TVideoFileInfo info;
  GetVideoFileInfo(wav, ap.ffmpeg, info);
  EXPECT_EQ(info.FileSize, size);
  EXPECT_NEAR(info.Duration, seconds * 1000.0, 1000);
  Add(wav);
  ASSERT_EQ(list.RowCount(), 1);
  EXPECT_EQ(list.Value(0, colSize).toLongLong(), size);
  EXPECT_EQ(list.CellText(0, colDuration), QStringLiteral("30:00:00"));
  // Twenty such rows: 600 hours, past what 32 bits of milliseconds hold.
  for (int i = 1; i < 20; ++i) {
    const QString link = Gen(QStringLiteral("long%1.wav").arg(i));
    ASSERT_TRUE(QFile::link(wav, link));
    Add(link);
  }
  list.CalcFooter();
  EXPECT_EQ(list.Footer(colDuration), QStringLiteral("600:00:00"));

  // The report as the file information window writes it (its loudness lines, a decode of all
  // 30 hours, are left out here).
  const QStringList report = GetInfoAsText(FileInfoReportInputFor(info)).split(QStringLiteral("\r\n"));
  EXPECT_TRUE(std::any_of(report.begin(), report.end(), [](const QString& l) { return l.startsWith("Duration: 30:00:00."); }))
      << report.join('\n').toStdString();
  const QString sizeLine = QStringLiteral("File size: %1 bytes").arg(IntToStrEx(size, QLatin1Char(' ')));
  EXPECT_TRUE(std::any_of(report.begin(), report.end(), [&](const QString& l) { return l.startsWith(sizeLine); }))
      << sizeLine.toStdString();

  // Its loudness is not measured for the report (all 30 hours would be decoded): one line says so.
  EXPECT_EQ(LoudnessReportText(ap.ffmpeg, info), QStringLiteral("Integrated loudness: not measured (longer than 4 hours)"));

  for (int r = 1; r < list.RowCount(); ++r) list.SetChecked(r, false);
  controls.TimeStart = TTimeOffsetControls{true, 29, 59, 50, 0};
  controls.TimeEnd = TTimeOffsetControls{true, 29, 59, 55, 0};
  QElapsedTimer t;
  t.start();
  Run();
  Note("5 s range at 29:59:50 of a 30-hour WAV converted", t);
  ASSERT_EQ(view.jobs.size(), 1);
  EXPECT_FALSE(view.jobs[0].bFailed);
  EXPECT_NEAR(DurationOf(view.jobs[0].Output), 5000, 120);
}

}  // namespace
