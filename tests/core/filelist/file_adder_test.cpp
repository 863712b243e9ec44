/*
 * Tests for the component that turns paths, folders, dropped items and saved .lst lists into rows
 * of a file list model. FakeTools stands in for the quick, full, chapter and tag analysers and
 * records each call, so the tests can check which analysis ran and in what order. Each fixture
 * test builds files in a fresh temporary folder and feeds them to a TFileAdder bound to the
 * fixture's list. The assertions then read the model's cells, check marks, base folders and the
 * reasons reported through the NotAdded hook.
 */
#include "filelist/file_adder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "filelist/file_icons.h"
#include "test_util.h"

using namespace sonarvo;

namespace {

// Analysers that answer from a table instead of running the tools.
struct FakeTools {
  // Results are keyed by the bare file name, not the full path. A name missing from a map yields a
  // default TVideoFileInfo, which the tests treat as an analysis that found nothing (duration 0).
  QMap<QString, TVideoFileInfo> quick, full, chapters;
  QStringList calls;
  // The lambdas capture this, so this FakeTools must outlive every adder built from the returned
  // tools. The fixture declares fake as a member, and the shard test keeps a local copy alive for
  // its adder.
  TAnalysisTools Tools() {
    // Quick analyser: logs "quick:<name>" and replaces the whole info with the table entry.
    return {[this](const QString& f, TVideoFileInfo& v) {
              calls << "quick:" + QFileInfo(f).fileName();
              v = quick.value(QFileInfo(f).fileName());
            },
            [this](const QString& f, TVideoFileInfo& v) {
              // Full analyser: logs and replaces the info just as the quick one does, but from its
              // own table, so a test can tell which pass filled a row.
              calls << "full:" + QFileInfo(f).fileName();
              v = full.value(QFileInfo(f).fileName());
            },
            [this](const QString& f, TVideoFileInfo& v) {
              // Chapter reader: copies only the chapter list and count, so the stream data from
              // the earlier analysis is kept.
              calls << "chapters:" + QFileInfo(f).fileName();
              const TVideoFileInfo c = chapters.value(QFileInfo(f).fileName());
              v.Chapters = c.Chapters;
              v.ChapterCount = c.ChapterCount;
            },
            [](const QString&, TTagRec& r) {
              r.Artist = "Artist";
              r.TrackNo = "3";
              r.TrackCount = "12";
              return true;
            }};
  }
};

// A single 10-second WMA audio stream. The codec name carries a trailing blank and a long form,
// and the tests expect the codec column to show just "WMA".
TVideoFileInfo WmaInfo() {
  TVideoFileInfo v;
  v.Duration = 10000;
  v.NumberOfAudioStreams = 1;
  TAudioStreamInfo& a = v.AudioStreams[0];
  a.Codec = "WMA (Windows Media Audio) ";
  a.CodecID = "161";
  a.Profile = "L2";
  a.Bitrate = 128;
  a.BitrateMode = "CBR";
  a.Channels = 2;
  a.SamplingRate = 44100;
  a.StreamSize = 160000;
  return v;
}

// Chapter i (0-based) gets the title "Part i+1" and the values i*2000, (i+1)*2000 and 2000.
// ChapterRows expects the second chapter's start to show as "00:00:02".
TVideoFileInfo WithChapters(int count) {
  TVideoFileInfo v;
  for (int i = 0; i < count; ++i) {
    TMediaChapter& c = v.Chapters[static_cast<size_t>(i)];
    c = TMediaChapter{QStringLiteral("Part %1").arg(i + 1), {}, {}, {}, i * 2000, (i + 1) * 2000, 2000, true};
  }
  v.ChapterCount = count;
  return v;
}

class FileAdder : public ::testing::Test {
 protected:
  // Creates a file of the given size filled with 'x' inside the temporary folder and returns its
  // path. The name may include subfolders.
  QString Make(const QString& name, int bytes = 1000) {
    const QString p = tmp.path() + QLatin1Char('/') + name;
    EXPECT_TRUE(test::WriteFile(p, QByteArray(bytes, 'x')));
    return p;
  }
  QTemporaryDir tmp;
  TFileListModel list;
  FakeTools fake;
};

// The second argument widens the accepted set from the three Windows Media extensions to all media
// extensions. Matching ignores case ("SONG.WMV") and uses the last path component, so "dir.wma/x"
// is rejected. A .lst file is never accepted as media.
TEST(AcceptedFiles, ByExtension) {
  const struct {
    const char* name;
    bool wmOnly, all;
  } cases[] = {{"song.wma", true, true}, {"SONG.WMV", true, true}, {"a.asf", true, true},
               {"a.mp3", false, true},   {"a.dvr-ms", false, true}, {"noext", false, false},
               {"a.txt", false, false},  {"dir.wma/x", false, false}, {"a.lst", false, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(IsAcceptedFile(c.name, false), c.wmOnly) << c.name;
    EXPECT_EQ(IsAcceptedFile(c.name, true), c.all) << c.name;
  }
  // The extension count and the pattern ends pin the full extension table and its order.
  EXPECT_EQ(AllMediaExtensions().size(), 77);
  EXPECT_EQ(OpenDialogPattern(false), "*.wma;*.wmv;*.asf");
  EXPECT_TRUE(OpenDialogPattern(true).startsWith("*.webm;*.avi;"));
  EXPECT_TRUE(OpenDialogPattern(true).endsWith(";*.m4r;*.tta"));
}

TEST_F(FileAdder, NoAnalysisFillsNameSizeIconAndReady) {
  // The name mixes a blank, quotes, a dollar sign, an apostrophe and a non-ASCII letter, to show
  // that it is stored unchanged.
  const QString p = Make("with blank \"q\" $x it's Zürich.wma", 1536);
  fake.quick["with blank \"q\" $x it's Zürich.wma"] = WmaInfo();
  int iconQueries = 0;
  TFileIcons icons([](const QVariant&) { return 0; }, [&](const QString&) { ++iconQueries; return QVariant(1); });
  TFileAdder adder(list, fake.Tools());
  adder.Options.FileAnalysis = faNone;
  adder.Icons = &icons;
  // With faNone no analyser runs at all, including the quick one that has data for this file.
  // Duration and codec therefore stay empty, while the size, icon, status and check mark are still
  // set.
  ASSERT_TRUE(adder.AddToList(p, true));
  EXPECT_TRUE(fake.calls.isEmpty());
  EXPECT_EQ(list.GetNgFullFileName(0), p);
  EXPECT_EQ(list.Value(0, colFullFileName).toString(), p);
  // 1536 bytes / 1024 = 1.5, shown with two decimals.
  EXPECT_EQ(list.CellText(0, colSize), "1.50 KB");
  EXPECT_EQ(list.CellText(0, colStatus), "Ready");
  EXPECT_EQ(list.Value(0, colIcon).toInt(), 0);
  EXPECT_EQ(list.CellText(0, colDuration), "");
  EXPECT_EQ(list.CellText(0, colAudioCodec), "");
  EXPECT_TRUE(list.IsChecked(0));
}

TEST_F(FileAdder, RejectsWrongExtensionDuplicatesAndMissingFiles) {
  const QString p = Make("a.wma");
  Make("a.mp3");
  TFileAdder adder(list, fake.Tools());
  EXPECT_TRUE(adder.AddToList(p, true));
  // A second add of the same path is refused, and so is the same file spelled with "/./". Paths
  // are compared after normalising.
  EXPECT_FALSE(adder.AddToList(p, true));
  EXPECT_FALSE(adder.AddToList(tmp.path() + "/./a.wma", true));
  EXPECT_FALSE(adder.AddToList(tmp.path() + "/a.mp3", true));
  EXPECT_FALSE(adder.AddToList(tmp.path() + "/missing.wma", true));
  // The folder itself is refused: AddToList takes only files.
  EXPECT_FALSE(adder.AddToList(tmp.path(), true));
  const QString upper = Make("A.wma");  // another file on a case-sensitive file system
  EXPECT_TRUE(adder.AddToList(upper, true));
  EXPECT_EQ(list.RowCount(), 2);
  const QString old = QDir::currentPath();
  QDir::setCurrent(tmp.path());
  Make("rel.wma");
  // A relative path is resolved against the current directory at the time of the call. The row
  // keeps the absolute path, so restoring the old directory afterwards does not change it.
  EXPECT_TRUE(adder.AddToList("rel.wma", true));
  QDir::setCurrent(old);
  EXPECT_EQ(list.GetNgFullFileName(2), tmp.path() + "/rel.wma");
}

// Under faFull the quick pass runs for every file, and the full pass runs only when the quick pass
// leaves a gap. gap.wma has no quick entry, so its duration is 0 and the full pass fills it. Both
// rows end up identical.
TEST_F(FileAdder, QuickAnalysisFillsColumnsAndFullOnlyForGaps) {
  Make("a.wma");
  Make("gap.wma");
  fake.quick["a.wma"] = WmaInfo();
  fake.full["gap.wma"] = WmaInfo();  // the quick one knows nothing: duration 0
  TFileAdder adder(list, fake.Tools());
  adder.Options.FileAnalysis = faFull;
  adder.AddToList(tmp.path() + "/a.wma", true);
  adder.AddToList(tmp.path() + "/gap.wma", true);
  EXPECT_EQ(fake.calls, (QStringList{"quick:a.wma", "quick:gap.wma", "full:gap.wma"}));
  for (int r : {0, 1}) {
    EXPECT_EQ(list.CellText(r, colAudioCodec), "WMA");
    EXPECT_EQ(list.CellText(r, colAudio), "WMA, 128 kbit/s CBR, Channels: 2");
    // The sampling rate is grouped by thousands with a blank.
    EXPECT_EQ(list.CellText(r, colAudioSampling), "44 100");
    EXPECT_EQ(list.CellText(r, colDuration), "00:00:10");
    EXPECT_EQ(list.CellText(r, colTagTrackNo), "3 / 12");
    EXPECT_EQ(list.CellText(r, colTagArtist), "Artist");
  }
}

// How the audio summary is built from the four cases: Layer 3 of MPEG-1 is shortened to "MP3",
// while Layer 2 keeps the raw codec name. A bitrate of 0 or a channel count of 0 drops that part,
// and an empty codec yields empty cells. The video summary leaves out the negative bitrate and the
// frame rate.
TEST_F(FileAdder, CodecAndVideoSummaries) {
  const struct {
    const char* codec;
    const char* profile;
    int bitrate;
    int channels;
    const char* audio;
    const char* codecCol;
  } cases[] = {
      {"MPEG Audio - Version 1", "Layer 3", 192, 2, "MP3, 192 kbit/s CBR, Channels: 2", "MP3"},
      {"MPEG Audio - Version 1", "Layer 2", 192, 0, "MPEG Audio - Version 1, 192 kbit/s CBR", "MPEG Audio - Version 1"},
      {"mp3 (MP3)", "", 0, 1, "MP3, Channels: 1", "MP3"},
      {"", "", 0, 0, "", ""},
  };
  int n = 0;
  for (const auto& c : cases) {
    const QString name = QStringLiteral("v%1.wmv").arg(n++);
    Make(name);
    TVideoFileInfo v = WmaInfo();
    v.AudioStreams[0].Codec = c.codec;
    v.AudioStreams[0].Profile = c.profile;
    v.AudioStreams[0].Bitrate = c.bitrate;
    v.AudioStreams[0].Channels = static_cast<uint8_t>(c.channels);
    v.NumberOfVideoStreams = 1;
    v.VideoStreams[0].Codec = "WMV2";
    v.VideoStreams[0].Bitrate = -5;
    v.VideoStreams[0].FPS = 15;
    v.VideoStreams[0].Width = 1920;
    v.VideoStreams[0].Height = 1080;
    fake.quick[name] = v;
    // Both tables hold the same info, so the result does not depend on which analysis mode the
    // adder uses by default.
    fake.full[name] = v;
    TFileAdder adder(list, fake.Tools());
    ASSERT_TRUE(adder.AddToList(tmp.path() + "/" + name, true));
    // All cases share the fixture's list, so each case checks the row it has just appended.
    const int r = list.RowCount() - 1;
    EXPECT_EQ(list.CellText(r, colAudio), QString::fromUtf8(c.audio)) << c.codec;
    EXPECT_EQ(list.CellText(r, colAudioCodec), QString::fromUtf8(c.codecCol)) << c.codec;
    EXPECT_EQ(list.CellText(r, colVideo), "WMV2, 1 920 x 1 080");
  }
}

// A file whose menu flag is set and that has several chapters is split. Its own row is left
// unchecked and records the menu and chapter count. Each chapter gets its own checked row below
// it, with the same path, a file name indented by eight blanks, the chapter icon index, and the
// parent's size divided by the chapter count (6000 / 3 = 2000). Row numbers continue from the
// parent, so chapter i gets number i+1.
TEST_F(FileAdder, ChapterRows) {
  Make("book.m4b", 6000);
  Make("one.wma", 100);
  TVideoFileInfo info = WmaInfo();
  info.Duration = 6000;
  info.MenuExists = true;
  fake.quick["book.m4b"] = info;
  fake.quick["one.wma"] = info;
  fake.chapters["book.m4b"] = WithChapters(3);
  fake.chapters["one.wma"] = WithChapters(1);
  TFileAdder adder(list, fake.Tools());
  // .m4b is not a Windows Media extension, so it is only accepted when all media files are
  // allowed.
  adder.Options.AcceptAllMediaFiles = true;
  adder.ChapterIconIndex = 7;
  ASSERT_TRUE(adder.AddToList(tmp.path() + "/book.m4b", true));
  ASSERT_EQ(list.RowCount(), 4);
  EXPECT_FALSE(list.IsChecked(0));
  EXPECT_EQ(list.Value(0, colMenu).toInt(), 1);
  EXPECT_EQ(list.Value(0, colChapterCount).toInt(), 3);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_TRUE(list.IsChapterRow(i));
    EXPECT_TRUE(list.IsChecked(i));
    EXPECT_EQ(list.Value(i, colChapterNo).toInt(), i);
    EXPECT_EQ(list.Value(i, colNo).toInt(), i + 1);
    EXPECT_EQ(list.Value(i, colChapterTitle).toString(), QStringLiteral("Part %1").arg(i));
    EXPECT_EQ(list.Value(i, colFileName).toString(), "        book.m4b");
    EXPECT_EQ(list.GetNgFullFileName(i), tmp.path() + "/book.m4b");
    EXPECT_EQ(list.Value(i, colSize).toLongLong(), 2000);  // a third of 6000 bytes
    EXPECT_EQ(list.Value(i, colIcon).toInt(), 7);
    EXPECT_EQ(list.CellText(i, colStatus), "Ready");
  }
  EXPECT_EQ(list.CellText(2, colChapterStart), "00:00:02");

  ASSERT_TRUE(adder.AddToList(tmp.path() + "/one.wma", true));
  // With one chapter nothing is split: one.wma stays a single checked row.
  EXPECT_EQ(list.RowCount(), 5);  // a single chapter adds nothing
  EXPECT_TRUE(list.IsChecked(4));

  // With splitting off, the three-chapter book stays one row.
  adder.Options.SplitChapters = false;
  list.ClearFileList();
  adder.AddToList(tmp.path() + "/book.m4b", true);
  EXPECT_EQ(list.RowCount(), 1);
}

TEST_F(FileAdder, SaveAndLoadAList) {
  Make("book.m4b", 6000);
  Make("x y.wma");
  TVideoFileInfo info = WmaInfo();
  info.MenuExists = true;
  fake.quick["book.m4b"] = info;
  fake.chapters["book.m4b"] = WithChapters(3);
  TFileAdder adder(list, fake.Tools());
  adder.Options.AcceptAllMediaFiles = true;
  adder.AddToList(tmp.path() + "/book.m4b", true);
  adder.AddToList(tmp.path() + "/x y.wma", true);
  const QString lst = tmp.path() + "/list.lst";
  // The list gets one UTF-8 line ending in CRLF per row. Chapter rows repeat their file's path, so
  // book.m4b is written four times.
  ASSERT_TRUE(adder.SaveFileList(lst));
  const QByteArray book = (tmp.path() + "/book.m4b\r\n").toUtf8();
  EXPECT_EQ(test::ReadFile(lst), book + book + book + book + (tmp.path() + "/x y.wma\r\n").toUtf8());

  TFileListModel again;
  TFileAdder loader(again, fake.Tools());
  loader.Options.AcceptAllMediaFiles = true;
  ASSERT_TRUE(loader.LoadFileList(lst));
  // Loading gives 5 rows, not 8: the three repeated book lines are refused as duplicates. The
  // book's chapter rows come back from analysing it again.
  EXPECT_EQ(again.RowCount(), 5);
  EXPECT_EQ(again.GetNgFullFileName(4), tmp.path() + "/x y.wma");

  QString error;
  // A list that cannot be opened returns false and fills the optional error text.
  EXPECT_FALSE(loader.LoadFileList(tmp.path() + "/missing.lst", &error));
  EXPECT_FALSE(error.isEmpty());
  // The lists read, which no output of a run may replace; a list not read is not one of them.
  ASSERT_TRUE(loader.LoadFileList(lst));
  // lst has been read twice but is recorded once, and the failed missing.lst is not recorded.
  EXPECT_EQ(loader.LoadedLists, QStringList{lst});
  EXPECT_FALSE(adder.SaveFileList("/nonexistent-dir/a.lst"));
}

TEST_F(FileAdder, ListLinesWithDotDirectoriesBomsAndGarbage) {
  Make("a.wma");
  Make("b.wma");
  const QString lst = tmp.path() + "/l.lst";
  // The list starts with a byte-order mark and has a blank line and a line of control and invalid
  // bytes. Its last line lacks a line ending. Only the two real files are taken, and their "/./"
  // and "//" are normalised away.
  QByteArray text = "\xEF\xBB\xBF" + (tmp.path() + "/./a.wma\r\n").toUtf8() + "\r\n\x01\xff garbage\r\n" +
                    (tmp.path() + "//b.wma").toUtf8();
  ASSERT_TRUE(test::WriteFile(lst, text));
  TFileAdder adder(list, fake.Tools());
  ASSERT_TRUE(adder.LoadFileList(lst));
  ASSERT_EQ(list.RowCount(), 2);
  EXPECT_EQ(list.GetNgFullFileName(0), tmp.path() + "/a.wma");
  EXPECT_EQ(list.GetNgFullFileName(1), tmp.path() + "/b.wma");

  // A relative line stays relative to the current directory: "./c.wma" is not "/c.wma".
  Make("c.wma");
  ASSERT_TRUE(test::WriteFile(lst, "./c.wma\r\n"));
  const QString cwd = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(tmp.path()));
  // The relative line is resolved while the current directory is the temporary folder.
  adder.LoadFileList(lst);
  QDir::setCurrent(cwd);
  ASSERT_EQ(list.RowCount(), 3);
  EXPECT_EQ(list.GetNgFullFileName(2), tmp.path() + "/c.wma");
}

// A FIFO or a device would block the analysis (and a .lst that is one, the reading); a name
// that is not UTF-8 names no file once decoded. Each is skipped with a message.
TEST_F(FileAdder, OnlyRegularFilesAndReadableListsAreTaken) {
  const QString fifo = tmp.path() + "/pipe.wma";
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString good = Make(" lead and trail .wma");
  const QByteArray badName = QFile::encodeName(tmp.path()) + "/bad\xff.wma";
  const int fd = ::open(badName.constData(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ::close(fd);
  const QString lst = tmp.path() + "/l.lst";
  // The list names, in order: a FIFO, a path under /dev that is not a file here, a name with a
  // byte that is not UTF-8, and a good name with leading and trailing blanks. Only the good file
  // is added. The hook reports the FIFO and the bad name; the /dev line produces no NotAdded call.
  ASSERT_TRUE(test::WriteFile(lst, fifo.toUtf8() + "\n/dev/null.wma\n" + badName + "\n" + good.toUtf8() + "\n"));
  TFileAdder adder(list, fake.Tools());
  QList<TNotAddedReason> reasons;
  QStringList messages;
  adder.Hooks.NotAdded = [&](const QString&, TNotAddedReason r, const QString& m) {
    reasons << r;
    messages << m;
  };
  ASSERT_TRUE(adder.LoadFileList(lst));
  ASSERT_EQ(list.RowCount(), 1);
  EXPECT_EQ(list.GetNgFullFileName(0), good);  // its blanks are part of the name
  EXPECT_EQ(reasons, (QList<TNotAddedReason>{narNotRegularFile, narInvalidName}));
  EXPECT_EQ(messages.value(0), "Not a regular file, skipped: " + fifo);
  EXPECT_TRUE(messages.value(1).startsWith("File name is not valid UTF-8, skipped: "));

  // The folder scan meets the same files.
  reasons.clear();
  adder.Options.FileAnalysis = faNone;
  // The scan reports the bad name before the FIFO, the reverse of the list's order. The good file
  // is already listed, so the row count stays 1.
  adder.AddFolder(tmp.path());
  EXPECT_EQ(list.RowCount(), 1);
  EXPECT_EQ(reasons, (QList<TNotAddedReason>{narInvalidName, narNotRegularFile}));

  // A list that is a FIFO, or larger than the cap, is refused without being read.
  const QString fifoList = tmp.path() + "/pipe.lst";
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifoList).constData(), 0600), 0);
  QString error;
  EXPECT_FALSE(adder.LoadFileList(fifoList, &error));
  EXPECT_EQ(error, "Not a regular file");
  const QString huge = tmp.path() + "/huge.lst";
  ASSERT_TRUE(test::WriteFile(huge, good.toUtf8()));
  // The file is grown one byte past the cap, so only its size, not its content, causes the
  // refusal.
  ASSERT_TRUE(QFile::resize(huge, MAX_FILE_LIST_SIZE + 1));
  EXPECT_FALSE(adder.LoadFileList(huge, &error));
  EXPECT_EQ(error, "The list is larger than 16 MiB");
  reasons.clear();
  // A dropped .lst that cannot be read is reported through the same hook with its own reason.
  adder.DropFiles({huge});
  EXPECT_EQ(reasons, QList<TNotAddedReason>{narListNotRead});
}

TEST_F(FileAdder, FolderScanAndDrops) {
  Make("top/b.wma");
  Make("top/A.wma");
  Make("top/skip.txt");
  Make("top/Sub/c.wma");
  Make("top/sub2/d.WMA");
  QString deep = "top";
  // toodeep.wma sits 21 folders below top and deepest.wma 20. Only the second is found, so the
  // scan descends no more than 20 levels.
  for (int i = 0; i < 21; ++i) deep += "/d";
  Make(deep + "/toodeep.wma");
  Make(deep.left(deep.size() - 2) + "/deepest.wma");
  // Links from deep down back to the top: the loops end, and nothing is listed twice.
  ASSERT_TRUE(QFile::link(tmp.path() + "/top", tmp.path() + "/" + deep.left(deep.size() - 2) + "/up"));
  // A second loop link halfway down, at depth 10.
  ASSERT_TRUE(QFile::link(tmp.path() + "/top", tmp.path() + "/" + deep.left(4 + 2 * 10) + "/up"));
  TFileAdder adder(list, fake.Tools());
  adder.Options.FileAnalysis = faNone;
  adder.AddFolder(tmp.path() + "/top");
  QStringList names;
  for (int r = 0; r < list.RowCount(); ++r) names << list.Value(r, colFileName).toString();
  // Within a folder, files come before subfolders. Names are ordered without regard to case: d,
  // then Sub, then sub2. "d.WMA" is accepted despite its upper-case extension.
  EXPECT_EQ(names, (QStringList{"A.wma", "b.wma", "deepest.wma", "c.wma", "d.WMA"}));

  // Drops: sorted, the .lst wherever it stands, folders only when allowed.
  list.ClearFileList();
  Make("drop/z.wma");
  Make("drop/m.wma");
  ASSERT_TRUE(test::WriteFile(tmp.path() + "/drop/0.lst", (tmp.path() + "/drop/m.wma\n").toUtf8()));
  adder.Options.DragAcceptDirectories = false;
  // The folder is ignored while folder drops are off. The .lst is read even though it is the last
  // item. The drop is sorted, so the list's m.wma is added before z.wma.
  adder.DropFiles({tmp.path() + "/drop/z.wma", tmp.path() + "/top", tmp.path() + "/drop/0.lst"});
  ASSERT_EQ(list.RowCount(), 2);
  EXPECT_EQ(list.Value(0, colFileName).toString(), "m.wma");
  EXPECT_EQ(list.Value(1, colFileName).toString(), "z.wma");
  adder.Options.DragAcceptDirectories = true;
  adder.DropFiles({tmp.path() + "/top"});
  // Allowing folders adds top's 5 files after the 2 rows already there, and numbering continues to
  // 7.
  EXPECT_EQ(list.RowCount(), 7);
  EXPECT_EQ(list.Value(6, colNo).toInt(), 7);
}

TEST_F(FileAdder, StopFlagEndsTheLoops) {
  for (int i = 0; i < 25; ++i) Make(QStringLiteral("many/%1.wma").arg(i, 2, 10, QLatin1Char('0')));
  TFileAdder adder(list, fake.Tools());
  adder.Options.FileAnalysis = faNone;
  int events = 0;
  // The hook runs between batches of files, and setting bStopAdding from it ends the loop before
  // another file is added.
  adder.Hooks.ProcessPendingEvents = [&] {
    if (++events == 2) adder.bStopAdding = true;  // the window is closing
  };
  adder.AddFolder(tmp.path() + "/many");
  // The close request arrives while the second batch starts: not one more file is added.
  EXPECT_EQ(list.RowCount(), 10);
}

TEST_F(FileAdder, LongListsOfSingleFilesLetTheWindowWorkAndStop) {
  QStringList names;
  for (int i = 0; i < 35; ++i) names << Make(QStringLiteral("single/%1.wma").arg(i, 2, 10, QLatin1Char('0')));
  TFileAdder adder(list, fake.Tools());
  adder.Options.FileAnalysis = faNone;
  int events = 0, scrolls = 0;
  adder.Hooks.ProcessPendingEvents = [&] { ++events; };
  adder.Hooks.ScrollToLastRow = [&] { ++scrolls; };
  adder.AddFiles(names);
  EXPECT_EQ(list.RowCount(), 35);
  // In AddFiles the hook and the scroll both run once per batch of 10, after the first batch:
  // before files 11, 21 and 31 of 35.
  EXPECT_EQ(events, 3);  // before the 11th, 21st and 31st file
  EXPECT_EQ(scrolls, 3);

  // A drop of as many: the same batches, and a close request stops it at once.
  list.ClearFileList();
  events = 0;
  adder.Hooks.ProcessPendingEvents = [&] {
    if (++events == 2) adder.bStopAdding = true;
  };
  adder.DropFiles(names);
  // In a drop, stopping on the second call leaves 20 rows, so its batches line up with those of
  // AddFiles.
  EXPECT_EQ(list.RowCount(), 20);
}

TEST_F(FileAdder, RowsRememberTheFolderTheyWereAddedWith) {
  Make("lib/b.wma");
  Make("lib/Rock/a.wma");
  Make("lib/Rock/book.wma");
  const QString single = Make("single.wma");
  fake.quick["book.wma"] = WmaInfo();
  fake.quick["book.wma"].MenuExists = true;
  fake.chapters["book.wma"] = WithChapters(2);
  TFileAdder adder(list, fake.Tools());
  adder.Options.FileAnalysis = faQuick;
  // The trailing "/./" is normalised, and every row found by the scan, including book.wma's two
  // chapter rows, records tmp/lib as its base folder. A file added by itself records an empty
  // base.
  adder.AddFolder(tmp.path() + "/lib/./");
  adder.AddToList(single, true);
  QStringList rows;
  for (int r = 0; r < list.RowCount(); ++r)
    rows << QString(list.Value(r, colFileName).toString().trimmed() + "@" + list.GetNgBaseDirectory(r)).remove(tmp.path());
  EXPECT_EQ(rows, (QStringList{"b.wma@/lib", "a.wma@/lib", "book.wma@/lib", "book.wma@/lib", "book.wma@/lib",
                               "single.wma@"}));

  list.ClearFileList();
  adder.DropFiles({tmp.path() + "/lib/Rock", single});
  // A dropped folder becomes the base of its rows, and a file dropped beside it gets none.
  EXPECT_EQ(list.GetNgBaseDirectory(0), tmp.path() + "/lib/Rock");
  EXPECT_EQ(list.GetNgBaseDirectory(list.RowCount() - 1), "");  // single.wma, dropped by itself
}

TEST_F(FileAdder, EveryFolderIsScannedOnceUnderItsOwnName) {
  Make("top/a.wma");
  Make("top/sub/b.wma");
  Make("elsewhere/c.wma");
  // The links cover three cases: a link back to top must not be entered again; "again" reaches
  // sub, which must appear only under its own name; and "linked" leads outside the tree and is
  // followed, with its files listed under the link's path.
  ASSERT_TRUE(QFile::link(tmp.path() + "/top", tmp.path() + "/top/sub/up"));        // a loop
  ASSERT_TRUE(QFile::link(tmp.path() + "/top/sub", tmp.path() + "/top/again"));     // sub once more
  ASSERT_TRUE(QFile::link(tmp.path() + "/elsewhere", tmp.path() + "/top/linked"));  // outside: followed
  ASSERT_TRUE(QFile::link(tmp.path() + "/nowhere", tmp.path() + "/top/dangling"));
  // Links that never reach a folder: two pointing at each other, one at itself.
  ASSERT_TRUE(QFile::link(tmp.path() + "/top/loopb", tmp.path() + "/top/loopa"));
  ASSERT_TRUE(QFile::link(tmp.path() + "/top/loopa", tmp.path() + "/top/loopb"));
  ASSERT_TRUE(QFile::link(tmp.path() + "/top/sub/self", tmp.path() + "/top/sub/self"));
  TFileAdder adder(list, fake.Tools());
  const QString cwd = QDir::currentPath();
  QDir::setCurrent(tmp.path());  // a relative folder, as a command line names it
  // The relative "top" is resolved to an absolute path. The result is sorted, and b.wma appears
  // once, under /top/sub rather than /top/again.
  const QStringList found = adder.ScanFolder("top").filter(".wma");  // not the dangling link
  QDir::setCurrent(cwd);
  EXPECT_EQ(found,
            (QStringList{tmp.path() + "/top/a.wma", tmp.path() + "/top/linked/c.wma", tmp.path() + "/top/sub/b.wma"}));
}

TEST_F(FileAdder, AnUnreadableFolderEndsOnlyItsBranch) {
  Make("top/a.wma");
  Make("top/closed/b.wma");
  Make("top/open/c.wma");
  // Removing every permission makes the folder unreadable. The scan skips that branch and keeps
  // its siblings.
  ASSERT_TRUE(QFile::setPermissions(tmp.path() + "/top/closed", QFileDevice::Permissions{}));
  TFileAdder adder(list, fake.Tools());
  const QStringList found = adder.ScanFolder(tmp.path() + "/top");
  // Permissions are restored before any assertion can return, so the temporary folder can still be
  // deleted.
  QFile::setPermissions(tmp.path() + "/top/closed", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  if (found.size() == 3) GTEST_SKIP() << "running with rights that ignore directory permissions";
  EXPECT_EQ(found, (QStringList{tmp.path() + "/top/a.wma", tmp.path() + "/top/open/c.wma"}));
}

// A machine's part of a shared list: of the files listed, every N-th from the K-th is checked
// and analysed; the others are listed unchecked and never read, so that the rows are numbered
// as on every other machine. Files the list refuses do not count.
TEST_F(FileAdder, ShardsTakeEveryNthFileAndLeaveTheRestUnread) {
  QStringList names;
  for (int i = 0; i < 7; ++i) names << QStringLiteral("f%1.wma").arg(i);
  for (const QString& n : names) {
    Make(n);
    fake.quick[n] = WmaInfo();
  }
  fake.quick["f4.wma"].MenuExists = true;
  fake.chapters["f4.wma"] = WithChapters(3);
  Make("skipped.mp3");
  for (const int n : {1, 3}) {
    QStringList taken;
    for (int k = 1; k <= n; ++k) {
      SCOPED_TRACE(QStringLiteral("%1/%2").arg(k).arg(n).toStdString());
      TFileListModel part;
      FakeTools tools = fake;
      tools.calls.clear();
      TFileAdder adder(part, tools.Tools());
      adder.Options.FileAnalysis = faQuick;
      adder.Options.ShardNumber = k;
      adder.Options.ShardCount = n;
      for (const QString& name : names) {
        adder.AddToList(tmp.path() + "/" + name, true);
        // Refused adds do not advance the count, so file j (0-based) belongs to part k when j mod
        // n equals k-1.
        adder.AddToList(tmp.path() + "/" + name, true);  // a duplicate: refused, not counted
        adder.AddToList(tmp.path() + "/skipped.mp3", true);  // a type not accepted
      }
      QStringList files, checked;
      for (int r = 0; r < part.RowCount(); ++r) {
        if (part.IsChapterRow(r)) continue;
        files << part.Value(r, colFileName).toString();
      }
      for (int r = 0; r < part.RowCount(); ++r)
        if (part.IsChecked(r)) checked << part.Value(r, colFileName).toString();
      EXPECT_EQ(files, names);  // every file listed, in the same order
      QStringList mine, read;
      // For example, with n = 3 and k = 2, mine is f1 and f4.
      for (int i = k - 1; i < names.size(); i += n) mine << names[i];
      for (const QString& c : tools.calls)
        if (c.startsWith("quick:")) read << c.mid(6);
      EXPECT_EQ(read, mine);  // only this part's files were opened
      for (const QString& m : mine) {
        // A split file's own row is unchecked, its chapters are the jobs.
        EXPECT_EQ(checked.contains(m), m != "f4.wma") << m.toStdString();
      }
      // f4 is split into three chapters: its own row is unchecked, and its three chapter rows are
      // checked, a net gain of 2. For k = 2, n = 3 the checked count is f1 plus three chapters,
      // which is 2 + 2 = 4.
      EXPECT_EQ(part.GetNgCheckedCount(), mine.size() + (mine.contains("f4.wma") ? 2 : 0));
      taken << mine;
    }
    taken.sort();
    // Across all parts of one count, every file is taken exactly once.
    EXPECT_EQ(taken, names) << n;
  }
}

}  // namespace
