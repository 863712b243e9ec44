/*
 * Reads, writes and edits the output directory lists. Loading goes from file to TIniFile to
 * ListFileEntries, which unwraps the bracketed values into TListFileRec entries. Saving builds the
 * whole INI text in ListFileText and writes it with a byte-order mark. Duplicates are found
 * through DirectoryCompareKey, which gives the same key to relative, uncleaned or slash-less
 * spellings of one directory. The grid helpers convert between the stored list and the editor's
 * numbered rows, using the same duplicate test when rows are added.
 */
#include "config/directory_lists.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include "config/app_locations.h"
#include "config/ini_file.h"
#include "platform/paths.h"

namespace sonarvo {

namespace {

// A list of a thousand directories is some 100 KB; a file far larger is not a list and is
// not read into memory.
constexpr qint64 kMaxListFileSize = 16 * 1024 * 1024;

const QString kValueKey = QStringLiteral("Value");
const QString kActiveKey = QStringLiteral("Active");

bool HasLineBreak(const QString& s) {
  return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
}

// Pads the number to two digits: 5 gives "Item_05", while 123 gives "Item_123", never cut short.
QString SectionName(int number) {
  return QStringLiteral("Item_%1").arg(number, 2, 10, QLatin1Char('0'));
}

}  // namespace

// "/data/Music/" gives "/data/Music"; a text that strips to nothing but began with "/", such as
// "/.", gives "/".
QString StripDirectory(const QString& dir) {
  if (dir == QLatin1String("/")) return dir;  // the root stays a directory, not an empty text
  const QString s = ExcludeTrailingDotAndSlash(dir);
  return s.isEmpty() && dir.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : s;
}

QString DirectoryCompareKey(const QString& dir, bool bTrim, bool bIgnoreCase) {
  const QString t = bTrim ? dir.trimmed() : dir;
  if (t.isEmpty()) return QString();
  // A relative text is resolved against the current working directory before cleaning; e.g. with
  // the current directory "/home/u", "music/../Music" gives "/home/u/Music/".
  QString key = QDir::cleanPath(QDir::isAbsolutePath(t) ? t : QDir::current().absoluteFilePath(t));
  if (!key.endsWith(QLatin1Char('/'))) key += QLatin1Char('/');
  return bIgnoreCase ? key.toUpper() : key;
}

void LoadListFile(const QString& fileName, QList<TListFileRec>& arr, bool bStrip) {
  arr.clear();
  const QFileInfo fi(fileName);
  // A missing name, a non-file or a file over the size limit leaves the list empty, since arr was
  // already cleared.
  if (fileName.isEmpty() || !fi.isFile() || fi.size() > kMaxListFileSize) return;
  ListFileEntries(TIniFile(fileName), arr, bStrip);
}

void ListFileEntries(const TIniFile& ini, QList<TListFileRec>& arr, bool bStrip) {
  arr.clear();
  for (const QString& section : ini.ReadSections()) {
    if (section.trimmed().isEmpty()) continue;
    // Trimming happens before one "[" and one "]" are removed, so blanks inside the brackets
    // survive; "[ /x ]" keeps " /x ".
    QString value = ini.ReadString(section, kValueKey, QString()).trimmed();
    if (value.startsWith(QLatin1Char('['))) value.remove(0, 1);
    if (value.endsWith(QLatin1Char(']'))) value.chop(1);
    if (bStrip) value = StripDirectory(value);
    // Emptiness is tested after stripping, so a value of "[]" adds no entry.
    if (value.isEmpty()) continue;
    arr.append(TListFileRec{ini.ReadBool(section, kActiveKey, true), value});
  }
}

QString ListFileText(const QList<TListFileRec>& arr, bool bWriteEncodingLine, const QString& comment,
                     bool bStrip) {
  QStringList lines;
  // Comment lines follow in order; DIRECTORIES_LIST_COMMENT yields ";", ";List of directories" and
  // ";", because the comment's own line breaks start new lines.
  if (bWriteEncodingLine) lines << QStringLiteral(";Encoding: UTF-8");
  if (!comment.isEmpty()) {
    QString c = comment;
    c.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    c.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    lines << QLatin1Char(';') + c;
  }
  int number = 0;
  for (const TListFileRec& rec : arr) {
    const QString value = bStrip ? StripDirectory(rec.ItemValue) : rec.ItemValue;
    if (HasLineBreak(value)) continue;  // would break the file into foreign lines
    // The counter grows only for entries actually written, so a skipped entry leaves no gap in the
    // section numbers.
    lines << QLatin1Char('[') + SectionName(++number) + QLatin1Char(']');
    lines << kActiveKey + (rec.Active ? QStringLiteral("=1") : QStringLiteral("=0"));
    lines << kValueKey + QStringLiteral("=[") + value + QLatin1Char(']');
    lines << QString();
  }
  QString text = lines.join(QLatin1Char('\n'));
  // The text ends with a line break unless nothing at all was written.
  if (!lines.isEmpty()) text += QLatin1Char('\n');
  return text;
}

bool SaveListFile(const QString& fileName, const QList<TListFileRec>& arr, bool bWriteEncodingLine,
                  const QString& comment, bool bStrip) {
  if (fileName.isEmpty()) return false;
  TIniFile ini;
  ini.SetText(ListFileText(arr, bWriteEncodingLine, comment, bStrip));
  ini.SetBom(true);
  return ini.SaveAs(fileName);
}

// Walking from the end keeps the last occurrence: for A, B, A the result is B, A. The keys are
// trimmed, so all entries with empty or blank values share one key.
void RemoveDuplicateEntries(QList<TListFileRec>& arr, bool bIgnoreCase) {
  if (arr.size() > MAX_DEDUPLICATED_ENTRIES) return;
  // Walking from the end, an entry whose directory was already seen is an earlier duplicate.
  QSet<QString> seen;
  QList<bool> keep(arr.size(), false);
  for (qsizetype i = arr.size() - 1; i >= 0; --i) {
    const QString key = DirectoryCompareKey(arr[i].ItemValue, true, bIgnoreCase);
    if (seen.contains(key)) continue;
    seen.insert(key);
    keep[i] = true;
  }
  QList<TListFileRec> out;
  out.reserve(seen.size());
  for (qsizetype i = 0; i < arr.size(); ++i)
    if (keep[i]) out.append(arr[i]);
  arr = out;
}

void LoadListFiles(TAppParams& ap) {
  // Reads the user's file or the shared one, as UserOrSharedFile picks, but SaveListFiles always
  // writes ap.ListFile_Directories.
  LoadListFile(UserOrSharedFile(ap, ap.ListFile_Directories), ap.ArrListOutputDirectories, true);
  RemoveDuplicateEntries(ap.ArrListOutputDirectories, DIRECTORY_NAMES_IGNORE_CASE);
}

bool SaveListFiles(TAppParams& ap) {
  if (ap.ListFile_Directories.isEmpty()) return false;
  const QString dir = QFileInfo(ap.ListFile_Directories).absolutePath();
  // The return value of mkpath is not used; the isDir check below decides whether saving goes on.
  QDir().mkpath(dir);
  if (!QFileInfo(dir).isDir()) return false;
  RemoveDuplicateEntries(ap.ArrListOutputDirectories, DIRECTORY_NAMES_IGNORE_CASE);
  return SaveListFile(ap.ListFile_Directories, ap.ArrListOutputDirectories, true, DIRECTORIES_LIST_COMMENT,
                      true);
}

QStringList GetComboListItems(const QList<TListFileRec>& arr) {
  QStringList items;
  for (const TListFileRec& rec : arr)
    if (rec.Active) items << rec.ItemValue;
  return items;
}

void LoadGridData(TDirListRows& rows, const QList<TListFileRec>& arr, const QString& currentValue) {
  rows.clear();
  for (const TListFileRec& rec : arr)
    rows.append(TDirListRow{static_cast<int>(rows.size()) + 1, rec.Active, rec.ItemValue});
  if (currentValue.isEmpty()) return;
  QString current = currentValue;
  if (!current.endsWith(QLatin1Char('/'))) current += QLatin1Char('/');
  // The comparison here is case-sensitive and untrimmed, unlike RemoveDuplicateEntries.
  const QString key = DirectoryCompareKey(current, false, false);
  for (const TDirListRow& row : rows)
    if (DirectoryCompareKey(row.ItemValue, false, false) == key) return;
  rows.append(TDirListRow{static_cast<int>(rows.size()) + 1, true, current});
}

void SaveGridData(const TDirListRows& rows, QList<TListFileRec>& arr) {
  arr.clear();
  for (const TDirListRow& row : rows)
    if (!row.ItemValue.isEmpty()) arr.append(TListFileRec{row.Active, row.ItemValue});
}

bool AddDirectoryToList(TDirListRows& rows, const QString& dir) {
  const QString d = StripDirectory(dir);
  if (d.isEmpty()) return false;
  const QString key = DirectoryCompareKey(d, false, DIRECTORY_NAMES_IGNORE_CASE);
  for (const TDirListRow& row : rows)
    if (DirectoryCompareKey(row.ItemValue, false, DIRECTORY_NAMES_IGNORE_CASE) == key) return false;
  // The row stores the stripped text, while the duplicate test uses its key.
  rows.append(TDirListRow{static_cast<int>(rows.size()) + 1, true, d});
  return true;
}

bool AddDroppedDirectory(TDirListRows& rows, const QString& path) {
  return !path.isEmpty() && QFileInfo(path).isDir() && AddDirectoryToList(rows, path);
}

int AddNewRow(TDirListRows& rows) {
  rows.append(TDirListRow{static_cast<int>(rows.size()) + 1, true, QString()});
  return static_cast<int>(rows.size()) - 1;
}

// With 3 rows of which all 3 are selected, Remove and Unselect are on and Select all is off; with
// no rows, all three are off.
TDirListSelectionActions GetSelectionActions(int rowCount, int selectedCount) {
  TDirListSelectionActions a;
  a.bRemoveSelected = selectedCount > 0;
  a.bSelectAll = selectedCount < rowCount;
  a.bUnselectAll = rowCount > 0 && selectedCount > 0;
  return a;
}

}  // namespace sonarvo
