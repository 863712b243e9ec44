#pragma once
// The colours of the file information window's FFprobe tree and data-stream table: a
// background per row kind, a stronger shade of it for the selection and a darker one for the
// grid lines, in light and dark styles. Text keeps the window-text colour.
#include <QColor>
#include <QStyledItemDelegate>

#include "media/file_info_texts.h"

namespace sonarvo {

// The item data role that holds a row's TInfoRowKind.
constexpr int INFO_ROW_KIND_ROLE = Qt::UserRole + 1;

// The row colour, invalid for irkNone.
QColor InfoRowQColor(TInfoRowKind kind, bool bDark);
// A selected coloured cell: saturation +20 and lightness -16 (light styles) or +10 (dark
// styles) points, each on a scale of 0 to 100.
QColor SelectedInfoRowColor(const QColor& c, bool bDark);
// The grid lines of a coloured cell: each of red, green and blue 15 % (dark styles 22 %) lower.
QColor InfoRowGridLineColor(const QColor& c, bool bDark);

// Paints cells by their row kind (INFO_ROW_KIND_ROLE); uncoloured cells are drawn as usual.
class TInfoRowDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  TInfoRowDelegate(bool bGridLines, QObject* parent);
  void SetDark(bool bDark) { FDark = bDark; }
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  bool FGridLines;
  bool FDark = false;
};

}  // namespace sonarvo
