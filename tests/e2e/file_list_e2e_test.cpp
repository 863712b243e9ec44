// Adding files with the real analysers: which columns each analysis depth fills, chapter rows
// from a real M4B, and a saved list loaded back.
#include <gtest/gtest.h>

#include "conversion/metadata_tags.h"
#include "filelist/file_adder.h"
#include "media/banner_parser.h"
#include "media/ffprobe_report.h"
#include "media/mediainfo_reader.h"
#include "test_util.h"

using namespace sonarvo;
using test::MediaFile;

namespace {

class FileListE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    test::LocateRealTools(ap, tmp.path());
  }
  // The adder gets four callbacks: a quick MediaInfo read, a full FFmpeg analysis, chapters
  // through ffprobe and tags. fullCalls records each file that the full analysis is started for.
  TFileAdder Adder(TFileListModel& list, TFileAnalysis depth, QStringList* fullCalls = nullptr) {
    // The lambdas capture this for ap, so the returned adder must not outlive the fixture.
    TFileAdder a(list, {[this](const QString& f, TVideoFileInfo& v) { ReadMediaInfo(f, ap.MediaInfoDll, v, false); },
                        [this, fullCalls](const QString& f, TVideoFileInfo& v) {
                          if (fullCalls) *fullCalls << f;
                          GetVideoFileInfo(f, ap.ffmpeg, v);
                        },
                        [this](const QString& f, TVideoFileInfo& v) { ReadMediaChapters(f, ap.ffprobe, v); },
                        [](const QString& f, TTagRec& r) { return ReadTags(f, r); }});
    a.Options.FileAnalysis = depth;
    a.Options.AcceptAllMediaFiles = true;
    return a;
  }
  QTemporaryDir tmp;
  TAppParams ap;
};

TEST_F(FileListE2E, AnalysisDepthDecidesTheColumns) {
  // The same file is added at each depth, each time into a fresh list.
  for (TFileAnalysis depth : {faNone, faQuick, faFull}) {
    TFileListModel list;
    QStringList full;
    TFileAdder adder = Adder(list, depth, &full);
    ASSERT_TRUE(adder.AddToList(MediaFile("tagged.wma"), true));
    EXPECT_EQ(list.CellText(0, colFileName), "tagged.wma");
    EXPECT_EQ(list.CellText(0, colStatus), "Ready");
    EXPECT_FALSE(list.CellText(0, colSize).isEmpty());
    // At faNone, only columns that need no analysis are filled.
    if (depth == faNone) {
      EXPECT_EQ(list.CellText(0, colDuration), "");
      EXPECT_EQ(list.CellText(0, colAudioCodec), "");
      EXPECT_EQ(list.CellText(0, colTagArtist), "");
      continue;
    }
    // The list shows whole seconds, while the report gives 00:00:10.03.
    EXPECT_EQ(list.CellText(0, colDuration), "00:00:10") << depth;
    EXPECT_FALSE(list.CellText(0, colAudioCodec).isEmpty()) << depth;
    EXPECT_EQ(list.Value(0, colAudioChannels).toInt(), 2) << depth;
    EXPECT_EQ(list.Value(0, colAudioSampling).toInt(), 44100) << depth;
    // The only stream of a file takes the overall bitrate (the container's overhead included).
    EXPECT_GE(list.Value(0, colAudioBitrate).toInt(), 128) << depth;
    EXPECT_LE(list.Value(0, colAudioBitrate).toInt(), 140) << depth;
    EXPECT_EQ(list.CellText(0, colTagArtist), "Test Artist") << depth;
    EXPECT_EQ(list.CellText(0, colTagTrackNo), "7") << depth;
    EXPECT_TRUE(list.CellText(0, colAudio).contains("Channels: 2")) << list.CellText(0, colAudio).toStdString();
    // This also holds for faFull, because the full analysis runs only to fill gaps.
    EXPECT_TRUE(full.isEmpty());  // MediaInfo left no gaps: FFmpeg is not started
  }
  // A video whose quick analysis lacks the video bitrate gets the full one.
  TFileListModel list;
  QStringList full;
  TFileAdder adder = Adder(list, faFull, &full);
  ASSERT_TRUE(adder.AddToList(MediaFile("video.wmv"), true));
  // The frame size shows that the video column was filled.
  EXPECT_TRUE(list.CellText(0, colVideo).contains("160 x 120")) << list.CellText(0, colVideo).toStdString();
}

TEST_F(FileListE2E, ChaptersOfAnM4bAndAListRoundTrip) {
  TFileListModel list;
  TFileAdder adder = Adder(list, faFull);
  ASSERT_TRUE(adder.AddToList(MediaFile("chapters.m4b"), true));
  // There is one file row plus one row per chapter: 1 + 3 = 4. The file row is unchecked and the
  // chapter rows are checked.
  ASSERT_EQ(list.RowCount(), 4);
  EXPECT_FALSE(list.IsChecked(0));
  EXPECT_EQ(list.Value(0, colMenu).toInt(), 1);
  EXPECT_EQ(list.Value(0, colChapterCount).toInt(), 3);
  const char* titles[] = {"Opening", "Middle part", "The end"};
  const int starts[] = {0, 2000, 4500}, ends[] = {2000, 4500, 6000};
  qint64 sizes = 0;
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(list.IsChecked(i + 1));
    EXPECT_EQ(list.Value(i + 1, colChapterTitle).toString(), titles[i]);
    EXPECT_EQ(list.Value(i + 1, colChapterStart).toInt(), starts[i]);
    EXPECT_EQ(list.Value(i + 1, colChapterEnd).toInt(), ends[i]);
    sizes += list.Value(i + 1, colSize).toLongLong();
  }
  // The chapter sizes must add up to within 5% of the file's size.
  EXPECT_NEAR(static_cast<double>(sizes), static_cast<double>(list.Value(0, colSize).toLongLong()),
              list.Value(0, colSize).toLongLong() * 0.05);
  // Adding a file that is already listed returns false and adds no rows.
  ASSERT_TRUE(adder.AddToList(MediaFile("chapters.m4b"), true) == false);  // already listed

  const QString lst = tmp.path() + "/l.lst";
  ASSERT_TRUE(adder.SaveFileList(lst));
  // The saved list has one CRLF per row, four in all.
  EXPECT_EQ(QString::fromUtf8(test::ReadFile(lst)).count(QStringLiteral("\r\n")), 4);
  TFileListModel again;
  TFileAdder loader = Adder(again, faFull);
  ASSERT_TRUE(loader.LoadFileList(lst));
  EXPECT_EQ(again.RowCount(), 4);

  // Without titles the chapters still become rows, with empty titles.
  TFileListModel untitled;
  TFileAdder u = Adder(untitled, faFull);
  ASSERT_TRUE(u.AddToList(MediaFile("untitled_chapters.mka"), true));
  // Still 1 + 3 rows.
  EXPECT_EQ(untitled.RowCount(), 4);
}

TEST_F(FileListE2E, AwkwardNamesAndBrokenFiles) {
  TFileListModel list;
  TFileAdder adder = Adder(list, faFull);
  // The names contain blanks, quotes, a dollar sign, an apostrophe and non-ASCII letters; the last
  // two files are empty or truncated. Every one is still accepted.
  for (const char* name : {"with blank.wma", "quote\"d.wma", "dollar$HOME.wma", "it's.wma", "Zürich Ångström.wma",
                           "empty.wma", "truncated.wma"})
    EXPECT_TRUE(adder.AddToList(MediaFile(name), true)) << name;
  EXPECT_EQ(list.RowCount(), 7);
  // Rows follow the order added: row 0 is "with blank.wma", row 4 the non-ASCII name and row 5 the
  // empty file, which gets no duration.
  EXPECT_EQ(list.CellText(0, colDuration), "00:00:04");
  EXPECT_EQ(list.CellText(4, colAudioChannels), "1");
  EXPECT_EQ(list.CellText(5, colDuration), "");
}

}  // namespace
