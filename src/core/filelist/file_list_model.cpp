/*
 * Table model for the file list: each row is a fixed array of QVariant cells, one per
 * TFileListColumn, and display text is built on demand from each column's render kind. Next to the
 * rows it keeps a count per cleaned full path (directory plus file name, chapter indent removed),
 * so IsFileOnList answers without scanning; AppendRow, SetValue, RemoveChecked and ClearFileList
 * keep that count in step with the rows. Sorting and programmatic moves build a permutation and
 * apply it through Reorder, which also remaps persistent indexes. Footer totals are computed only
 * when CalcFooter is called.
 */
#include "filelist/file_list_model.h"

#include <QDir>
#include <QLocale>
#include <algorithm>

#include "media/video_file_info.h"
#include "media/number_text.h"

namespace sonarvo {

namespace {

// An integer is taken first. A value that fails as an integer but parses as a double, such as the
// string "1234.5", is rounded with RoundHalfEven. On false, out is left unchanged and CellText
// shows the raw string instead.
bool ReadInt64(const QVariant& v, int64_t& out) {
  bool ok = false;
  const qlonglong n = v.toLongLong(&ok);
  if (ok) {
    out = n;
    return true;
  }
  const double d = v.toDouble(&ok);
  if (ok) out = RoundHalfEven(d);
  return ok;
}

bool ReadDouble(const QVariant& v, double& out) {
  bool ok = false;
  out = v.toDouble(&ok);
  return ok;
}

// QDir::cleanPath merges "/a//b" and "/a/./b" into "/a/b", so differently written paths share one
// count key.
QString CleanPath(const QString& path) { return path.isEmpty() ? path : QDir::cleanPath(path); }

}  // namespace

// Captions start as the table's English defaults; SetCaption replaces them one by one.
TFileListModel::TFileListModel(QObject* parent) : QAbstractTableModel(parent) {
  for (const TFileListColumnDef& def : FileListColumns())
    FCaptions[static_cast<size_t>(def.Column)] = QString::fromUtf8(def.Caption);
}

// colActive starts false, numeric columns 0 and text columns empty. colIcon, colChapterNo and both
// chapter times are then set to -1, which their renders show as blank. For the chapter times this
// matters, because 0 is a real time there and would be shown.
TFileListModel::TRow TFileListModel::DefaultRow() {
  TRow row;
  for (const TFileListColumnDef& def : FileListColumns()) {
    QVariant v;
    if (def.Column == colActive)
      v = false;
    else if (def.bNumeric)
      v = 0;
    else
      v = QString();
    row[static_cast<size_t>(def.Column)] = v;
  }
  row[colIcon] = -1;
  row[colChapterStart] = -1;
  row[colChapterEnd] = -1;
  row[colChapterNo] = -1;
  return row;
}

QString TFileListModel::FullFileNameOf(const TRow& row) {
  const QString dir = row[colDirectory].toString();
  // Only a chapter row's indent is decoration: blanks at either end of a file name are part of it.
  QString name = row[colFileName].toString();
  const QString indent(CHAPTER_INDENT, QLatin1Char(' '));
  // Stripping the indent makes a chapter row resolve to the same path as its file row, so that
  // path is counted once per row.
  if (row[colFileType].toInt() == ROW_KIND_CHAPTER && name.startsWith(indent)) name.remove(0, CHAPTER_INDENT);
  // A directory already ending in a slash gets no second one: "/" plus "song.wma" gives
  // "/song.wma".
  if (dir.endsWith(QLatin1Char('/'))) return dir + name;
  return dir + QLatin1Char('/') + name;
}

// Counts, not flags: a file row and its chapter rows share one path, so removing one of them must
// not make the file look unlisted. FNameCount[key] creates a missing key at 0, and any key that
// falls to 0 or below is removed.
void TFileListModel::CountName(const TRow& row, int delta) {
  const QString key = CleanPath(FullFileNameOf(row));
  int& n = FNameCount[key];
  n += delta;
  if (n <= 0) FNameCount.remove(key);
}

// The model is flat: only the invisible root has rows and columns, so any valid parent gets 0.
int TFileListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : RowCount(); }

int TFileListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : FILE_LIST_COLUMN_COUNT;
}

QVariant TFileListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || !IsValidRowIndex(index.row())) return QVariant();
  const int row = index.row(), col = index.column();
  // DisplayRole gives the formatted text from CellText, while EditRole gives the stored value
  // unformatted.
  switch (role) {
    case Qt::DisplayRole:
      return CellText(row, col);
    case Qt::EditRole:
      return Value(row, col);
    case Qt::CheckStateRole:
      if (col == colActive) return IsChecked(row) ? Qt::Checked : Qt::Unchecked;
      return QVariant();
    case Qt::TextAlignmentRole:
      // Numeric columns are right-aligned, so grouped digits line up.
      if (ColumnDef(col).bNumeric) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
      return QVariant();
    default:
      return QVariant();
  }
}

bool TFileListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || !IsValidRowIndex(index.row())) return false;
  // A check-box click arrives as CheckStateRole with Qt::Checked or Qt::Unchecked; any other state
  // counts as unchecked.
  if (role == Qt::CheckStateRole && index.column() == colActive) {
    SetChecked(index.row(), value.toInt() == Qt::Checked);
    return true;
  }
  if (role == Qt::EditRole) {
    // Edits go through SetValue, so writes to the name cells keep FNameCount right.
    SetValue(index.row(), index.column(), value);
    return true;
  }
  return false;
}

QVariant TFileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= FILE_LIST_COLUMN_COUNT) return QVariant();
  if (role == Qt::DisplayRole) return FCaptions[static_cast<size_t>(section)];
  return QVariant();
}

Qt::ItemFlags TFileListModel::flags(const QModelIndex& index) const {
  // The invalid index stands for the area outside the rows, so drops are accepted there. Cells
  // never get ItemIsEditable, so nothing is edited in place.
  if (!index.isValid()) return Qt::ItemIsDropEnabled;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
  if (index.column() == colActive) f |= Qt::ItemIsUserCheckable;
  return f;
}

int TFileListModel::AppendRow() {
  const int row = RowCount();
  beginInsertRows(QModelIndex(), row, row);
  FRows.append(DefaultRow());
  // A fresh row has an empty directory and name, so FullFileNameOf counts it under "/" until
  // SetValue writes the real name parts.
  CountName(FRows.last(), +1);
  endInsertRows();
  return row;
}

QVariant TFileListModel::Value(int row, int column) const {
  if (!IsValidRowIndex(row) || column < 0 || column >= FILE_LIST_COLUMN_COUNT) return QVariant();
  return FRows[row][static_cast<size_t>(column)];
}

void TFileListModel::SetValue(int row, int column, const QVariant& value) {
  if (!IsValidRowIndex(row) || column < 0 || column >= FILE_LIST_COLUMN_COUNT) return;
  // These three cells make up the name key. The old key is uncounted before the write and the new
  // one counted after; for example, changing colFileName from "a.wma" to "b.wma" in /x moves one
  // count from /x/a.wma to /x/b.wma.
  const bool bNamePart = column == colDirectory || column == colFileName || column == colFileType;
  if (bNamePart) CountName(FRows[row], -1);
  FRows[row][static_cast<size_t>(column)] = value;
  if (bNamePart) CountName(FRows[row], +1);
  const QModelIndex i = index(row, column);
  Q_EMIT dataChanged(i, i);
}

bool TFileListModel::IsChecked(int row) const { return IsValidRowIndex(row) && FRows[row][colActive].toBool(); }

void TFileListModel::SetChecked(int row, bool bChecked) { SetValue(row, colActive, bChecked); }

QString TFileListModel::CellText(int row, int column) const {
  if (!IsValidRowIndex(row) || column < 0 || column >= FILE_LIST_COLUMN_COUNT) return QString();
  const QVariant& v = FRows[row][static_cast<size_t>(column)];
  const TColumnRender render = ColumnDef(column).Render;
  int64_t n = 0;
  double d = 0;
  switch (render) {
    case crText:
      return v.toString();
    case crCheck:
    case crIcon:
    case crInternal:
      return QString();
    case crIntGrouped:
      // A cell that cannot be read as a number falls back to its stored text, so a string in a
      // numeric column still shows.
      if (!ReadInt64(v, n)) return v.toString();
      // Only colNo shows 0; in other grouped columns 0 and negatives are blank, so a colChapterNo
      // of -1 shows nothing.
      if (column != colNo && n <= 0) return QString();
      return IntToStrEx(n, QLatin1Char(' '));
    case crSize:
      if (!ReadInt64(v, n)) return v.toString();
      return n > 0 ? FileSizeToStr(n) : QString();
    case crDuration:
      if (!ReadDouble(v, d)) return v.toString();
      if (d <= 0) return QString();
      // The duration is read as a double and rounded with RoundHalfEven before formatting, so
      // fractional milliseconds are allowed in the cell.
      return MsToTimeStr(RoundHalfEven(d), true);
    case crYes:
      if (!ReadInt64(v, n)) return v.toString();
      return n > 0 ? FYesText : QString();
    case crChapterTime:
      if (!ReadInt64(v, n)) return v.toString();
      // A chapter starting at 0 shows its time; only negatives, such as the -1 default, are blank.
      return n >= 0 ? MsToTimeStr(n, true) : QString();
  }
  return QString();
}

bool TFileListModel::IsChapterRow(int row) const {
  return IsValidRowIndex(row) && FRows[row][colFileType].toInt() == ROW_KIND_CHAPTER;
}

QString TFileListModel::GetNgDirectory(int row) const {
  return IsValidRowIndex(row) ? FRows[row][colDirectory].toString() : QString();
}

QString TFileListModel::GetNgFullFileName(int row) const {
  return IsValidRowIndex(row) ? FullFileNameOf(FRows[row]) : QString();
}

QString TFileListModel::GetNgBaseDirectory(int row) const {
  return IsValidRowIndex(row) ? FRows[row][colBaseDir].toString() : QString();
}

bool TFileListModel::IsFileOnList(const QString& fileName) const {
  // Linux file systems are case-sensitive: /a/Song.wma and /a/song.wma are two files.
  return FNameCount.contains(CleanPath(fileName));
}

int TFileListModel::GetNgCheckedCount() const {
  return static_cast<int>(std::count_if(FRows.begin(), FRows.end(), [](const TRow& r) { return r[colActive].toBool(); }));
}

TGridInfo TFileListModel::GetGridInfo(const QList<int>& selectedRows) const {
  TGridInfo gi;
  gi.RowCount = RowCount();
  // Selection is first marked per row, so duplicates in selectedRows count once and out-of-range
  // entries are ignored.
  QList<bool> selected(RowCount(), false);
  for (int r : selectedRows)
    if (IsValidRowIndex(r)) selected[r] = true;
  for (int r = 0; r < RowCount(); ++r) {
    const bool checked = IsChecked(r);
    (checked ? gi.CheckedCount : gi.UncheckedCount)++;
    if (selected[r]) {
      gi.SelectedCount++;
      (checked ? gi.SelectedCheckedCount : gi.SelectedUncheckedCount)++;
    }
  }
  return gi;
}

void TFileListModel::RenumNg() {
  // colNo is the 1-based position. RemoveChecked calls this, but sort, Reorder, MoveRowsTo and
  // moveRows do not, so after them the numbers travel with their rows.
  for (int r = 0; r < RowCount(); ++r) FRows[r][colNo] = r + 1;
  if (RowCount() > 0) Q_EMIT dataChanged(index(0, colNo), index(RowCount() - 1, colNo));
}

void TFileListModel::ClearFooter() {
  for (TFileListColumn c : {colNo, colActive, colSize, colDuration, colAudioStreamSize, colAudioBitrate})
    FFooter[c].clear();
}

void TFileListModel::CalcFooter() {
  ClearFooter();
  if (RowCount() > 0) {
    FFooter[colNo] = IntToStrEx(RowCount(), QLatin1Char(' '));
    FFooter[colActive] = IntToStrEx(GetNgCheckedCount(), QLatin1Char(' '));
    double size = 0, duration = 0, streamSize = 0, bitrateSum = 0;
    int bitrateCount = 0;
    for (const TRow& r : FRows) {
      // Only checked rows enter the totals and the average.
      if (!r[colActive].toBool()) continue;
      size += r[colSize].toDouble();  // an unreadable size (-1) still enters the sum
      duration += r[colDuration].toDouble();
      const double ss = r[colAudioStreamSize].toDouble();
      if (ss > 0) streamSize += ss;
      const double br = r[colAudioBitrate].toDouble();
      // The average covers only checked rows with a positive bitrate: 128, 0 and 192 give 160.00,
      // with the 0 left out.
      if (br > 0) {
        bitrateSum += br;
        ++bitrateCount;
      }
    }
    if (size > 0) FFooter[colSize] = FileSizeToStr(RoundHalfEven(size));
    if (duration > 0)
      FFooter[colDuration] = MsToTimeStr(RoundHalfEven(duration), true);
    if (streamSize > 0) FFooter[colAudioStreamSize] = FileSizeToStr(RoundHalfEven(streamSize));
    if (bitrateCount > 0 && bitrateSum > 0) {
      QLocale loc;
      // The average uses the default locale's decimal mark with no group separators and two
      // decimals.
      loc.setNumberOptions(QLocale::OmitGroupSeparator);
      FFooter[colAudioBitrate] = FAverageShort + QStringLiteral("  ") + loc.toString(bitrateSum / bitrateCount, 'f', 2);
    }
  }
  // The signal is emitted even for an empty list, so a footer that was cleared is redrawn empty.
  Q_EMIT FooterChanged();
}

void TFileListModel::SetAllChecks(int mode) {
  // Mode 2 inverts each row, mode 1 checks all rows and any other mode unchecks them; a single
  // dataChanged then covers the whole column.
  for (TRow& r : FRows) r[colActive] = mode == 2 ? !r[colActive].toBool() : mode == 1;
  if (RowCount() > 0) Q_EMIT dataChanged(index(0, colActive), index(RowCount() - 1, colActive));
}

void TFileListModel::CheckAll() { SetAllChecks(1); }
void TFileListModel::UncheckAll() { SetAllChecks(0); }
void TFileListModel::InvertSelection() { SetAllChecks(2); }

void TFileListModel::CheckSelected(const QList<int>& rows) {
  // Each row goes through SetChecked, giving one dataChanged per row; invalid rows are ignored by
  // SetValue.
  for (int r : rows) SetChecked(r, true);
}

void TFileListModel::UncheckSelected(const QList<int>& rows) {
  for (int r : rows) SetChecked(r, false);
}

void TFileListModel::RemoveChecked() {
  // When every row is checked, the model is reset in one step instead of removing rows one by one.
  if (RowCount() > 0 && GetNgCheckedCount() == RowCount()) {
    ClearFileList();
  } else {
    // Rows are removed from the bottom up, so the indexes of rows not yet visited stay valid after
    // each removal.
    for (int r = RowCount() - 1; r >= 0; --r) {
      if (!IsChecked(r)) continue;
      beginRemoveRows(QModelIndex(), r, r);
      CountName(FRows[r], -1);
      FRows.removeAt(r);
      endRemoveRows();
    }
  }
  RenumNg();
}

void TFileListModel::ClearFileList() {
  beginResetModel();
  FRows.clear();
  // The name counts are dropped together with the rows, so no stale path stays listed.
  FNameCount.clear();
  endResetModel();
}

void TFileListModel::SetCaption(int column, const QString& caption) {
  if (column < 0 || column >= FILE_LIST_COLUMN_COUNT) return;
  FCaptions[static_cast<size_t>(column)] = caption;
  Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

void TFileListModel::sort(int column, Qt::SortOrder order) {
  if (column < 0 || column >= FILE_LIST_COLUMN_COUNT) return;
  const TFileListColumnDef& def = ColumnDef(column);
  QList<int> order0(RowCount());
  for (int i = 0; i < RowCount(); ++i) order0[i] = i;
  // colActive compares false before true. Numeric columns compare as doubles, so text that does
  // not parse sorts as 0. All other columns compare as text, ignoring case.
  const auto less = [&](int a, int b) {
    const QVariant& va = FRows[a][static_cast<size_t>(column)];
    const QVariant& vb = FRows[b][static_cast<size_t>(column)];
    if (column == colActive) return va.toBool() < vb.toBool();
    if (def.bNumeric) return va.toDouble() < vb.toDouble();
    return QString::compare(va.toString(), vb.toString(), Qt::CaseInsensitive) < 0;
  };
  // A permutation is sorted, not the rows. stable_sort keeps equal rows in their current order,
  // and descending swaps the arguments instead of reversing, so equal rows keep that order in both
  // directions.
  std::stable_sort(order0.begin(), order0.end(), [&](int a, int b) {
    return order == Qt::AscendingOrder ? less(a, b) : less(b, a);
  });
  Reorder(order0, QAbstractItemModel::VerticalSortHint);
}

// order[i] is the old row that goes to position i, and order must hold every row index exactly
// once. newPos is its inverse and moves persistent indexes, such as the selection and current
// cell, along with their rows.
void TFileListModel::Reorder(const QList<int>& order, QAbstractItemModel::LayoutChangeHint hint) {
  Q_EMIT layoutAboutToBeChanged({}, hint);
  const QModelIndexList before = persistentIndexList();
  QList<TRow> reordered;
  reordered.reserve(RowCount());
  QList<int> newPos(RowCount());
  for (int i = 0; i < order.size(); ++i) {
    reordered.append(FRows[order[i]]);
    newPos[order[i]] = i;
  }
  FRows = std::move(reordered);
  QModelIndexList after;
  for (const QModelIndex& i : before) after << index(newPos[i.row()], i.column());
  changePersistentIndexList(before, after);
  Q_EMIT layoutChanged({}, hint);
}

bool TFileListModel::MoveRowsTo(const QList<int>& rows, int destination) {
  QList<int> moving;
  for (int r : rows)
    if (IsValidRowIndex(r)) moving << r;
  // Invalid and duplicate rows are dropped and the rest sorted, so the block keeps its on-screen
  // order: moving rows {3,1} to 0 in five rows gives the order 1,3,0,2,4.
  std::sort(moving.begin(), moving.end());
  moving.erase(std::unique(moving.begin(), moving.end()), moving.end());
  if (moving.isEmpty()) return false;
  // destination uses the old numbering. If it is itself a moving row, the block lands where that
  // row was.
  destination = std::clamp(destination, 0, RowCount());
  // The new order: the rows that stay, with the moving block inserted before destination.
  QList<bool> isMoving(RowCount(), false);
  for (int r : moving) isMoving[r] = true;
  QList<int> order;
  order.reserve(RowCount());
  for (int r = 0; r < RowCount(); ++r) {
    if (r == destination) order << moving;
    if (!isMoving[r]) order << r;
  }
  // The loop never reaches r == RowCount(), so a destination at the end is appended here.
  if (destination == RowCount()) order << moving;
  bool bChanged = false;
  // An identity order, such as moving row 2 to 2 or to 3, changes nothing, so false is returned
  // without a layout change.
  for (int i = 0; i < order.size() && !bChanged; ++i) bChanged = order[i] != i;
  if (!bChanged) return false;
  Reorder(order, QAbstractItemModel::NoLayoutChangeHint);
  return true;
}

bool TFileListModel::moveRows(const QModelIndex& sourceParent, int sourceRow, int count,
                              const QModelIndex& destinationParent, int destinationChild) {
  if (sourceParent.isValid() || destinationParent.isValid() || count <= 0 || sourceRow < 0 ||
      sourceRow + count > RowCount() || destinationChild < 0 || destinationChild > RowCount())
    return false;
  // A destination inside the block or right after it would leave the rows where they are, so it is
  // refused.
  if (destinationChild >= sourceRow && destinationChild <= sourceRow + count) return false;  // no move
  if (!beginMoveRows(QModelIndex(), sourceRow, sourceRow + count - 1, QModelIndex(), destinationChild)) return false;
  const QList<TRow> moving = FRows.mid(sourceRow, count);
  FRows.remove(sourceRow, count);
  // After the block is removed, a later destination shifts down by count: rows 1..2 moved to 5 in
  // six rows are inserted at 3, giving 0,3,4,1,2,5.
  const int dest = destinationChild > sourceRow ? destinationChild - count : destinationChild;
  for (int i = 0; i < count; ++i) FRows.insert(dest + i, moving[i]);
  endMoveRows();
  return true;
}

}  // namespace sonarvo
