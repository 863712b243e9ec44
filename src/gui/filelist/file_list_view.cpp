/*
 * Shows the file list model as a sortable table with selectable, checkable rows and drags for
 * reordering rows and adding files. Model and selection changes funnel into ListChanged, held back
 * to once per event-loop pass while the list is busy. Drag state lives in FDropRow, drawn as a
 * line in paintEvent, and the drop itself is handed to the model or emitted as FilesDropped.
 * CreateFooterArea adds a totals footer with a horizontal scroll bar mirrored from the table's
 * own. Until it is called, FFooter and FHBar are null and every use checks for that.
 */
#include "filelist/file_list_view.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "filelist/file_list_columns.h"
#include "filelist/file_list_delegate.h"
#include "filelist/file_list_model.h"
#include "filelist/grid_colors.h"
#include "filelist/grid_footer.h"
#include "ui/qt_colors.h"
#include "ui/style_color_sets.h"
#include "ui/style_names.h"

namespace sonarvo {

// The payload is this view's address, so only drags started by this very view count as row moves.
const QString TFileListView::ROWS_MIME_TYPE = QStringLiteral("application/x-sonarvo-file-list-rows");

namespace {

// Linear per channel, with alpha dropped: t 0 gives a, t 1 gives b, and 0.6 lies 60 % of the way
// towards b.
QColor Mix(const QColor& a, const QColor& b, double t) {
  return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                          static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                          static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// Local files of a drop, in the order given.
QStringList LocalFiles(const QMimeData* mime) {
  QStringList names;
  // URLs that are not local files are dropped; a drop of none gives an empty list.
  for (const QUrl& url : mime->urls())
    if (url.isLocalFile()) names << url.toLocalFile();
  return names;
}

}  // namespace

TFileListView::TFileListView(TFileListModel* model, QWidget* parent) : QTableView(parent), FModel(model) {
  // The model is kept both as the view's model and in FModel, which the delegate reads through
  // ListModel.
  setModel(model);
  // The delegate exists before the colours and options below are applied, since both reach it.
  FDelegate = new TFileListDelegate(this);
  setItemDelegate(FDelegate);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setWordWrap(false);
  setTabKeyNavigation(false);
  setContextMenuPolicy(Qt::CustomContextMenu);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setAcceptDrops(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDefaultDropAction(Qt::MoveAction);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  horizontalHeader()->setSectionsMovable(true);
  horizontalHeader()->setSectionsClickable(true);
  horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
  verticalHeader()->setVisible(false);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  for (const TFileListColumnDef& def : FileListColumns()) {
    // Columns tagged internal stay hidden whatever their visibility flag says.
    setColumnHidden(def.Column, !def.bVisible || def.Tag == COLUMN_TAG_INTERNAL);
    if (def.Width > 0) setColumnWidth(def.Column, def.Width);
  }
  // The default options in FOptions set the fonts, the heights and the drag behaviour once here.
  ApplyViewOptions(FOptions);
  // Sets the delegate's colours before the first paint.
  SetStyleColors(QString());

  // Every kind of model change ends in NotifyListChanged, which decides whether to emit at once or
  // per batch.
  const auto changed = [this] { NotifyListChanged(); };
  connect(model, &QAbstractItemModel::dataChanged, this, changed);
  connect(model, &QAbstractItemModel::rowsInserted, this, changed);
  connect(model, &QAbstractItemModel::rowsRemoved, this, changed);
  connect(model, &QAbstractItemModel::modelReset, this, changed);
  connect(model, &QAbstractItemModel::layoutChanged, this, changed);
  // The accessible description follows only changes in row count; cell edits cannot make the list
  // empty.
  const auto emptiness = [this] { UpdateEmptyDescription(); };
  connect(model, &QAbstractItemModel::rowsInserted, this, emptiness);
  connect(model, &QAbstractItemModel::rowsRemoved, this, emptiness);
  connect(model, &QAbstractItemModel::modelReset, this, emptiness);
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, changed);
  // The frame around selected rows lies partly on their neighbours' grid lines.
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, viewport(), qOverload<>(&QWidget::update));
  // -1 reports that there is no current row.
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { Q_EMIT CurrentRowChanged(current.isValid() ? current.row() : -1); });
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) { SortByColumnClick(column); });
  // The header's position is mapped to global coordinates for the menu.
  connect(horizontalHeader(), &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { Q_EMIT HeaderMenuRequested(horizontalHeader()->mapToGlobal(pos)); });
  connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
    // Only clicks on the icon column emit IconClicked, with its row.
    if (index.isValid() && index.column() == colIcon) Q_EMIT IconClicked(index.row());
  });
}

void TFileListView::NotifyListChanged() {
  // Outside busy phases each change is reported at once.
  if (!IsBusy()) {
    Q_EMIT ListChanged();
    return;
  }
  // While files are added, every cell of every new row changes: once per batch is enough.
  if (FChangePending) return;
  // The flag is cleared inside the timer, so the next batch schedules a new report.
  FChangePending = true;
  QTimer::singleShot(0, this, [this] {
    FChangePending = false;
    Q_EMIT ListChanged();
  });
}

QList<int> TFileListView::SelectedRows() const {
  QList<int> rows;
  // Sorted ascending, because the selection model returns rows in the order they were selected.
  for (const QModelIndex& i : selectionModel()->selectedRows()) rows << i.row();
  std::sort(rows.begin(), rows.end());
  return rows;
}

void TFileListView::SelectOnlyRow(int row) {
  const QModelIndex index = model()->index(row, 0);
  if (!index.isValid()) return;
  // An invalid row is ignored. ClearAndSelect with Rows also makes the row current, which
  // SelectedRow prefers.
  selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// The current row wins if it is selected; otherwise the lowest selected row, and -1 when none is.
int TFileListView::SelectedRow() const {
  const QModelIndex current = currentIndex();
  if (current.isValid() && selectionModel()->isRowSelected(current.row(), QModelIndex())) return current.row();
  const QList<int> rows = SelectedRows();
  return rows.isEmpty() ? -1 : rows.first();
}

QList<TColumnInfo> TFileListView::ColumnInfos() const {
  QList<TColumnInfo> out;
  for (const TFileListColumnDef& def : FileListColumns()) {
    TColumnInfo ci;
    ci.Name = QLatin1String(def.Name);
    ci.Index = def.Column;
    ci.Position = horizontalHeader()->visualIndex(def.Column);
    ci.Tag = def.Tag;
    ci.Visible = !isColumnHidden(def.Column);
    // A hidden column reports width 0, so the definition's width is saved for it instead.
    ci.Width = columnWidth(def.Column) > 0 ? columnWidth(def.Column) : def.Width;
    out << ci;
  }
  return out;
}

void TFileListView::ApplyColumnInfos(const QList<TColumnInfo>& columns) {
  QHeaderView* header = horizontalHeader();
  QList<TColumnInfo> byPosition;
  // Only untagged entries with a valid column index are applied.
  for (const TColumnInfo& ci : columns)
    if (ci.Tag == 0 && ci.Index >= 0 && ci.Index < FILE_LIST_COLUMN_COUNT) byPosition << ci;
  // Applied in ascending saved position so that each move lands with earlier columns already in
  // place. For example, B at 0 and A at 2 moves B first, then A. The sort is stable, so equal
  // positions keep their saved order.
  std::stable_sort(byPosition.begin(), byPosition.end(),
                   [](const TColumnInfo& a, const TColumnInfo& b) { return a.Position < b.Position; });
  for (const TColumnInfo& ci : byPosition) {
    if (ci.Width > 0) setColumnWidth(ci.Index, ci.Width);
    setColumnHidden(ci.Index, !ci.Visible);
    // Out-of-range positions are clamped to the last visual slot, and moveSection works on visual
    // indexes.
    const int target = std::clamp(ci.Position, 0, FILE_LIST_COLUMN_COUNT - 1);
    const int from = header->visualIndex(ci.Index);
    if (from != target) header->moveSection(from, target);
  }
}

void TFileListView::ApplyViewOptions(const TListViewOptions& options) {
  FOptions = options;
  QFont f = font();
  // An empty font name or a size of 0 keeps the current font's family or size.
  if (!options.FontName.isEmpty()) f.setFamily(options.FontName);
  if (options.FontSize > 0) f.setPointSize(options.FontSize);
  setFont(f);
  horizontalHeader()->setFont(f);
  // Rows are never shorter than the font plus 4 pixels: with a font 17 pixels high and RowHeight
  // 18, rows are 21 pixels.
  verticalHeader()->setDefaultSectionSize(std::max(options.RowHeight, QFontMetrics(f).height() + 4));
  horizontalHeader()->setFixedHeight(std::max(HeaderHeightForFontSize(options.FontSize), QFontMetrics(f).height() + 8));
  setShowGrid(options.bGridLines);
  verticalHeader()->setVisible(options.bRowIndicator);
  horizontalHeader()->setSectionsMovable(options.bAllowColumnMoving);
  setDragEnabled(options.bAllowRowMoving);
  if (FFooter) {
    // The footer takes the header's height, so totals and titles line up.
    FFooter->setFixedHeight(horizontalHeader()->height());
    FFooter->setVisible(options.bGridFooter);
  }
}

// The returned index is what the model's icon column stores and the delegate resolves through
// Image. Images are only ever appended, so earlier indexes stay valid.
int TFileListView::AddImage(const QIcon& icon) {
  FImages << icon;
  return static_cast<int>(FImages.size()) - 1;
}

void TFileListView::SetStyleColors(const QString& styleName) {
  // The platform set takes its colours from the widget's palette; every other set takes them from
  // its colour table.
  const bool bPlatform = StyleColorSetIdOf(styleName) == scsWindows;
  const TStyleColorSet set = GetStyleColorSet(styleName);
  FDarkStyle = IsDarkStyle(styleName);
  TGridCellColors cells;
  if (bPlatform) {
    // The desktop's palette, light or dark: a tint between the cells and the window.
    const QPalette pal = palette();
    cells.UncheckedBackground = Mix(pal.color(QPalette::Base), pal.color(QPalette::Window), 0.6);
    cells.UncheckedText = pal.color(QPalette::PlaceholderText);
    // Default footer colours.
    FFooterColors = TGridFooterColors{};
  } else {
    cells.UncheckedBackground = ToQColor(set[sceGridUncheckedRow]);
    // Light named styles use a fixed grey for unchecked text.
    cells.UncheckedText = FDarkStyle ? ToQColor(UNCHECKED_TEXT_DARK) : QColor(109, 109, 109);
    FFooterColors = TGridFooterColors{false, ToQColor(set[sceFooterBackground]), ToQColor(set[sceFooterBorder]),
                                      ToQColor(set[sceGridHeaderText])};
  }
  // Check boxes draw their frame a shade darker than the window: on a dark style, from the text.
  cells.CheckFrameBase = FDarkStyle ? ToQColor(set[sceGridCellText]) : QColor();
  // The delegate holds its own copy, so the viewport must repaint for the change to show.
  FDelegate->SetColors(cells);
  viewport()->update();
  if (FFooter) FFooter->update();
}

QWidget* TFileListView::CreateFooterArea(QWidget* parent) {
  // The caller places the returned area under the list; the footer sits above the scroll bar
  // inside it.
  FFooterArea = new QWidget(parent);
  FFooterArea->setObjectName(QStringLiteral("ngFooterArea"));
  auto* layout = new QVBoxLayout(FFooterArea);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  FFooter = new TGridFooter(this, FFooterArea);
  FFooter->setFixedHeight(horizontalHeader()->height());
  FFooter->setVisible(FOptions.bGridFooter);
  layout->addWidget(FFooter);
  // The list's own horizontal scroll bar would sit between the rows and their totals: a bar
  // below the footer stands in for it.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FHBar = new QScrollBar(Qt::Horizontal, FFooterArea);
  FHBar->setObjectName(QStringLiteral("ngHorizontalScrollBar"));
  FHBar->setAccessibleName(QStringLiteral("File list columns"));
  FHBar->setVisible(false);
  layout->addWidget(FHBar);
  QScrollBar* own = horizontalScrollBar();
  // Values are mirrored both ways. A slider emits valueChanged only on a real change, so the pair
  // settles instead of looping.
  connect(own, &QScrollBar::rangeChanged, this, [this] { SyncScrollBar(); });
  connect(own, &QScrollBar::valueChanged, FHBar, &QScrollBar::setValue);
  connect(FHBar, &QScrollBar::valueChanged, own, &QScrollBar::setValue);
  return FFooterArea;
}

void TFileListView::updateGeometries() {
  QTableView::updateGeometries();
  SyncScrollBar();
}

void TFileListView::SyncScrollBar() {
  if (!FHBar) return;
  const QScrollBar* own = horizontalScrollBar();
  // Range, steps and value are copied; the bar is shown only when the range is not empty.
  FHBar->setRange(own->minimum(), own->maximum());
  FHBar->setPageStep(own->pageStep());
  FHBar->setSingleStep(own->singleStep());
  FHBar->setValue(own->value());
  FHBar->setVisible(own->maximum() > own->minimum());
  if (FFooter) FFooter->update();
}

void TFileListView::SetEmptyHint(const QString& text) {
  FEmptyHint = text;
  // The hint is both painted and exposed as the accessible description.
  UpdateEmptyDescription();
  viewport()->update();
}

void TFileListView::UpdateEmptyDescription() {
  // The description carries the hint only while the list is empty.
  setAccessibleDescription(FModel->RowCount() == 0 ? FEmptyHint : QString());
}

void TFileListView::SetBusyText(const QString& text) {
  if (text == FBusyText) return;
  // Only the box changes: the rows around it need no repaint.
  viewport()->update(BusyRect());
  FBusyText = text;
  viewport()->update(BusyRect());
}

QRect TFileListView::BusyRect() const {
  // With no text the rect is null, and updating it repaints nothing.
  if (FBusyText.isEmpty()) return QRect();
  const QFontMetrics fm(font());
  const QRect text = fm.boundingRect(FBusyText).adjusted(-10, -5, 10, 5);
  // The text bounds are padded 10 by 5, placed 8 pixels from the bottom left, then grown 1 pixel
  // for the pen. Text 100 × 16 gives 122 × 28 at x 7, bottom edge 7 pixels above the viewport's.
  return QRect(8, viewport()->height() - text.height() - 8, text.width(), text.height()).adjusted(-1, -1, 1, 1);
}

void TFileListView::scrollContentsBy(int dx, int dy) {
  QTableView::scrollContentsBy(dx, dy);
  // The scrolled pixels carried the box along: it is drawn again where it belongs.
  if (!FBusyText.isEmpty()) {
    // Both the box's proper place and the spot the scroll moved its pixels to are repainted.
    viewport()->update(BusyRect());
    viewport()->update(BusyRect().translated(dx, dy));
  }
}

void TFileListView::SortByColumnClick(int column) {
  // Ignored while busy. A repeated click on the same column flips the order, and a new column
  // starts ascending: three clicks on one column give ascending, descending, ascending.
  if (IsBusy() || column < 0 || column >= FILE_LIST_COLUMN_COUNT) return;
  FSortOrder = column == FSortColumn && FSortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
  FSortColumn = column;
  horizontalHeader()->setSortIndicatorShown(true);
  horizontalHeader()->setSortIndicator(column, FSortOrder);
  FModel->sort(column, FSortOrder);
}

bool TFileListView::MoveSelectedRowsTo(int destination) {
  // No moves while busy; the model decides success.
  if (IsBusy()) return false;
  return FModel->MoveRowsTo(SelectedRows(), destination);
}

int TFileListView::DropRowAt(const QPoint& viewportPos) const {
  const int row = rowAt(viewportPos.y());
  // Above the rows gives 0; below the last row, or an empty list, gives RowCount, that is, after
  // the end.
  if (row < 0) return viewportPos.y() < 0 ? 0 : FModel->RowCount();
  // The lower half of a row puts the rows after it.
  const int middle = rowViewportPosition(row) + rowHeight(row) / 2;
  return viewportPos.y() >= middle ? row + 1 : row;
}

bool TFileListView::IsOwnRowDrag(const QMimeData* mime) const {
  return mime && mime->hasFormat(ROWS_MIME_TYPE) &&
         mime->data(ROWS_MIME_TYPE) == QByteArray::number(reinterpret_cast<quintptr>(this));
}

void TFileListView::startDrag(Qt::DropActions) {
  // The supported actions are ignored: rows only ever move.
  if (IsBusy() || !FOptions.bAllowRowMoving || SelectedRows().isEmpty()) return;
  auto* mime = new QMimeData;
  // The rows travel as the selection; the data only says whose rows they are.
  mime->setData(ROWS_MIME_TYPE, QByteArray::number(reinterpret_cast<quintptr>(this)));
  auto* drag = new QDrag(this);
  drag->setMimeData(mime);
  // exec returns after the drop, and the drop line is cleared here too.
  drag->exec(Qt::MoveAction);
  FDropRow = -1;
  viewport()->update();
}

void TFileListView::dragEnterEvent(QDragEnterEvent* event) {
  // Own rows are accepted only while moving is allowed and the list is not busy.
  if (IsOwnRowDrag(event->mimeData()) && FOptions.bAllowRowMoving && !IsBusy()) {
    event->setDropAction(Qt::MoveAction);
    event->accept();
  } else if (event->mimeData()->hasUrls() && !IsBusy() && !LocalFiles(event->mimeData()).isEmpty()) {
    // Files are accepted only if the drop holds at least one local file.
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void TFileListView::dragMoveEvent(QDragMoveEvent* event) {
  if (IsOwnRowDrag(event->mimeData()) && FOptions.bAllowRowMoving && !IsBusy()) {
    // The drop line follows the pointer as an insertion index.
    FDropRow = DropRowAt(event->position().toPoint());
    event->setDropAction(Qt::MoveAction);
    event->accept();
    viewport()->update();
    return;
  }
  // While moving, URL drags need only carry URLs; the drop itself rejects those without local
  // files.
  if (event->mimeData()->hasUrls() && !IsBusy())
    event->acceptProposedAction();
  else
    event->ignore();
}

void TFileListView::dragLeaveEvent(QDragLeaveEvent* event) {
  // Leaving the view removes the drop line.
  FDropRow = -1;
  viewport()->update();
  QTableView::dragLeaveEvent(event);
}

void TFileListView::dropEvent(QDropEvent* event) {
  // The line goes before anything else, whichever way the drop ends.
  FDropRow = -1;
  viewport()->update();
  if (IsOwnRowDrag(event->mimeData())) {
    // Rows move only when moving is allowed, but the drop is accepted as a move either way.
    if (FOptions.bAllowRowMoving) MoveSelectedRowsTo(DropRowAt(event->position().toPoint()));
    event->setDropAction(Qt::MoveAction);
    event->accept();
    return;
  }
  const QStringList names = LocalFiles(event->mimeData());
  if (names.isEmpty()) {
    event->ignore();
    return;
  }
  // The names are copied into the deferred call, so it does not depend on the drop's data.
  event->acceptProposedAction();
  // The adding may take long: the drop is finished first, so the file manager is not kept waiting.
  QTimer::singleShot(0, this, [this, names] { Q_EMIT FilesDropped(names); });
}

void TFileListView::paintEvent(QPaintEvent* event) {
  // Drawn in this order on top of the table: selection frames, drop line, empty hint, then the
  // busy box.
  QTableView::paintEvent(event);
  QPainter p(viewport());
  PaintSelectionFrames(p);
  if (FDropRow >= 0) {
    // An index past the last row draws the line under the last row.
    const int y = FDropRow < FModel->RowCount() ? rowViewportPosition(FDropRow)
                                                : rowViewportPosition(FModel->RowCount() - 1) +
                                                      rowHeight(FModel->RowCount() - 1);
    p.setPen(QPen(palette().color(QPalette::Highlight), 2));
    p.drawLine(0, y, viewport()->width(), y);
  }
  PaintEmptyHint(p);
  PaintBusyText(p);
}

void TFileListView::PaintEmptyHint(QPainter& p) {
  // The hint is shown only for an empty list with no busy text, word-wrapped inside a 12-pixel
  // margin.
  if (FEmptyHint.isEmpty() || FModel->RowCount() > 0 || !FBusyText.isEmpty()) return;
  p.setPen(palette().color(QPalette::PlaceholderText));
  p.setFont(font());
  p.drawText(viewport()->rect().adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap, FEmptyHint);
}

// Selected rows are framed in the colour of the selection rules, so that a block of several
// selected rows, or a selection without focus, still reads as one.
void TFileListView::PaintSelectionFrames(QPainter& p) {
  // The line colour depends on focus, the number of selected rows and the palette's highlight
  // colours.
  const QList<int> rows = SelectedRows();
  if (rows.isEmpty()) return;
  const QPalette& pal = palette();
  const bool bFocused = hasFocus() && window()->isActiveWindow();
  const QColor line = ToQColor(SelectedCellLineColor(
      bFocused, static_cast<int>(rows.size()), ToTColor(pal.color(QPalette::Active, QPalette::Highlight)),
      ToTColor(pal.color(QPalette::Active, QPalette::Highlight)),
      ToTColor(pal.color(QPalette::Inactive, QPalette::Highlight)), FDarkStyle));
  // When the viewport reaches below the last row, rowAt gives -1, and the last row stands in.
  const int first = rowAt(0), last = rowAt(viewport()->height() - 1);
  const int lastRow = last < 0 ? FModel->RowCount() - 1 : last;
  QHeaderView* header = horizontalHeader();
  // The frames end at the last column or at the viewport's edge, whichever is nearer.
  const int right = std::min(viewport()->width(), header->length() - header->offset()) - 1;
  p.setPen(line);
  for (int r : rows) {
    if (first < 0 || r < first || r > lastRow) continue;
    // Each row's top line lies 1 pixel above it, on the row above's grid line, which is why a
    // selection change repaints the whole viewport.
    const int top = rowViewportPosition(r) - 1, bottom = rowViewportPosition(r) + rowHeight(r) - 1;
    p.drawLine(0, top, right, top);
    p.drawLine(0, bottom, right, bottom);
    if (!showGrid()) continue;
    // With grid lines shown, the right edge of each visible column is drawn over in the frame's
    // colour.
    for (int visual = 0; visual < header->count(); ++visual) {
      const int col = header->logicalIndex(visual);
      if (isColumnHidden(col)) continue;
      const int x = columnViewportPosition(col) + columnWidth(col) - 1;
      if (x >= 0 && x <= right) p.drawLine(x, top, x, bottom);
    }
  }
}

void TFileListView::PaintBusyText(QPainter& p) {
  if (FBusyText.isEmpty()) return;
  // The box is drawn 1 pixel inside BusyRect, leaving room for the antialiased edge.
  const QRect box = BusyRect().adjusted(1, 1, -1, -1);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(palette().color(QPalette::Mid));
  p.setBrush(palette().color(QPalette::ToolTipBase));
  p.drawRoundedRect(box, 4, 4);
  p.setPen(palette().color(QPalette::ToolTipText));
  p.drawText(box, Qt::AlignCenter, FBusyText);
}

void TFileListView::focusInEvent(QFocusEvent* event) {
  QTableView::focusInEvent(event);
  viewport()->update();  // the selection's colours depend on the focus
}

void TFileListView::focusOutEvent(QFocusEvent* event) {
  QTableView::focusOutEvent(event);
  viewport()->update();
}

void TFileListView::keyPressEvent(QKeyEvent* event) {
  // Space checks or unchecks the selected rows, as the current row's check box decides.
  if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
    // Space with no selection, or with modifiers, falls through to the default handling.
    const QList<int> rows = SelectedRows();
    if (!rows.isEmpty()) {
      const int lead = SelectedRow();
      const bool bCheck = !FModel->IsChecked(lead);
      // The lead row decides for all: if it is checked, every selected row is unchecked, even
      // those that were unchecked already.
      if (bCheck)
        FModel->CheckSelected(rows);
      else
        FModel->UncheckSelected(rows);
      event->accept();
      return;
    }
  }
  QTableView::keyPressEvent(event);
}

}  // namespace sonarvo
