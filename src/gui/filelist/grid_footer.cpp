/*
 * Paints the file list's footer row: for each visible column, in the header's order, the model's
 * footer text sits in a cell placed and sized like that column's header section and shifted by the
 * horizontal scroll. The constructor ties a repaint to section resizes and moves, header geometry
 * changes, the scroll bar's value and the model's FooterChanged, so every paint reads widths,
 * order and texts fresh from the view and the footer keeps no layout of its own. With native
 * colours each cell is drawn as a raised header section, otherwise as a flat fill with separator
 * lines and a top line.
 */
#include "filelist/grid_footer.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>

#include "filelist/file_list_columns.h"
#include "filelist/file_list_model.h"
#include "filelist/file_list_view.h"

namespace sonarvo {

TGridFooter::TGridFooter(TFileListView* view, QWidget* parent) : QWidget(parent), FView(view) {
  setObjectName(QStringLiteral("ngFooter"));
  setAccessibleName(QStringLiteral("File list totals"));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  QHeaderView* header = view->horizontalHeader();
  const auto repaint = [this] { update(); };
  connect(header, &QHeaderView::sectionResized, this, repaint);
  connect(header, &QHeaderView::sectionMoved, this, repaint);
  connect(header, &QHeaderView::geometriesChanged, this, repaint);
  connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
  connect(view->ListModel(), &TFileListModel::FooterChanged, this, repaint);
}

// The footer is exactly as tall as the header so the two rows match; the width is only a hint,
// since the window lays the footer out.
QSize TGridFooter::sizeHint() const { return QSize(100, FView->horizontalHeader()->height()); }

void TGridFooter::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const TFileListModel* list = FView->ListModel();
  QHeaderView* header = FView->horizontalHeader();
  // The footer starts where the list's cells start: after the frame and the row indicator.
  const int left = FView->viewport()->mapTo(window(), QPoint(0, 0)).x() - mapTo(window(), QPoint(0, 0)).x();
  const TGridFooterColors& c = FView->FooterColors();
  p.setFont(header->font());
  if (c.bNative) {
    // The platform's look has no footer colour of its own: the footer is drawn as the header
    // is, its part beyond the last column included.
    p.fillRect(rect(), header->viewport()->palette().brush(header->viewport()->backgroundRole()));
    // Where the last column ends in footer coordinates: left 28, total section length 900 and
    // scroll offset 100 give 828, so on a 1000-pixel footer the last 172 pixels are drawn as the
    // header's empty area.
    const int end = left + header->length() - header->offset();
    if (end < width()) {
      QStyleOption empty;
      empty.initFrom(header);
      empty.rect = QRect(end, 0, width() - end, height());
      style()->drawControl(QStyle::CE_HeaderEmptyArea, &empty, &p, this);
    }
  } else {
    p.fillRect(rect(), c.Background);
  }
  // Visual positions are walked so the cells follow columns the user has reordered; logicalIndex
  // gives the model column for the texts.
  for (int visual = 0; visual < header->count(); ++visual) {
    const int col = header->logicalIndex(visual);
    if (header->isSectionHidden(col)) continue;
    const QRect cell(left + header->sectionViewportPosition(col), 0, header->sectionSize(col), height());
    // Cells scrolled wholly out of the visible strip are not drawn.
    if (cell.right() < left || cell.left() > width()) continue;
    // The clip keeps cells scrolled partly off the left from drawing over the part before the
    // first cell.
    p.setClipRect(QRect(left, 0, width() - left, height()));
    if (c.bNative) {
      QStyleOptionHeader opt;
      opt.initFrom(header);
      opt.rect = cell;
      opt.section = col;
      opt.text = list->Footer(col);
      opt.textAlignment = ColumnDef(col).bNumeric || col == colActive ? Qt::AlignRight | Qt::AlignVCenter
                                                                        : Qt::AlignLeft | Qt::AlignVCenter;
      opt.state = QStyle::State_Raised | (isEnabled() ? QStyle::State_Enabled : QStyle::State_None);
      opt.position = QStyleOptionHeader::Middle;
      style()->drawControl(QStyle::CE_Header, &opt, &p, this);
      continue;
    }
    p.setPen(c.Lines);
    // The separator is drawn even for a cell with no text, so every column boundary shows.
    p.drawLine(cell.topRight(), cell.bottomRight());
    const QString text = list->Footer(col);
    if (text.isEmpty()) continue;
    p.setPen(c.Text);
    const Qt::Alignment align =
        ColumnDef(col).bNumeric || col == colActive ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter;
    p.drawText(cell.adjusted(4, 0, -4, 0), static_cast<int>(align), text);
  }
  // Clipping is turned off so the top line spans the whole footer, including its part left of the
  // cells.
  p.setClipping(false);
  if (!c.bNative) {
    p.setPen(c.Lines);
    p.drawLine(rect().topLeft(), rect().topRight());
  }
}

}  // namespace sonarvo
