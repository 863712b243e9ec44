/*
 * Paints the file list's cells and handles clicks in the check column, reading each row's state
 * from the view's TFileListModel. initStyleOption decides fonts, icons and the unchecked tint for
 * every column. paint draws the check column by hand, and editorEvent turns a left click anywhere
 * in that cell into a check-state change through setData. The colours come from SetColors.
 */
#include "filelist/file_list_delegate.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include "filelist/file_list_columns.h"
#include "filelist/file_list_model.h"
#include "filelist/file_list_view.h"

namespace sonarvo {

namespace {

// The icon column draws its icon at 16 × 16, centred.
constexpr int kIconSize = 16;

// Takes the style's check box indicator size and centres it in the cell, honouring right-to-left
// layouts.
QRect CheckRect(const QStyleOptionViewItem& option, const QWidget* widget) {
  const QStyle* style = widget ? widget->style() : QApplication::style();
  QStyleOptionButton box;
  const QRect r = style->subElementRect(QStyle::SE_CheckBoxIndicator, &box, widget);
  return QStyle::alignedRect(option.direction, Qt::AlignCenter, r.size(), option.rect);
}

}  // namespace

TFileListDelegate::TFileListDelegate(TFileListView* view) : QStyledItemDelegate(view), FView(view) {}

void TFileListDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  // Row state is read from the view's model by row number, not from the index's own roles.
  const TFileListModel* list = FView->ListModel();
  const int row = index.row(), col = index.column();
  // Both name columns look at the short file name's leading blank, so they turn bold or regular
  // together.
  if (col == colFileName || col == colFullFileName) {
    // Chapter rows indent their names with blanks and stay regular under their bold file row.
    option->font.setBold(!list->Value(row, colFileName).toString().startsWith(QLatin1Char(' ')));
  } else if (col == colIcon) {
    // The icon column holds an index into the view's image list, not an icon; its text is cleared
    // so only the icon shows.
    option->icon = FView->Image(list->Value(row, colIcon).toInt());
    option->features |= QStyleOptionViewItem::HasDecoration;
    option->decorationSize = QSize(kIconSize, kIconSize);
    option->decorationAlignment = Qt::AlignCenter;
    option->text.clear();
  }
  // Selected rows keep the selection colours, and only unchecked rows that are not selected get
  // the tint.
  if (!(option->state & QStyle::State_Selected) && !list->IsChecked(row)) {
    option->backgroundBrush = FColors.UncheckedBackground;
    option->palette.setColor(QPalette::Text, FColors.UncheckedText);
  }
}

void TFileListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // Every column but the check column is drawn the standard way, using the options set above.
  if (index.column() != colActive) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  // The check box alone, in the middle of its cell.
  QStyleOptionViewItem opt = option;
  // The cell's background and selection are drawn with the check indicator and text removed, so
  // the style paints no second box.
  initStyleOption(&opt, index);
  const QWidget* widget = opt.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
  opt.text.clear();
  style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
  QStyleOptionViewItem box = opt;
  // The box is placed from the untouched option's rect, centred in the whole cell.
  box.rect = CheckRect(option, widget);
  // An invalid CheckFrameBase leaves the palette's window colour, from which the style shades the
  // frame.
  if (FColors.CheckFrameBase.isValid()) box.palette.setColor(QPalette::Window, FColors.CheckFrameBase);
  // The box's on or off state comes from the model's IsChecked; focus is removed so the box gets
  // no focus frame.
  box.state = (opt.state & ~(QStyle::State_On | QStyle::State_Off | QStyle::State_HasFocus)) |
              (FView->ListModel()->IsChecked(index.row()) ? QStyle::State_On : QStyle::State_Off);
  style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, widget);
}

bool TFileListDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) {
  // Only the check column handles mouse events itself; other columns keep the default behaviour.
  if (index.column() != colActive) return QStyledItemDelegate::editorEvent(event, model, option, index);
  // A click anywhere in the check cell toggles it (the box is small, the cell is not).
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      // Left presses and double clicks are reported as handled, so the toggle happens on the
      // release.
      return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    case QEvent::MouseButtonRelease: {
      const auto* me = static_cast<QMouseEvent*>(event);
      // A release outside the cell, after the pointer has moved away, toggles nothing.
      if (me->button() != Qt::LeftButton || !option.rect.contains(me->position().toPoint())) return false;
      const bool bChecked = FView->ListModel()->IsChecked(index.row());
      // The new state is the opposite of IsChecked and goes through setData, whose result is
      // returned.
      return model->setData(index, bChecked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }
    default:
      return false;
  }
}

}  // namespace sonarvo
