#pragma once
// How the file list draws a cell: the check box centred and clickable anywhere in its cell,
// the file type's icon, bold file names (regular for chapter rows), and unchecked rows in grey
// text on a tinted background.
#include <QColor>
#include <QStyledItemDelegate>

namespace sonarvo {

class TFileListView;

struct TGridCellColors {
  QColor UncheckedBackground;
  QColor UncheckedText;
  QColor CheckFrameBase;  // invalid: the palette's own
};

class TFileListDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  explicit TFileListDelegate(TFileListView* view);

  void SetColors(const TGridCellColors& colors) { FColors = colors; }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

 private:
  TFileListView* FView;
  TGridCellColors FColors;
};

}  // namespace sonarvo
