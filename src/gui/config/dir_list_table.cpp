/*
 * Edits an ordered list of rows (number, active flag, value) in a three-column grid and reports
 * each edit through GridChanged. SetRows and Rows convert between the grid and TDirListRows.
 * Moving, whether by Ctrl+Up/Down or by dragging within the grid, reads all rows, reorders the
 * list, writes it back through SetRows and then restores the selection. Local paths dropped from
 * outside are not added here but emitted as FoldersDropped.
 */
#include "config/dir_list_table.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>
#include <algorithm>

namespace sonarvo {

namespace {

// Collects the local file paths of a drag; non-local URLs are skipped, and null data gives an
// empty list.
QStringList LocalPaths(const QMimeData* mime) {
  QStringList paths;
  if (!mime || !mime->hasUrls()) return paths;
  for (const QUrl& url : mime->urls())
    if (url.isLocalFile()) paths << url.toLocalFile();
  return paths;
}

}  // namespace

TDirListTable::TDirListTable(QWidget* parent) : QTableWidget(0, 3, parent) {
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::DoubleClicked);
  // Tab leaves the grid instead of moving between cells.
  setTabKeyNavigation(false);
  setWordWrap(false);
  verticalHeader()->setVisible(false);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setSectionsMovable(false);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setSectionResizeMode(colNo, QHeaderView::Fixed);
  horizontalHeader()->setSectionResizeMode(colActive, QHeaderView::ResizeToContents);
  horizontalHeader()->setSectionResizeMode(colItemValue, QHeaderView::Stretch);
  setColumnWidth(colNo, 44);
  setDragEnabled(true);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  setDropIndicatorShown(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDefaultDropAction(Qt::MoveAction);
  // Both content edits and selection changes emit GridChanged, so one signal covers both.
  connect(this, &QTableWidget::itemChanged, this, &TDirListTable::GridChanged);
  connect(this, &QTableWidget::itemSelectionChanged, this, &TDirListTable::GridChanged);
}

void TDirListTable::SetRow(int row, const TDirListRow& r) {
  auto* no = new QTableWidgetItem(QString::number(r.No));
  no->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
  // The number is also kept in UserRole, and Rows reads it from there rather than from the text.
  no->setData(Qt::UserRole, r.No);
  no->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  auto* active = new QTableWidgetItem;
  active->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled);
  active->setCheckState(r.Active ? Qt::Checked : Qt::Unchecked);
  auto* value = new QTableWidgetItem(r.ItemValue);
  value->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled);
  setItem(row, colNo, no);
  setItem(row, colActive, active);
  setItem(row, colItemValue, value);
}

TDirListRows TDirListTable::Rows() const {
  TDirListRows rows;
  for (int i = 0; i < rowCount(); ++i) {
    TDirListRow r;
    const QTableWidgetItem* no = item(i, colNo);
    const QTableWidgetItem* active = item(i, colActive);
    const QTableWidgetItem* value = item(i, colItemValue);
    // Missing items fall back: No to the 1-based row, Active to true, and the value to empty.
    r.No = no ? no->data(Qt::UserRole).toInt() : i + 1;
    r.Active = !active || active->checkState() == Qt::Checked;
    r.ItemValue = value ? value->text() : QString();
    rows << r;
  }
  return rows;
}

void TDirListTable::SetRows(const TDirListRows& rows) {
  {
    // Signals are blocked while rebuilding, so the per-item and selection signals do not each emit
    // GridChanged; a single GridChanged follows.
    const QSignalBlocker block(this);
    clearContents();
    setRowCount(static_cast<int>(rows.size()));
    for (int i = 0; i < rows.size(); ++i) SetRow(i, rows[i]);
  }
  Q_EMIT GridChanged();
}

int TDirListTable::SelectedCount() const { return static_cast<int>(selectionModel()->selectedRows().size()); }

void TDirListTable::MoveRowsTo(QList<int> rows, int target) {
  // Sorting and deduplication let removal run from the end with the remaining indices still valid.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  if (rows.isEmpty()) return;
  TDirListRows all = Rows();
  TDirListRows moved;
  for (int r : rows) moved << all[r];
  int insertAt = target;
  // Removing from the highest index down leaves lower indices unchanged, and each removed row
  // above target moves the insertion point up by one. E.g. rows {1,2} moved to target 5 among 6
  // rows make insertAt 3, so the moved rows end at positions 3 and 4.
  for (int i = static_cast<int>(rows.size()) - 1; i >= 0; --i) {
    all.removeAt(rows[i]);
    if (rows[i] < target) --insertAt;
  }
  // The clamp covers a target beyond the end or before the start.
  insertAt = std::clamp(insertAt, 0, static_cast<int>(all.size()));
  for (int i = 0; i < moved.size(); ++i) all.insert(insertAt + i, moved[i]);
  SetRows(all);
  clearSelection();
  for (int i = 0; i < moved.size(); ++i)
    selectionModel()->select(model()->index(insertAt + i, 0),
                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
  // The current cell moves to the first moved row without changing the selection.
  setCurrentCell(insertAt, colItemValue, QItemSelectionModel::NoUpdate);
}

void TDirListTable::MoveSelectedRows(int step) {
  QList<int> rows;
  for (const QModelIndex& i : selectionModel()->selectedRows()) rows << i.row();
  if (rows.isEmpty()) return;
  std::sort(rows.begin(), rows.end());
  // Nothing moves when the selection already touches the edge in that direction. E.g. rows {2,3}
  // moved down give target 5, which becomes 3 after removal, so they land at 3 and 4.
  if (step < 0 && rows.first() == 0) return;
  if (step > 0 && rows.last() == rowCount() - 1) return;
  // Up: before the row above the first; down: after the row below the last.
  MoveRowsTo(rows, step < 0 ? rows.first() - 1 : rows.last() + 2);
}

void TDirListTable::dragEnterEvent(QDragEnterEvent* event) {
  // Accepts drags of rows within the grid and outside drags that carry at least one local path.
  if (event->source() == this || !LocalPaths(event->mimeData()).isEmpty())
    event->acceptProposedAction();
  else
    event->ignore();
}

void TDirListTable::dragMoveEvent(QDragMoveEvent* event) {
  if (event->source() == this) {
    // The base handler still runs for drags within the grid, so the drop indicator follows the
    // pointer.
    QTableWidget::dragMoveEvent(event);
    event->setDropAction(Qt::MoveAction);
    event->accept();
  } else if (!LocalPaths(event->mimeData()).isEmpty()) {
    // Outside drops are copies, so the source keeps its files.
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void TDirListTable::dropEvent(QDropEvent* event) {
  if (event->source() == this) {
    // Rows moved within the grid: the whole selection goes before the row under the pointer.
    const QModelIndex at = indexAt(event->position().toPoint());
    // A drop below the last row appends.
    int target = at.isValid() ? at.row() : rowCount();
    // The lower half of a row targets the position after it.
    if (at.isValid() && event->position().toPoint().y() > visualRect(at).center().y()) ++target;
    QList<int> rows;
    for (const QModelIndex& i : selectionModel()->selectedRows()) rows << i.row();
    event->setDropAction(Qt::IgnoreAction);  // the rows are moved here, not removed by the source
    event->accept();
    MoveRowsTo(rows, target);
    return;
  }
  const QStringList paths = LocalPaths(event->mimeData());
  if (paths.isEmpty()) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
  // The paths are passed on unchanged; the grid adds no rows itself.
  Q_EMIT FoldersDropped(paths);
}

void TDirListTable::keyPressEvent(QKeyEvent* event) {
  // Only Ctrl alone moves rows; e.g. Ctrl+Shift+Up falls through to the table's normal handling.
  if (event->modifiers() == Qt::ControlModifier && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
    MoveSelectedRows(event->key() == Qt::Key_Up ? -1 : 1);
    return;
  }
  QTableWidget::keyPressEvent(event);
}

}  // namespace sonarvo
