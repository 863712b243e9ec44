/*
 * Derives the colours of the info views' cells from a row kind and paints them. TInfoRowDelegate
 * reads the kind from INFO_ROW_KIND_ROLE and fills the cell, adding its grid lines when they are
 * enabled. It then lets the style draw the text with the selection highlight suppressed.
 */
#include "auxwindows/info_row_colors.h"

#include <QApplication>
#include <QPainter>
#include <algorithm>

#include "ui/qt_colors.h"

namespace sonarvo {

namespace {

// Converts a percentage to the 0 to 255 HSL scale, rounding down: 20 gives 51, 10 gives 25 and 16
// gives 40.
int Points(int percent) { return percent * 255 / 100; }

}  // namespace

QColor InfoRowQColor(TInfoRowKind kind, bool bDark) {
  return kind == irkNone ? QColor() : ToQColor(InfoRowColor(kind, bDark));
}

// Works in HSL and clamps each result to the range 0 to 255; a saturation of 220, for example,
// rises by 51 and stops at 255.
QColor SelectedInfoRowColor(const QColor& c, bool bDark) {
  const QColor hsl = c.toHsl();
  const int s = std::clamp(hsl.hslSaturation() + Points(20), 0, 255);
  const int l = std::clamp(hsl.lightness() + (bDark ? Points(10) : -Points(16)), 0, 255);
  return QColor::fromHsl(hsl.hslHue(), s, l).toRgb();
}

QColor InfoRowGridLineColor(const QColor& c, bool bDark) {
  const double keep = bDark ? 0.78 : 0.85;
  // Each channel is truncated: (200, 100, 50) in a light style becomes (170, 85, 42).
  return QColor(int(c.red() * keep), int(c.green() * keep), int(c.blue() * keep));
}

TInfoRowDelegate::TInfoRowDelegate(bool bGridLines, QObject* parent)
    : QStyledItemDelegate(parent), FGridLines(bGridLines) {}

void TInfoRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto kind = static_cast<TInfoRowKind>(index.data(INFO_ROW_KIND_ROLE).toInt());
  const QColor back = InfoRowQColor(kind, FDark);
  if (!back.isValid()) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  // The stronger fill stands in for the style's selection look, and the flag is cleared further
  // down so the text is drawn over that fill.
  const bool bSelected = opt.state & QStyle::State_Selected;
  painter->save();
  painter->fillRect(opt.rect, bSelected ? SelectedInfoRowColor(back, FDark) : back);
  // Only the bottom and right edges are drawn, so neighbouring cells share a single line.
  if (FGridLines) {
    painter->setPen(InfoRowGridLineColor(back, FDark));
    painter->drawLine(opt.rect.bottomLeft(), opt.rect.bottomRight());
    painter->drawLine(opt.rect.topRight(), opt.rect.bottomRight());
  }
  painter->restore();
  // The text in the window-text colour on the row's own background.
  opt.state &= ~QStyle::State_Selected;
  opt.backgroundBrush = Qt::NoBrush;
  opt.palette.setColor(QPalette::Text, opt.palette.color(QPalette::WindowText));
  const QWidget* w = opt.widget;
  QStyle* style = w ? w->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
}

}  // namespace sonarvo
