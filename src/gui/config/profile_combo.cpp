/*
 * Draws the profile combo box and its open list with one painter. EntryLook gathers an entry's
 * text, the style name, the selection state and, for profile entries, the profile's own colours;
 * cbProfileNewDrawItem turns them into a TProfileEntryLook that PaintProfileEntry paints. The
 * closed box paints through paintEvent and the open list through TProfileItemDelegate, so both
 * draw an entry the same way. Entry indexes map onto FProfiles, so SetProfiles must get the same
 * list the texts come from.
 */
#include "config/profile_combo.h"

#include <QAbstractItemView>
#include <QLinearGradient>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTextOption>

#include "ui/qt_colors.h"

namespace sonarvo {

TProfileCombo::TProfileCombo(QWidget* parent) : QComboBox(parent) {
  setItemDelegate(new TProfileItemDelegate(this));
  setMaxVisibleItems(14);
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  setMinimumContentsLength(12);
}

void TProfileCombo::SetProfiles(const QList<TProfileInfo>& profiles, const QString& lastSessionText,
                                const QString& defaultsText) {
  // Signals are blocked while the list is rebuilt, so clear() and the reselection of entry 0 send
  // no index change to listeners.
  const QSignalBlocker block(this);
  FProfiles = profiles;
  clear();
  addItems(ProfileListTexts(FProfiles, lastSessionText, defaultsText));
  setCurrentIndex(0);
}

void TProfileCombo::SetStyleName(const QString& styleName) {
  FStyleName = styleName;
  update();
}

void TProfileCombo::SetExtractAudioStreamText(const QString& text) {
  FExtractText = text;
  update();
}

TProfileEntryLook TProfileCombo::EntryLook(int entry, bool bSelected, bool bOpenList) const {
  TProfileEntryDrawInput in;
  in.Entry = entry;
  in.EntryText = itemText(entry);
  in.StyleName = FStyleName;
  in.bSelected = bSelected;
  in.bOpenList = bOpenList;
  // Entries 0 and 1 are the two fixed entries; entry n from 2 on maps to FProfiles[n - 2], e.g.
  // entry 4 to the third profile. Entries past the list keep the input's default colours.
  if (entry >= 2 && entry - 2 < FProfiles.size()) {
    in.ProfileBgColor = FProfiles[entry - 2].BgColor;
    in.ProfileFontColor = FProfiles[entry - 2].FontColor;
  }
  in.SystemWindowText = ToTColor(palette().color(QPalette::WindowText));
  in.ExtractAudioStreamText = FExtractText;
  return cbProfileNewDrawItem(in);
}

QSize TProfileCombo::sizeHint() const {
  QSize s = QComboBox::sizeHint();
  // At least one entry's height plus 4 pixels, 40 in all, whatever the style asks for.
  s.setHeight(std::max(s.height(), PROFILE_ITEM_HEIGHT + 4));
  return s;
}

QSize TProfileCombo::minimumSizeHint() const {
  QSize s = QComboBox::minimumSizeHint();
  s.setHeight(std::max(s.height(), PROFILE_ITEM_HEIGHT + 4));
  return s;
}

void TProfileCombo::paintEvent(QPaintEvent*) {
  QStylePainter p(this);
  QStyleOptionComboBox opt;
  initStyleOption(&opt);
  // The style draws only frame and arrow: text and icon are cleared so they do not show under the
  // entry painted next.
  opt.currentText.clear();
  opt.currentIcon = QIcon();
  p.drawComplexControl(QStyle::CC_ComboBox, opt);
  if (currentIndex() < 0) return;
  const QRect edit = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
  TProfileEntryLook look = EntryLook(currentIndex(), false, false);
  // A disabled box replaces the computed colours with the palette's disabled text colour and a
  // flat gradient in the disabled button colour.
  if (!isEnabled()) {
    look.TextColor = ToTColor(palette().color(QPalette::Disabled, QPalette::WindowText));
    look.GradientTop = look.GradientBottom = ToTColor(palette().color(QPalette::Disabled, QPalette::Button));
  }
  PaintProfileEntry(&p, edit, look, font());
  if (hasFocus()) {
    p.setPen(QPen(ToQColor(look.TextColor), 1, Qt::DotLine));
    p.drawRect(edit.adjusted(1, 1, -2, -2));
  }
}

void PaintProfileEntry(QPainter* painter, const QRect& rect, const TProfileEntryLook& look, const QFont& font) {
  // save and restore keep the changed font, pen and fill from reaching the caller's painter.
  painter->save();
  QLinearGradient g(rect.topLeft(), rect.bottomLeft());
  g.setColorAt(0, ToQColor(look.GradientTop));
  g.setColorAt(1, ToQColor(look.GradientBottom));
  painter->fillRect(rect, g);
  if (look.bTopLine) {
    painter->setPen(ToQColor(look.TopLineColor));
    painter->drawLine(rect.topLeft(), rect.topRight());
  }
  QFont f = font;
  f.setBold(look.bBold);
  painter->setFont(f);
  painter->setPen(ToQColor(look.TextColor));
  const QFontMetricsF fm(f);
  QTextOption opt;
  // Tab stops lie TabStopChars space widths apart in the entry's own font, bold or not.
  opt.setTabStopDistance(fm.horizontalAdvance(QLatin1Char(' ')) * look.TabStopChars);
  // Text is inset by TextLeft on the left and 4 pixels on the right; only wrapped text is moved
  // down by TextTop, unwrapped text is centred vertically instead.
  const QRectF textRect = QRectF(rect).adjusted(look.TextLeft, look.bWordWrap ? look.TextTop : 0, -4, 0);
  if (look.bWordWrap) {
    opt.setWrapMode(QTextOption::WordWrap);
    opt.setAlignment(Qt::AlignLeft | Qt::AlignTop);
  } else {
    opt.setWrapMode(QTextOption::NoWrap);
    opt.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  }
  QString text = look.Text;
  // CRLF becomes LF so each line break is drawn as one.
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  painter->drawText(textRect, text, opt);
  painter->restore();
}

void TProfileItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
  const bool bSelected = option.state & QStyle::State_Selected;
  // List entries are always drawn with bOpenList true; selection comes from the item's state.
  PaintProfileEntry(painter, option.rect, FCombo->EntryLook(index.row(), bSelected, true), option.font);
}

QSize TProfileItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QSize s = QStyledItemDelegate::sizeHint(option, index);
  s.setHeight(PROFILE_ITEM_HEIGHT);
  return s;
}

}  // namespace sonarvo
