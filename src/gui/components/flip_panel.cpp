/*
 * Draws a collapsible panel's header as a checkable button and ties its checked state to the
 * body's visibility. TFlipPanel owns a header and a body in a zero-margin vertical layout;
 * toggling the header shows or hides the body and emits ExpandedChanged. Colours come from
 * TFlipPanelColors, and each invalid entry falls back to a palette colour through Or. The header
 * tracks hover itself in FHot to pick the hot colours, and it repaints on each state change.
 */
#include "components/flip_panel.h"

#include <QEnterEvent>
#include <algorithm>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionFocusRect>
#include <QVBoxLayout>

namespace sonarvo {

namespace {

// Returns c when it is valid and fallback otherwise, so any TFlipPanelColors entry may stay unset.
QColor Or(const QColor& c, const QColor& fallback) { return c.isValid() ? c : fallback; }

}  // namespace

TFlipPanelHeader::TFlipPanelHeader(QWidget* parent) : QAbstractButton(parent) {
  setCheckable(true);
  // Starts checked, so a new panel is expanded.
  setChecked(true);
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // Makes Qt send paint events when the pointer enters or leaves, for the hot look.
  setAttribute(Qt::WA_Hover);
}

void TFlipPanelHeader::SetRightCaption(const QString& text) {
  FRightCaption = text;
  setAccessibleDescription(text);
  update();
}

void TFlipPanelHeader::SetColors(const TFlipPanelColors& colors) {
  FColors = colors;
  update();
}

void TFlipPanelHeader::SetShowLine(bool bShow) {
  FShowLine = bShow;
  update();
}

QSize TFlipPanelHeader::sizeHint() const {
  QFont bold = font();
  bold.setBold(true);
  const QFontMetrics fm(bold);
  // The width is the bold caption plus 40 px for the triangle and margins; the height is the text
  // height plus 10 px of padding.
  return {fm.horizontalAdvance(text()) + 40, fm.height() + 10};
}

// The header can shrink to 40 px wide; paintEvent then elides the caption.
QSize TFlipPanelHeader::minimumSizeHint() const { return {40, sizeHint().height()}; }

void TFlipPanelHeader::enterEvent(QEnterEvent* event) {
  FHot = true;
  update();
  QAbstractButton::enterEvent(event);
}

void TFlipPanelHeader::leaveEvent(QEvent* event) {
  FHot = false;
  update();
  QAbstractButton::leaveEvent(event);
}

void TFlipPanelHeader::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QPalette& pal = palette();
  const QRect r = rect();
  // Hovered, the start colour is HotHeader or the Midlight role; otherwise it is HeaderFrom or the
  // Button colour lightened to 104%.
  const QColor from = Or(FHot ? FColors.HotHeader : FColors.HeaderFrom, FHot ? pal.color(QPalette::Midlight) : pal.color(QPalette::Button).lighter(104));
  const QColor to = Or(FColors.HeaderTo, pal.color(QPalette::Button).darker(106));
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, from);
  g.setColorAt(1, to);
  p.fillRect(r, g);

  const QColor border = Or(FHot ? FColors.HotBorder : FColors.Border, pal.color(QPalette::Mid));
  // The line appears when it is switched on, and also whenever a style gives a Border colour, even
  // after SetShowLine(false).
  if (FShowLine || FColors.Border.isValid()) {
    p.setPen(border);
    p.drawLine(r.bottomLeft(), r.bottomRight());
  }

  const QColor textColor = Or(FColors.HeaderText, pal.color(QPalette::ButtonText));
  const QColor toggle = Or(FHot ? FColors.HotToggle : FColors.Toggle, textColor);
  // The fold triangle: pointing down while expanded, right while collapsed.
  const int cy = r.center().y();
  QPainterPath tri;
  if (isChecked()) {
    tri.moveTo(8, cy - 2);
    tri.lineTo(16, cy - 2);
    tri.lineTo(12, cy + 3);
  } else {
    tri.moveTo(10, cy - 4);
    tri.lineTo(15, cy);
    tri.lineTo(10, cy + 4);
  }
  tri.closeSubpath();
  p.fillPath(tri, toggle);

  QFont bold = font();
  bold.setBold(true);
  const QFontMetrics bfm(bold);
  // A pixel of slack: elidedText() would cut a caption measured to its exact width.
  const int captionWidth = std::min(bfm.horizontalAdvance(text()) + 2, r.width() - 30);
  p.setFont(bold);
  p.setPen(isEnabled() ? textColor : pal.color(QPalette::Disabled, QPalette::ButtonText));
  // The caption starts at x 22, right of the triangle. Its width is capped at r.width() - 30, e.g.
  // 170 px in a 200 px header.
  const QRect captionRect(22, 0, captionWidth, r.height());
  p.drawText(captionRect, Qt::AlignVCenter | Qt::AlignLeft, bfm.elidedText(text(), Qt::ElideRight, captionWidth));

  if (!FRightCaption.isEmpty()) {
    p.setFont(font());
    const QFontMetrics fm(font());
    // The right caption takes what remains after a 12 px gap and an 8 px right margin, and is
    // skipped below 21 px. E.g. a 300 px header with captionRect.right() of 121 gives left 133 and
    // width 159; it is cut in the middle so both ends stay.
    const int left = captionRect.right() + 12;
    const int width = r.width() - left - 8;
    if (width > 20)
      p.drawText(QRect(left, 0, width, r.height()), Qt::AlignVCenter | Qt::AlignRight,
                 fm.elidedText(FRightCaption, Qt::ElideMiddle, width));
  }

  if (hasFocus()) {
    QStyleOptionFocusRect opt;
    opt.initFrom(this);
    opt.rect = r.adjusted(2, 2, -2, -2);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &opt, &p, this);
  }
}

TFlipPanel::TFlipPanel(const QString& caption, QWidget* parent)
    : QWidget(parent), FHeader(new TFlipPanelHeader(this)), FBody(new QWidget(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FHeader);
  layout->addWidget(FBody);
  // The body fills its background, so the Window colour set by SetColors shows.
  FBody->setAutoFillBackground(true);
  SetCaption(caption);
  // Clicks, Space and SetExpanded all pass through toggled, so the body and the signal follow
  // every change of the checked state.
  connect(FHeader, &QAbstractButton::toggled, this, [this](bool bChecked) {
    FBody->setVisible(bChecked);
    Q_EMIT ExpandedChanged(bChecked);
  });
}

QString TFlipPanel::Caption() const { return FHeader->text(); }

void TFlipPanel::SetCaption(const QString& caption) {
  FHeader->setText(caption);
  FHeader->setAccessibleName(caption);
  // updateGeometry lets the layout pick up the new sizeHint width of the caption.
  FHeader->updateGeometry();
  FHeader->update();
}

void TFlipPanel::SetRightCaption(const QString& text) { FHeader->SetRightCaption(text); }

bool TFlipPanel::IsExpanded() const { return FHeader->isChecked(); }

void TFlipPanel::SetExpanded(bool bExpanded) {
  FHeader->setChecked(bExpanded);
  // The body's visibility is set directly as well, since setChecked emits toggled only on a
  // change; an unchanged state still syncs the body.
  FBody->setVisible(bExpanded);
}

void TFlipPanel::SetColors(const TFlipPanelColors& colors) {
  FHeader->SetColors(colors);
  QPalette pal = FBody->palette();
  if (colors.Body.isValid()) {
    pal.setColor(QPalette::Window, colors.Body);
    FBody->setPalette(pal);
  } else {
    // A default-constructed palette overrides no role, so the body goes back to the colours it
    // inherits.
    FBody->setPalette(QPalette());
  }
}

void TFlipPanel::SetShowLine(bool bShow) { FHeader->SetShowLine(bShow); }

}  // namespace sonarvo
