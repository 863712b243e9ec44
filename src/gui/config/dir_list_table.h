#pragma once
// The directory list editor's grid: number, active check box and directory, one row per
// entry. Rows are multi-selected, moved by dragging or Ctrl+Up/Ctrl+Down and edited by a
// second click; folders dropped from the file manager are handed on.
#include <QTableWidget>

#include "config/directory_lists.h"

namespace sonarvo {

class TDirListTable : public QTableWidget {
  Q_OBJECT
 public:
  enum TColumn { colNo = 0, colActive = 1, colItemValue = 2 };

  explicit TDirListTable(QWidget* parent = nullptr);

  TDirListRows Rows() const;
  void SetRows(const TDirListRows& rows);
  int SelectedCount() const;
  // Moves the selected rows one place up (-1) or down (+1), keeping them selected.
  void MoveSelectedRows(int step);

 Q_SIGNALS:
  // Folders dropped from outside.
  void FoldersDropped(const QStringList& paths);
  // Rows, check marks, texts or the selection changed.
  void GridChanged();

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void SetRow(int row, const TDirListRow& r);
  void MoveRowsTo(QList<int> rows, int target);
};

}  // namespace sonarvo
