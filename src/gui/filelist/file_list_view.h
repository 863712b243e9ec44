#pragma once
// The main window's file grid `ng`: a table view over the core's file list model (the rows
// live only there). It shows the visible columns, selects whole rows, sorts by a header
// click, moves dragged rows, takes dropped files, draws the icon list's images, and reports
// every change that can affect the window's control state (while files are being added,
// coalesced into one report per turn of the event loop).
#include <QColor>
#include <QIcon>
#include <QList>
#include <QTableView>

#include "config/column_layout.h"
#include "config/settings_records.h"

class QScrollBar;

namespace sonarvo {

class TFileListModel;
class TFileListDelegate;
class TGridFooter;

// How the footer row is drawn: as header sections of the platform's style, or in the style's colours.
struct TGridFooterColors {
  bool bNative = true;
  QColor Background;
  QColor Lines;
  QColor Text;
};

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
  // Makes row the current and only selected row. QTableView::selectRow extends or toggles the
  // selection while Shift or Ctrl is held, so a command clicked with Shift held selected nothing.
  void SelectOnlyRow(int row);

  // The layout of every column (collection order) as the settings file keeps it, and back.
  QList<TColumnInfo> ColumnInfos() const;
  void ApplyColumnInfos(const QList<TColumnInfo>& columns);
  // Row height, font, grid lines, row indicator, footer and moving options.
  TListViewOptions ViewOptions() const { return FOptions; }
  void ApplyViewOptions(const TListViewOptions& options);

  // The window's image list that the icon column draws from (TFileIcons adds to it).
  int AddImage(const QIcon& icon);
  QIcon Image(int index) const { return index >= 0 && index < FImages.size() ? FImages[index] : QIcon(); }
  int ImageCount() const { return static_cast<int>(FImages.size()); }

  // The active visual style's colours for cells, selection frames and the footer.
  void SetStyleColors(const QString& styleName);
  const TGridFooterColors& FooterColors() const { return FFooterColors; }
  // The footer row and the horizontal scroll bar below it; the window lays them out under the grid.
  QWidget* CreateFooterArea(QWidget* parent);
  TGridFooter* Footer() const { return FFooter; }

  // The quiet hint painted in the middle of the list while it has no rows (also its description
  // for screen readers then).
  void SetEmptyHint(const QString& text);
  QString EmptyHint() const { return FEmptyHint; }

  // While files are being added: sorting and row moves wait, the text is shown over the list.
  void SetBusyText(const QString& text);
  bool IsBusy() const { return !FBusyText.isEmpty(); }
  QString BusyText() const { return FBusyText; }

  // Sorts by a column as a header click does: ascending, descending on a second click.
  void SortByColumnClick(int column);
  // Moves the selected rows before row destination (the row count: to the end), as a drag does.
  bool MoveSelectedRowsTo(int destination);
  // The row a drop at this viewport position puts rows before.
  int DropRowAt(const QPoint& viewportPos) const;

  // Reports ListChanged: at once, or while busy once the current batch has been handled.
  void NotifyListChanged();

  // The MIME type of rows dragged inside the list.
  static const QString ROWS_MIME_TYPE;

 Q_SIGNALS:
  // Rows, check marks, the order or the selection changed: the window refreshes its control state.
  void ListChanged();
  // The current row moved to another row (-1: none).
  void CurrentRowChanged(int row);
  // Files, folders or lists dropped on the grid (local paths, as dropped).
  void FilesDropped(const QStringList& names);
  // A click on a row's icon cell.
  void IconClicked(int row);
  // A right click on the header, at this global position.
  void HeaderMenuRequested(const QPoint& globalPos);

 protected:
  void startDrag(Qt::DropActions supportedActions) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void updateGeometries() override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  bool IsOwnRowDrag(const QMimeData* mime) const;
  void SyncScrollBar();
  void PaintSelectionFrames(QPainter& p);
  void PaintBusyText(QPainter& p);
  void PaintEmptyHint(QPainter& p);
  void UpdateEmptyDescription();
  QRect BusyRect() const;

  TFileListModel* FModel;
  TFileListDelegate* FDelegate;
  TListViewOptions FOptions;
  QList<QIcon> FImages;
  TGridFooter* FFooter = nullptr;
  QWidget* FFooterArea = nullptr;
  QScrollBar* FHBar = nullptr;  // below the footer, in place of the view's own
  TGridFooterColors FFooterColors;
  bool FDarkStyle = false;
  QString FBusyText;
  QString FEmptyHint;
  int FDropRow = -1;  // while rows are dragged over the list: where they would go
  int FSortColumn = -1;
  Qt::SortOrder FSortOrder = Qt::AscendingOrder;
  bool FChangePending = false;
};

}  // namespace sonarvo
