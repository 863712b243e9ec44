#pragma once
// Output directory lists: "directories.ini" in the data directory and ".dirlist" files, both
// INI text (UTF-8 with a byte-order mark):
//
//   ;Encoding: UTF-8
//   [Item_01]
//   Active=1
//   Value=[/data/Music]
//
// Section names are not interpreted when reading; the brackets around a value keep its
// leading and trailing blanks. Also the list editor's rules, over a plain row model.
#include <QList>
#include <QString>
#include <QStringList>

#include "config/app_params.h"

namespace sonarvo {

inline const QString DIRLIST_FILE_EXT = QStringLiteral(".dirlist");
// The comment written after ";" in "directories.ini": three comment lines in all.
inline const QString DIRECTORIES_LIST_COMMENT = QStringLiteral("\n;List of directories\n;");
// Linux file names are case-sensitive: two directories differing in letter case are two.
constexpr bool DIRECTORY_NAMES_IGNORE_CASE = false;
// De-duplication leaves longer lists alone.
constexpr int MAX_DEDUPLICATED_ENTRIES = 1000;

// One trailing "." and then one trailing "/" removed; "/" itself stays "/".
QString StripDirectory(const QString& dir);

// The text two directories are compared by: the cleaned absolute path with a trailing "/"
// (trimmed first when bTrim; upper-cased when bIgnoreCase). Empty for an empty text.
QString DirectoryCompareKey(const QString& dir, bool bTrim, bool bIgnoreCase);

// Replaces arr by the entries of the file (missing or unreadable file: empty list). Entries
// without a value are skipped; "Active" defaults to true.
void LoadListFile(const QString& fileName, QList<TListFileRec>& arr, bool bStrip);
class TIniFile;
// LoadListFile on the text of a list file already read.
void ListFileEntries(const TIniFile& ini, QList<TListFileRec>& arr, bool bStrip);
// Writes the whole list; false when the file cannot be written. Entries whose directory holds
// a line break cannot be stored in an INI line and are left out.
bool SaveListFile(const QString& fileName, const QList<TListFileRec>& arr, bool bWriteEncodingLine,
                  const QString& comment, bool bStrip);
// The list text SaveListFile writes (without the byte-order mark).
QString ListFileText(const QList<TListFileRec>& arr, bool bWriteEncodingLine, const QString& comment,
                     bool bStrip);

// Keeps the last occurrence of each directory, with its own Active flag, in list order.
// Lists of more than MAX_DEDUPLICATED_ENTRIES entries are left unchanged.
void RemoveDuplicateEntries(QList<TListFileRec>& arr, bool bIgnoreCase);

// Start and close of the main window: the list of ap.ListFile_Directories into and out of
// ap.ArrListOutputDirectories. Saving creates the data directory; failures are silent.
void LoadListFiles(TAppParams& ap);
bool SaveListFiles(TAppParams& ap);

// The drop-down items of the output directory box: the active entries' directories.
QStringList GetComboListItems(const QList<TListFileRec>& arr);

// The list editor's grid.
struct TDirListRow {
  int No = 0;  // the row count when the row was added
  bool Active = true;
  QString ItemValue;
};
using TDirListRows = QList<TDirListRow>;

// Fills the rows from the list; a non-empty current value of the output box gets a trailing
// "/" and is added as one more active row unless a row already names that directory.
void LoadGridData(TDirListRows& rows, const QList<TListFileRec>& arr, const QString& currentValue);
// The list from the rows in grid order, rows with empty text left out.
void SaveGridData(const TDirListRows& rows, QList<TListFileRec>& arr);
// Appends an active row for the directory unless a row already names it; false then.
bool AddDirectoryToList(TDirListRows& rows, const QString& dir);
// A folder dropped on the editor: added only when it is an existing directory.
bool AddDroppedDirectory(TDirListRows& rows, const QString& path);
// "Add new row": an empty active row at the end; returns its index.
int AddNewRow(TDirListRows& rows);

// Enabled state of the editor's selection commands.
struct TDirListSelectionActions {
  bool bRemoveSelected = false;
  bool bSelectAll = false;
  bool bUnselectAll = false;
};
TDirListSelectionActions GetSelectionActions(int rowCount, int selectedCount);

}  // namespace sonarvo
