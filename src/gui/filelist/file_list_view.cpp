#include "filelist/file_list_view.h"

#include <QHeaderView>
#include <QItemSelectionModel>

#include "filelist/file_list_columns.h"
#include "filelist/file_list_model.h"

namespace sonarvo {

TFileListView::TFileListView(TFileListModel* model, QWidget* parent) : QTableView(parent), FModel(model) {
  setModel(model);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setWordWrap(false);
  setTabKeyNavigation(false);
  setContextMenuPolicy(Qt::CustomContextMenu);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  horizontalHeader()->setSectionsMovable(true);
  horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
  verticalHeader()->setVisible(false);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  for (const TFileListColumnDef& def : FileListColumns()) {
    setColumnHidden(def.Column, !def.bVisible || def.Tag == COLUMN_TAG_INTERNAL);
    if (def.Width > 0) setColumnWidth(def.Column, def.Width);
  }
  ApplyViewOptions(FOptions);

  const auto changed = [this] { Q_EMIT ListChanged(); };
  connect(model, &QAbstractItemModel::dataChanged, this, changed);
  connect(model, &QAbstractItemModel::rowsInserted, this, changed);
  connect(model, &QAbstractItemModel::rowsRemoved, this, changed);
  connect(model, &QAbstractItemModel::modelReset, this, changed);
  connect(model, &QAbstractItemModel::layoutChanged, this, changed);
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, changed);
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { Q_EMIT CurrentRowChanged(current.isValid() ? current.row() : -1); });
}

QList<int> TFileListView::SelectedRows() const {
  QList<int> rows;
  for (const QModelIndex& i : selectionModel()->selectedRows()) rows << i.row();
  std::sort(rows.begin(), rows.end());
  return rows;
}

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
    ci.Width = columnWidth(def.Column) > 0 ? columnWidth(def.Column) : def.Width;
    out << ci;
  }
  return out;
}

void TFileListView::ApplyColumnInfos(const QList<TColumnInfo>& columns) {
  QHeaderView* header = horizontalHeader();
  QList<TColumnInfo> byPosition;
  for (const TColumnInfo& ci : columns)
    if (ci.Tag == 0 && ci.Index >= 0 && ci.Index < FILE_LIST_COLUMN_COUNT) byPosition << ci;
  std::stable_sort(byPosition.begin(), byPosition.end(),
                   [](const TColumnInfo& a, const TColumnInfo& b) { return a.Position < b.Position; });
  for (const TColumnInfo& ci : byPosition) {
    if (ci.Width > 0) setColumnWidth(ci.Index, ci.Width);
    setColumnHidden(ci.Index, !ci.Visible);
    const int target = std::clamp(ci.Position, 0, FILE_LIST_COLUMN_COUNT - 1);
    const int from = header->visualIndex(ci.Index);
    if (from != target) header->moveSection(from, target);
  }
}

void TFileListView::ApplyViewOptions(const TListViewOptions& options) {
  FOptions = options;
  QFont f = font();
  if (!options.FontName.isEmpty()) f.setFamily(options.FontName);
  if (options.FontSize > 0) f.setPointSize(options.FontSize);
  setFont(f);
  horizontalHeader()->setFont(f);
  verticalHeader()->setDefaultSectionSize(std::max(options.RowHeight, QFontMetrics(f).height() + 4));
  horizontalHeader()->setFixedHeight(std::max(HeaderHeightForFontSize(options.FontSize), QFontMetrics(f).height() + 8));
  setShowGrid(options.bGridLines);
  verticalHeader()->setVisible(options.bRowIndicator);
  horizontalHeader()->setSectionsMovable(options.bAllowColumnMoving);
  setDragEnabled(options.bAllowRowMoving);
}

}  // namespace sonarvo
