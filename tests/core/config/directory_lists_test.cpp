/*
 * Exercises the directory list files and the grid editor built on them. SaveListFile writes
 * numbered Item_NN sections, each with an Active flag and a bracketed Value. With the strip flag
 * set, LoadListFile and SaveListFile drop a trailing slash and a final '/.' on read and write.
 * RemoveDuplicateEntries, LoadGridData, SaveGridData and the row commands work on the same
 * records. LoadListFiles and SaveListFiles tie the list to the paths held in TAppParams.
 */
#include "config/directory_lists.h"

#include <gtest/gtest.h>

#include <QDir>

#include "config/ini_file.h"
#include "test_util.h"

using namespace sonarvo;

namespace {

using TList = QList<TListFileRec>;

// Collects only the path texts so a whole list compares in one assertion; Active flags are checked
// apart.
QStringList Values(const TList& arr) {
  QStringList out;
  for (const TListFileRec& r : arr) out << r.ItemValue;
  return out;
}

QStringList RowTexts(const TDirListRows& rows) {
  QStringList out;
  for (const TDirListRow& r : rows) out << r.ItemValue;
  return out;
}

TEST(DirectoryLists, ReadsHandWrittenFiles) {
  QTemporaryDir tmp;
  const QString path = tmp.path() + "/hand.dirlist";
  ASSERT_TRUE(test::WriteFile(path,
                              "; my list\n"
                              "[Music]\nValue=/data/Music/\n"
                              "[ ]\nValue=/blank/section/name\n"
                              "[off]\nActive=0\nValue=[ /lead and trail ]\n"
                              "[novalue]\nActive=1\n"
                              "[empty]\nValue=[]\n"
                              "[dot]\nActive=yes\nValue=  [/data/dot/.]  \n"
                              "[root]\nValue=[/]\n"
                              "[Music]\nValue=/second/of/same/name\n"));
  // The stale entry shows that loading replaces the list instead of appending to it.
  TList arr{{true, "stale"}};
  LoadListFile(path, arr, true);
  // Sections with no Value or an empty '[]' are dropped, as are the blank section name and the
  // repeated [Music]. Blanks outside the brackets are trimmed, those inside kept, and an
  // unbracketed value is accepted too.
  ASSERT_EQ(Values(arr), (QStringList{"/data/Music", " /lead and trail ", "/data/dot", "/"}));
  // The first section has no Active key and reads as active.
  EXPECT_TRUE(arr[0].Active);
  EXPECT_FALSE(arr[1].Active);
  EXPECT_TRUE(arr[2].Active);  // not a number: the default

  // Without strip the same file yields the raw values, trailing slash and '/.' included.
  LoadListFile(path, arr, false);
  EXPECT_EQ(Values(arr), (QStringList{"/data/Music/", " /lead and trail ", "/data/dot/.", "/"}));
}

TEST(DirectoryLists, WritesTheDocumentedLayoutAndReadsItBack) {
  QTemporaryDir tmp;
  const TList arr{{true, "/data/Music/"}, {false, " /lead blank"}, {true, "/Zürich Ångström/."}, {true, "/"}};
  const QString path = tmp.path() + "/directories.ini";
  // DIRECTORIES_LIST_COMMENT becomes the block of ';' lines after the BOM and encoding line, and
  // each item is followed by a blank line.
  ASSERT_TRUE(SaveListFile(path, arr, true, DIRECTORIES_LIST_COMMENT, true));
  // Strip applies on write as well: '/data/Music/' is saved as '[/data/Music]' and the '/.' of the
  // third value is gone, while the leading blank of ' /lead blank' stays inside the brackets.
  EXPECT_EQ(test::ReadFile(path),
            QByteArray("\xEF\xBB\xBF;Encoding: UTF-8\n;\n;List of directories\n;\n"
                       "[Item_01]\nActive=1\nValue=[/data/Music]\n\n"
                       "[Item_02]\nActive=0\nValue=[ /lead blank]\n\n") +
                QStringLiteral("[Item_03]\nActive=1\nValue=[/Zürich Ångström]\n\n").toUtf8() +
                "[Item_04]\nActive=1\nValue=[/]\n\n");
  TList back;
  LoadListFile(path, back, true);
  ASSERT_EQ(Values(back), (QStringList{"/data/Music", " /lead blank", QStringLiteral("/Zürich Ångström"), "/"}));
  EXPECT_EQ(back[1].Active, false);

  // A .dirlist has no comment lines; without strip the values stay as they are.
  ASSERT_TRUE(SaveListFile(path, {{true, "/x/"}}, true, QString(), false));
  EXPECT_EQ(test::ReadFile(path), "\xEF\xBB\xBF;Encoding: UTF-8\n[Item_01]\nActive=1\nValue=[/x/]\n\n");
}

TEST(DirectoryLists, SectionsArePaddedToTwoDigits) {
  TList arr;
  // 120 entries reach past 99, where the number needs a third digit.
  for (int i = 1; i <= 120; ++i) arr.append({true, QStringLiteral("/d/%1").arg(i)});
  TIniFile ini;
  ini.SetText(ListFileText(arr, true, QString(), true));
  const QStringList sections = ini.ReadSections();
  ASSERT_EQ(sections.size(), 120);
  EXPECT_EQ(sections[0], "Item_01");
  EXPECT_EQ(sections[8], "Item_09");
  EXPECT_EQ(sections[98], "Item_99");
  // Padding gives at least two digits, not a fixed width, so Item_100 follows Item_99.
  EXPECT_EQ(sections[99], "Item_100");
  EXPECT_EQ(sections[119], "Item_120");
  // Read through TIniFile the value keeps its brackets; only the list loader removes them.
  EXPECT_EQ(ini.ReadString("Item_100", "Value", ""), "[/d/100]");
}

TEST(DirectoryLists, LineBreaksCannotInjectEntries) {
  QTemporaryDir tmp;
  const QString path = tmp.path() + "/x.dirlist";
  // The first two values carry line breaks. The round trip loses both, so only '/c' returns and
  // the embedded '[Item_99]' never becomes a section.
  ASSERT_TRUE(SaveListFile(path, {{true, "/a\n[Item_99]\nValue=/evil"}, {true, "/b\r"}, {true, "/c"}}, true,
                           QString(), true));
  TList back;
  LoadListFile(path, back, true);
  EXPECT_EQ(Values(back), QStringList{"/c"});
}

TEST(DirectoryLists, RemoveDuplicateEntries) {
  const struct {
    const char* label;
    TList in;
    bool bIgnoreCase;
    QStringList out;
  } cases[] = {
      {"last occurrence survives", {{true, "/data/Music"}, {true, "/data/Music/"}, {true, "/out"}}, false,
       {"/data/Music/", "/out"}},
      {"letter case counts", {{true, "/data/Music"}, {true, "/data/music"}, {true, "/data/Music/"}}, false,
       {"/data/music", "/data/Music/"}},
      {"ignoring case", {{true, "/data/Music"}, {true, "/data/music"}, {true, "/out"}}, true,
       {"/data/music", "/out"}},
      {"blanks around and unclean paths", {{true, " /a/b "}, {true, "/a//b"}, {true, "/a/./b/"}, {true, "/a/c/../b"}},
       false, {"/a/c/../b"}},
      {"order kept", {{true, "/1"}, {true, "/2"}, {true, "/1"}, {true, "/3"}, {true, "/2"}}, false,
       {"/1", "/3", "/2"}},
      {"empty list", {}, false, {}},
  };
  // Paths compare after trimming and cleaning ('//', '/./', 'c/..' and a trailing '/' fold
  // together). Of each group of equal paths the last occurrence survives at its own place with its
  // original text: '/1,/2,/1,/3,/2' becomes '/1,/3,/2'.
  for (const auto& c : cases) {
    TList arr = c.in;
    RemoveDuplicateEntries(arr, c.bIgnoreCase);
    EXPECT_EQ(Values(arr), c.out) << c.label;
  }

  // The survivor keeps its own Active flag.
  TList flags{{true, "/m"}, {false, "/m/"}};
  RemoveDuplicateEntries(flags, false);
  ASSERT_EQ(flags.size(), 1);
  EXPECT_FALSE(flags[0].Active);

  // More than 1000 entries are left alone; exactly 1000 are de-duplicated.
  for (const int size : {1001, 1000}) {
    TList big;
    // i % 10 gives ten distinct paths over and over, so 1000 entries shrink to 10 while 1001 stay
    // untouched.
    for (int i = 0; i < size; ++i) big.append({true, QStringLiteral("/d/%1").arg(i % 10)});
    RemoveDuplicateEntries(big, false);
    EXPECT_EQ(big.size(), size == 1001 ? 1001 : 10);
  }
}

TEST(DirectoryLists, StartAndCloseOfTheProgram) {
  QTemporaryDir tmp;
  TAppParams ap;
  ap.DataDir = tmp.path() + "/portable/data";
  ap.ListFile_Directories = ap.DataDir + "/directories.ini";

  // A missing list file gives an empty list instead of an error.
  LoadListFiles(ap);  // no file yet
  EXPECT_TRUE(ap.ArrListOutputDirectories.isEmpty());

  ap.ArrListOutputDirectories = {{true, "/data/Music"}, {true, "/data/Music/"}, {false, "/out/."}};
  ASSERT_TRUE(SaveListFiles(ap));  // creates the data directory
  // Saving de-duplicates the list in memory too: the later '/data/Music/' replaces '/data/Music',
  // and the values keep their slashes until reloaded.
  EXPECT_EQ(Values(ap.ArrListOutputDirectories), (QStringList{"/data/Music/", "/out/."}));
  EXPECT_TRUE(test::ReadFile(ap.ListFile_Directories).startsWith("\xEF\xBB\xBF;Encoding: UTF-8\n;\n;List of directories\n;\n[Item_01]"));

  ap.ArrListOutputDirectories.clear();
  LoadListFiles(ap);
  // Reloading reads with strip, so '/out/.' returns as '/out'.
  EXPECT_EQ(Values(ap.ArrListOutputDirectories), (QStringList{"/data/Music", "/out"}));
  // Only active entries reach the combo list; '/out' is inactive.
  EXPECT_EQ(GetComboListItems(ap.ArrListOutputDirectories), QStringList{"/data/Music"});

  // A data directory that cannot be created: silent failure, nothing lost in memory.
  ASSERT_TRUE(test::WriteFile(tmp.path() + "/file", "x"));
  // A path below a regular file makes creating the data directory impossible.
  ap.ListFile_Directories = tmp.path() + "/file/data/directories.ini";
  EXPECT_FALSE(SaveListFiles(ap));
  EXPECT_EQ(ap.ArrListOutputDirectories.size(), 2);
  EXPECT_FALSE(SaveListFile(tmp.path(), ap.ArrListOutputDirectories, true, QString(), true));  // a directory
  // An empty path is refused as well.
  EXPECT_FALSE(SaveListFile(QString(), ap.ArrListOutputDirectories, true, QString(), true));
}

TEST(DirectoryLists, BadFilesReadQuietly) {
  QTemporaryDir tmp;
  QByteArray binary;
  // A fixed formula fills 65536 bytes, so the binary case is the same on every run.
  for (int i = 0; i < 65536; ++i) binary.append(static_cast<char>((i * 2654435761u) >> 24));
  QByteArray utf16("\xFF\xFE");
  const QString text = QStringLiteral("[Item_01]\r\nActive=0\r\nValue=[/Zürich]\r\n");
  utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  const struct {
    const char* label;
    QByteArray bytes;
    QStringList values;
  } cases[] = {
      {"binary", binary, {}},
      {"truncated", "\xEF\xBB\xBF;Encoding: UTF-8\n[Item_01]\nActive=1\nValue=[/a]\n\n[Item_02]\nActive=1\nVal", {"/a"}},
      {"truncated value", "[Item_01]\nValue=[/a b", {"/a b"}},
      {"no sections", "Value=/a\n", {}},
      {"utf-16", utf16, {QStringLiteral("/Zürich")}},
      {"empty", "", {}},
  };
  for (const auto& c : cases) {
    const QString path = tmp.path() + "/bad.dirlist";
    ASSERT_TRUE(test::WriteFile(path, c.bytes));
    TList arr;
    LoadListFile(path, arr, true);
    // For random bytes no exact list is expected, only that no entry comes back with an empty
    // value.
    if (QByteArray(c.label) == "binary") {
      for (const TListFileRec& r : arr) EXPECT_FALSE(r.ItemValue.isEmpty());
    } else {
      EXPECT_EQ(Values(arr), c.values) << c.label;
    }
  }
  TList arr{{true, "/kept?"}};
  // A missing file clears the list instead of keeping the old entries, and so does a directory.
  LoadListFile(tmp.path() + "/missing.dirlist", arr, true);
  EXPECT_TRUE(arr.isEmpty());
  LoadListFile(tmp.path(), arr, true);  // a directory
  EXPECT_TRUE(arr.isEmpty());
}

TEST(DirectoryListEditor, LoadGridDataAddsTheOutputBoxDirectory) {
  const TList list{{true, "/data/Music"}, {false, "/out"}};
  const struct {
    const char* current;
    QStringList rows;
  } cases[] = {
      {"", {"/data/Music", "/out"}},
      {"/data/Music", {"/data/Music", "/out"}},
      {"/data/Music/", {"/data/Music", "/out"}},
      {"/data//Music", {"/data/Music", "/out"}},
      {"/data/music", {"/data/Music", "/out", "/data/music/"}},
      {"/new", {"/data/Music", "/out", "/new/"}},
  };
  // The output box directory is added as an extra active row, with a trailing slash, only when no
  // list entry matches it after cleaning. The match counts letter case, so '/data/music' adds a
  // row while '/data//Music' does not, and an empty text adds none.
  for (const auto& c : cases) {
    // The stale row with No 7 shows that loading replaces the rows and renumbers them from 1.
    TDirListRows rows{{7, true, "old row"}};
    LoadGridData(rows, list, QString::fromUtf8(c.current));
    EXPECT_EQ(RowTexts(rows), c.rows) << c.current;
    for (int i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].No, i + 1);
    EXPECT_FALSE(rows[1].Active);
    EXPECT_TRUE(rows.last().Active || rows.size() == 2);
  }

  // OK after the editor: the extra row of another letter case stays a directory of its own.
  TDirListRows rows;
  LoadGridData(rows, list, "/data/music");
  TList arr;
  SaveGridData(rows, arr);
  RemoveDuplicateEntries(arr, DIRECTORY_NAMES_IGNORE_CASE);
  // This holds only while DIRECTORY_NAMES_IGNORE_CASE is false, since ignoring case would merge
  // '/data/Music' into the later '/data/music/'.
  EXPECT_EQ(Values(arr), (QStringList{"/data/Music", "/out", "/data/music/"}));
}

TEST(DirectoryListEditor, RowsAndCommands) {
  QTemporaryDir tmp;
  TDirListRows rows;
  // Paths are cleaned and compared with letter case counting: '/data/Music/.' is stored as
  // '/data/Music', so its slash and double-slash forms are refused, while '/data/music' and '/'
  // are new.
  EXPECT_TRUE(AddDirectoryToList(rows, "/data/Music/."));
  EXPECT_FALSE(AddDirectoryToList(rows, "/data/Music/"));
  EXPECT_FALSE(AddDirectoryToList(rows, "/data//Music"));
  EXPECT_TRUE(AddDirectoryToList(rows, "/data/music"));
  // An empty path is refused.
  EXPECT_FALSE(AddDirectoryToList(rows, ""));
  EXPECT_TRUE(AddDirectoryToList(rows, "/"));
  // AddNewRow appends an empty row and returns its index, here 3 after three rows.
  EXPECT_EQ(AddNewRow(rows), 3);
  rows[3].Active = true;
  ASSERT_TRUE(test::WriteFile(tmp.path() + "/a file", "x"));
  // Only an existing directory not yet listed is accepted; its form with a trailing '/' counts as
  // already listed.
  EXPECT_TRUE(AddDroppedDirectory(rows, tmp.path()));
  EXPECT_FALSE(AddDroppedDirectory(rows, tmp.path() + "/a file"));
  EXPECT_FALSE(AddDroppedDirectory(rows, tmp.path() + "/missing"));
  EXPECT_FALSE(AddDroppedDirectory(rows, tmp.path() + "/"));  // already there
  EXPECT_EQ(RowTexts(rows), (QStringList{"/data/Music", "/data/music", "/", "", tmp.path()}));
  for (int i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].No, i + 1);

  rows[1].Active = false;
  TList arr;
  SaveGridData(rows, arr);  // the empty row is left out
  EXPECT_EQ(Values(arr), (QStringList{"/data/Music", "/data/music", "/", tmp.path()}));
  EXPECT_FALSE(arr[1].Active);

  const struct {
    int rows, selected;
    bool remove, selectAll, unselectAll;
  } states[] = {{0, 0, false, false, false}, {3, 0, false, true, false}, {3, 1, true, true, true},
                {3, 3, true, false, true}};
  // Removing needs a selected row, select-all needs an unselected one, and unselect-all needs a
  // selected one, so with no rows all three are off.
  for (const auto& s : states) {
    const TDirListSelectionActions a = GetSelectionActions(s.rows, s.selected);
    EXPECT_EQ(a.bRemoveSelected, s.remove) << s.rows << "/" << s.selected;
    EXPECT_EQ(a.bSelectAll, s.selectAll) << s.rows << "/" << s.selected;
    EXPECT_EQ(a.bUnselectAll, s.unselectAll) << s.rows << "/" << s.selected;
  }
}

}  // namespace
