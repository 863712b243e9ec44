#pragma once
// The main window's file grid `ng`: a table view over the core's file list model (the rows
// live only there). It shows the visible columns, selects whole rows, and reports every
// change that can affect the window's control state.
#include <QList>
#include <QTableView>

#include "config/column_layout.h"
#include "config/settings_records.h"

namespace sonarvo {

class TFileListModel;

class TFileListView : public QTableView {
  Q_OBJECT
 public:
  TFileListView(TFileListModel* model, QWidget* parent = nullptr);

  TFileListModel* ListModel() const { return FModel; }
  // The selected rows, ascending.
  QList<int> SelectedRows() const;
  // The row the selection commands act on: the current row when it is selected, else the
  // first selected row; -1 without a selection.
  int SelectedRow() const;

  // The layout of every column (collection order) as the settings file keeps it, and back.
  QList<TColumnInfo> ColumnInfos() const;
  void ApplyColumnInfos(const QList<TColumnInfo>& columns);
  // Row height, font, grid lines, row indicator and moving options.
  TListViewOptions ViewOptions() const { return FOptions; }
  void ApplyViewOptions(const TListViewOptions& options);

 Q_SIGNALS:
  // Rows, check marks or the selection changed: the window refreshes its control state.
  void ListChanged();
  // The current row moved to another row (-1: none).
  void CurrentRowChanged(int row);

 private:
  TFileListModel* FModel;
  TListViewOptions FOptions;
};

}  // namespace sonarvo
