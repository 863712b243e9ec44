#pragma once
// The file list: the program's work queue of file rows and chapter rows. A table model
// holding one stored value per column; the view renders cells through CellText and sorts by
// each column's kind. Selection belongs to the view: commands that need it take the
// selected rows as a parameter.
#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QVariant>
#include <array>

#include "filelist/file_list_columns.h"

namespace sonarvo {

struct TGridInfo {
  int32_t RowCount = 0;
  int32_t CheckedCount = 0;
  int32_t UncheckedCount = 0;
  int32_t SelectedCount = 0;
  int32_t SelectedCheckedCount = 0;
  int32_t SelectedUncheckedCount = 0;
  bool operator==(const TGridInfo&) const = default;
};

class TFileListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit TFileListModel(QObject* parent = nullptr);

  // QAbstractTableModel
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
  bool moveRows(const QModelIndex& sourceParent, int sourceRow, int count, const QModelIndex& destinationParent,
                int destinationChild) override;

  // Rows and cells.
  int RowCount() const { return static_cast<int>(FRows.size()); }
  int AppendRow();  // a row with every column at its default; returns its index
  QVariant Value(int row, int column) const;
  void SetValue(int row, int column, const QVariant& value);
  QString CellText(int row, int column) const;  // the rendered text of a cell
  bool IsChecked(int row) const;
  void SetChecked(int row, bool bChecked);

  // Queries.
  bool IsValidRowIndex(int row) const { return row >= 0 && row < RowCount(); }
  bool IsChapterRow(int row) const;
  QString GetNgDirectory(int row) const;
  QString GetNgFullFileName(int row) const;
  // The folder the row's file was added with, empty for a file added by itself.
  QString GetNgBaseDirectory(int row) const;
  bool IsFileOnList(const QString& fileName) const;
  int GetNgCheckedCount() const;
  TGridInfo GetGridInfo(const QList<int>& selectedRows) const;

  // Maintenance.
  void RenumNg();
  void ClearFooter();
  void CalcFooter();
  QString Footer(int column) const { return FFooter.at(static_cast<size_t>(column)); }

  // List commands.
  void CheckAll();
  void UncheckAll();
  void InvertSelection();  // inverts every check mark; the row selection is not touched
  void CheckSelected(const QList<int>& rows);
  void UncheckSelected(const QList<int>& rows);
  void RemoveChecked();
  void ClearFileList();
  // Rows dragged to a new place: rows (any order, duplicates ignored) keep their order and end
  // up before the row that stood at destination (RowCount: at the end). Their data and numbers
  // go with them; false when nothing moved.
  bool MoveRowsTo(const QList<int>& rows, int destination);

  // Texts from the active language.
  void SetCaption(int column, const QString& caption);
  void SetYesText(const QString& text) { FYesText = text; }
  void SetAverageShort(const QString& text) { FAverageShort = text; }

 Q_SIGNALS:
  void FooterChanged();

 private:
  using TRow = std::array<QVariant, FILE_LIST_COLUMN_COUNT>;
  static TRow DefaultRow();
  static QString FullFileNameOf(const TRow& row);
  void CountName(const TRow& row, int delta);
  void SetAllChecks(int mode);  // 0 uncheck, 1 check, 2 invert
  // Puts the rows into order (order[i] is the old index of the new row i); selections and
  // other persistent indexes follow their rows.
  void Reorder(const QList<int>& order, QAbstractItemModel::LayoutChangeHint hint);

  QList<TRow> FRows;
  std::array<QString, FILE_LIST_COLUMN_COUNT> FFooter;
  std::array<QString, FILE_LIST_COLUMN_COUNT> FCaptions;
  QHash<QString, int> FNameCount;  // full file name -> rows naming it (IsFileOnList)
  QString FYesText = QStringLiteral("Yes");
  QString FAverageShort = QStringLiteral("AVG");
};

}  // namespace sonarvo
