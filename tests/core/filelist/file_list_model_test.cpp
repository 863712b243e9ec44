#include "filelist/file_list_model.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <set>

#include "test_util.h"

#include "filelist/column_actions.h"
#include "filelist/file_icons.h"

using namespace sonarvo;

namespace {

int AddFileRow(TFileListModel& m, const QString& dir, const QString& name, bool checked = true) {
  const int r = m.AppendRow();
  m.SetValue(r, colDirectory, dir);
  m.SetValue(r, colFileName, name);
  m.SetValue(r, colFullFileName, dir + QLatin1Char('/') + name);
  m.SetValue(r, colNo, m.RowCount());
  m.SetChecked(r, checked);
  return r;
}

int AddChapterRow(TFileListModel& m, const QString& dir, const QString& name, int chapterNo) {
  const int r = AddFileRow(m, dir, QString(8, QLatin1Char(' ')) + name);
  m.SetValue(r, colFileType, ROW_KIND_CHAPTER);
  m.SetValue(r, colChapterNo, chapterNo);
  return r;
}

TEST(FileListModel, DefaultsOfANewRow) {
  TFileListModel m;
  const int r = m.AppendRow();
  EXPECT_EQ(m.Value(r, colIcon).toInt(), -1);
  EXPECT_EQ(m.Value(r, colChapterStart).toInt(), -1);
  EXPECT_EQ(m.Value(r, colChapterNo).toInt(), -1);
  EXPECT_EQ(m.Value(r, colFileType).toInt(), ROW_KIND_FILE);
  EXPECT_EQ(m.Value(r, colSize).toInt(), 0);
  EXPECT_FALSE(m.IsChecked(r));
  EXPECT_EQ(m.GetNgBaseDirectory(r), "");
  EXPECT_EQ(m.columnCount(), 33);
}

TEST(FileListModel, RowQueries) {
  TFileListModel m;
  AddFileRow(m, "/music", "Song.wma");
  AddChapterRow(m, "/books", "book.m4b", 1);  // a file present only through its chapter rows
  AddFileRow(m, "", "root.wma");              // a file in "/": its directory is the empty text
  EXPECT_EQ(m.GetNgFullFileName(0), "/music/Song.wma");
  EXPECT_EQ(m.GetNgFullFileName(1), "/books/book.m4b");
  EXPECT_EQ(m.GetNgFullFileName(2), "/root.wma");
  EXPECT_EQ(m.GetNgFullFileName(3), "");
  EXPECT_EQ(m.GetNgDirectory(-1), "");
  EXPECT_TRUE(m.IsChapterRow(1));
  EXPECT_FALSE(m.IsChapterRow(0));
  EXPECT_FALSE(m.IsChapterRow(7));

  EXPECT_TRUE(m.IsFileOnList("/music/Song.wma"));
  EXPECT_TRUE(m.IsFileOnList("/music//./Song.wma"));  // compared as cleaned paths
  EXPECT_FALSE(m.IsFileOnList("/music/song.wma"));     // another file on a case-sensitive system
  EXPECT_TRUE(m.IsFileOnList("/books/book.m4b"));
  EXPECT_TRUE(m.IsFileOnList("/root.wma"));

  m.SetValue(0, colFileName, "Renamed.wma");
  EXPECT_FALSE(m.IsFileOnList("/music/Song.wma"));
  EXPECT_TRUE(m.IsFileOnList("/music/Renamed.wma"));
}

TEST(FileListModel, RemoveChecked) {
  TFileListModel m;
  for (int i = 1; i <= 5; ++i) AddFileRow(m, "/d", QStringLiteral("%1.wma").arg(i), i == 2 || i == 4);
  m.RemoveChecked();
  ASSERT_EQ(m.RowCount(), 3);
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(m.Value(r, colFileName).toString(), QStringLiteral("%1.wma").arg(2 * r + 1));
    EXPECT_EQ(m.CellText(r, colNo), QString::number(r + 1));
  }
  EXPECT_FALSE(m.IsFileOnList("/d/2.wma"));
  m.CheckAll();
  m.RemoveChecked();
  EXPECT_EQ(m.RowCount(), 0);
  EXPECT_FALSE(m.IsFileOnList("/d/1.wma"));
}

TEST(FileListModel, CheckCommandsAndGridInfo) {
  TFileListModel m;
  for (int i = 0; i < 4; ++i) AddFileRow(m, "/d", QStringLiteral("%1.wma").arg(i), i % 2 == 0);
  EXPECT_EQ(m.GetNgCheckedCount(), 2);
  EXPECT_EQ(m.GetGridInfo({0, 1, 9}), (TGridInfo{4, 2, 2, 2, 1, 1}));
  m.InvertSelection();
  EXPECT_FALSE(m.IsChecked(0));
  EXPECT_TRUE(m.IsChecked(1));
  m.UncheckAll();
  EXPECT_EQ(m.GetNgCheckedCount(), 0);
  m.CheckSelected({2, 3});
  EXPECT_EQ(m.GetNgCheckedCount(), 2);
  m.UncheckSelected({3});
  EXPECT_EQ(m.GetGridInfo({}), (TGridInfo{4, 1, 3, 0, 0, 0}));
  m.ClearFileList();
  EXPECT_EQ(m.GetGridInfo({0}), TGridInfo{});
}

TEST(FileListModel, CellTexts) {
  TFileListModel m;
  const int r = AddFileRow(m, "/d", "a.wma");
  const struct {
    TFileListColumn col;
    QVariant value;
    const char* text;
  } cases[] = {
      {colSize, qint64(-1), ""},
      {colSize, qint64(1536), "1.50 KB"},
      {colDuration, 3723500.0, "01:02:04"},
      {colDuration, 0.0, ""},
      {colChapterStart, 0, "00:00:00"},
      {colChapterStart, -1, ""},
      {colChapterNo, -1, ""},
      {colAudioSampling, 44100, "44 100"},
      {colAudioBitrate, 0, ""},
      {colMenu, 1, "Yes"},
      {colMenu, 0, ""},
      {colAudioStreamSize, QStringLiteral("n/a"), "n/a"},  // a value that does not read back
      {colStatus, QStringLiteral("Ready"), "Ready"},
      {colFileType, 1, ""},
  };
  for (const auto& c : cases) {
    m.SetValue(r, c.col, c.value);
    EXPECT_EQ(m.CellText(r, c.col), QString::fromUtf8(c.text)) << ColumnDef(c.col).Name;
  }
  m.SetYesText("Tak");
  m.SetValue(r, colMenu, 1);
  EXPECT_EQ(m.data(m.index(r, colMenu)).toString(), "Tak");
  EXPECT_EQ(m.data(m.index(r, colActive), Qt::CheckStateRole).toInt(), Qt::Checked);
}

TEST(FileListModel, FooterSumsCheckedRowsOnly) {
  QLocale::setDefault(QLocale::c());
  TFileListModel m;
  const struct {
    qint64 size;
    double duration;
    int bitrate;
    bool checked;
  } rows[] = {{-1, 1000, 128, true}, {2049, 500, 0, true}, {4096, 600, 192, true}, {1 << 20, 99999, 320, false}};
  for (const auto& x : rows) {
    const int r = AddFileRow(m, "/d", QStringLiteral("%1.wma").arg(m.RowCount()), x.checked);
    m.SetValue(r, colSize, x.size);
    m.SetValue(r, colDuration, x.duration);
    m.SetValue(r, colAudioBitrate, x.bitrate);
  }
  m.CalcFooter();
  EXPECT_EQ(m.Footer(colNo), "4");
  EXPECT_EQ(m.Footer(colActive), "3");
  EXPECT_EQ(m.Footer(colSize), "6.00 KB");  // -1 + 2049 + 4096
  EXPECT_EQ(m.Footer(colDuration), "00:00:02");
  EXPECT_EQ(m.Footer(colAudioBitrate), "AVG  160.00");
  EXPECT_EQ(m.Footer(colAudioStreamSize), "");
  m.ClearFileList();
  m.CalcFooter();
  EXPECT_EQ(m.Footer(colNo), "");

  // Thirty-hour files: each row and a total far past 596 hours (32 bits of milliseconds).
  for (int i = 0; i < 30; ++i) m.SetValue(AddFileRow(m, "/d", QStringLiteral("%1.wav").arg(i), true), colDuration, 108000000.0);
  m.CalcFooter();
  EXPECT_EQ(m.data(m.index(0, colDuration)).toString(), "30:00:00");
  EXPECT_EQ(m.Footer(colDuration), "900:00:00");
}

TEST(FileListModel, SortsByColumnKindAndKeepsNumbers) {
  TFileListModel m;
  const struct {
    const char* name;
    int bitrate;
    bool checked;
  } rows[] = {{"b.wma", 96, true}, {"A.wma", 1000, false}, {"c.wma", 128, true}};
  for (const auto& x : rows) {
    const int r = AddFileRow(m, "/d", x.name, x.checked);
    m.SetValue(r, colAudioBitrate, x.bitrate);
  }
  m.sort(colAudioBitrate);  // numeric: 96 < 128 < 1000, not as text
  EXPECT_EQ(m.Value(2, colFileName).toString(), "A.wma");
  m.sort(colFileName, Qt::DescendingOrder);
  EXPECT_EQ(m.Value(0, colFileName).toString(), "c.wma");
  EXPECT_EQ(m.Value(2, colFileName).toString(), "A.wma");
  m.sort(colActive);
  EXPECT_EQ(m.Value(0, colFileName).toString(), "A.wma");
  EXPECT_EQ(m.Value(0, colNo).toInt(), 2);  // sorting keeps the old numbers
  EXPECT_TRUE(m.moveRows({}, 0, 1, {}, 3));
  EXPECT_EQ(m.Value(2, colFileName).toString(), "A.wma");
}

TEST(FileListModel, DraggedRowsMoveWithTheirDataAndNumbers) {
  TFileListModel m;
  for (const char* name : {"a.wma", "b.wma", "c.wma", "d.wma", "e.wma"}) AddFileRow(m, "/d", name, name[0] != 'c');
  const auto names = [&m] {
    QStringList out;
    for (int r = 0; r < m.RowCount(); ++r) out << m.Value(r, colFileName).toString().left(1);
    return out.join(QString());
  };
  const struct {
    QList<int> rows;
    int destination;
    const char* expected;
    bool moved;
  } cases[] = {
      {{0}, 3, "bcade", true},        // down: before the row that stood at 3
      {{4}, 0, "eabcd", true},        // up, to the top
      {{1, 3}, 5, "acebd", true},     // two rows, apart, to the end, in their order
      {{3, 1, 1}, 0, "bdace", true},  // any order, duplicates ignored
      {{2}, 2, "abcde", false},       // onto itself
      {{2}, 3, "abcde", false},       // just after itself
      {{7, -1}, 0, "abcde", false},   // invalid rows
  };
  for (const auto& c : cases) {
    m.sort(colNo);
    EXPECT_EQ(m.MoveRowsTo(c.rows, c.destination), c.moved) << c.expected;
    EXPECT_EQ(names(), QString::fromLatin1(c.expected));
  }
  m.sort(colNo);
  m.MoveRowsTo({2}, 0);
  EXPECT_EQ(m.Value(0, colNo).toInt(), 3);  // the number goes with the row
  EXPECT_FALSE(m.IsChecked(0));
  EXPECT_EQ(m.GetNgFullFileName(0), "/d/c.wma");
  EXPECT_TRUE(m.IsFileOnList("/d/c.wma"));
}

TEST(FileIcons, CachePerExtension) {
  int queries = 0;
  QList<QVariant> images;
  TFileIcons icons([&](const QVariant& icon) { images << icon; return static_cast<int>(images.size()) - 1; },
                   [&](const QString& file) -> QVariant {
                     ++queries;
                     return file.endsWith(QLatin1String(".bad")) ? QVariant() : QVariant(file);
                   });
  EXPECT_EQ(icons.AddIcon("chapter", QStringLiteral("chapter-icon")), 0);
  EXPECT_EQ(icons.AddIcon(".Chapter", QStringLiteral("other")), 0);  // an existing entry wins
  EXPECT_EQ(icons.AddIcon("wma", QVariant()), -1);
  EXPECT_EQ(icons.GetFileIconIndex("/a/x.chapter"), 0);
  EXPECT_EQ(queries, 0);
  EXPECT_EQ(icons.GetFileIconIndex("/a/song.wma"), 1);
  EXPECT_EQ(icons.GetFileIconIndex("/b/OTHER.WMA"), 1);
  EXPECT_EQ(queries, 1);
  EXPECT_EQ(icons.GetFileIconIndex("/a/x.bad"), -1);
  EXPECT_EQ(icons.GetFileIconIndex("/a/y.bad"), -1);
  EXPECT_EQ(queries, 2);
  EXPECT_EQ(icons.AddIcon("wma", QStringLiteral("late")), 1);
  EXPECT_EQ(TFileIcons::ExtensionKey(" wma "), ".WMA");
}

TEST(ColumnActions, MenusCoverEveryVisibilityCommandOnce) {
  std::set<int> fromActions, fromMenus;
  for (const TColumnVisibleAction& a : ColumnVisibleActions()) fromActions.insert(a.Column);
  int items = 0;
  for (const auto& group : ColumnMenuGroups())
    for (TFileListColumn c : group) {
      fromMenus.insert(c);
      ++items;
      ASSERT_NE(FindColumnVisibleAction(c), nullptr);
    }
  EXPECT_EQ(ColumnVisibleActions().size(), 29);
  EXPECT_EQ(items, 29);
  EXPECT_EQ(fromActions, fromMenus);
  for (int c : {colActive, colStatusInt, colFileType, colBaseDir}) EXPECT_EQ(fromActions.count(c), 0u);
  EXPECT_EQ(ColumnDef(colStatusInt).Tag, COLUMN_TAG_INTERNAL);
  EXPECT_EQ(ColumnDef(colFileType).Tag, COLUMN_TAG_INTERNAL);
  EXPECT_EQ(ColumnDef(colBaseDir).Tag, COLUMN_TAG_INTERNAL);
}

}  // namespace
