/*
 * Paints a percentage bar whose filled part is split at fixed percentages into three stacked
 * parts, each a vertical gradient. The colours come from the style set when one is given,
 * otherwise from the palette's highlight colour. The percentage text is drawn twice with
 * complementary clip rectangles, so it reads in one colour over the filled part and another over
 * the empty part.
 */
#include "conversion/level_progress_bar.h"

#include <QLinearGradient>
#include <QPainter>

#include "ui/qt_colors.h"

namespace sonarvo {

namespace {

// Percentages at which each part begins; the last part runs to 100.
constexpr int kLevelStarts[] = {0, 70, 90};

}  // namespace

TLevelProgressBar::TLevelProgressBar(QWidget* parent) : QProgressBar(parent) {
  setRange(0, 100);
  setValue(0);
  setTextVisible(true);
  setMinimumHeight(fontMetrics().height() + 8);
}

void TLevelProgressBar::SetColors(const std::optional<TStyleColorSet>& set) {
  FColors = set;
  update();
}

void TLevelProgressBar::paintEvent(QPaintEvent* /*event*/) {
  QPainter p(this);
  const QPalette& pal = palette();
  QColor background = pal.color(QPalette::Base), border = pal.color(QPalette::Mid), text = pal.color(QPalette::Text);
  QColor from[3], to[3];
  for (int i = 0; i < 3; ++i) {
    to[i] = pal.color(QPalette::Highlight);
    from[i] = to[i].lighter(135);
  }
  if (FColors) {
    const TStyleColorSet& c = *FColors;
    background = ToQColor(c[sceProgressBackground]);
    border = ToQColor(c[sceProgressBorder]);
    text = ToQColor(c[sceProgressText]);
    for (int i = 0; i < 3; ++i) {
      // Each level's From and To entries are taken at an offset of 2 × level from the first
      // level's pair.
      from[i] = ToQColor(c[sceProgressLevel0From + 2 * i]);
      to[i] = ToQColor(c[sceProgressLevel0To + 2 * i]);
    }
  }
  if (!isEnabled()) text = pal.color(QPalette::Disabled, QPalette::Text);

  const QRect frame = rect().adjusted(0, 0, -1, -1);
  p.fillRect(rect(), background);
  const QRect inner = rect().adjusted(1, 1, -1, -1);
  const int span = std::max(1, maximum() - minimum());
  // Example: range 0–200 at value 150 gives 150 × 100 / 200 = 75 %; span is at least 1, so an
  // empty range does not divide by zero.
  const int percent = std::clamp((value() - minimum()) * 100 / span, 0, 100);
  const auto xAt = [&](int pc) { return inner.left() + inner.width() * pc / 100; };
  const int reached = xAt(percent);
  for (int level = 0; level < 3; ++level) {
    const int start = kLevelStarts[level];
    const int end = level < 2 ? kLevelStarts[level + 1] : 100;
    // At 75 % the first part fills 0–70 and the second 70–75, and the loop stops before the third;
    // at exactly 70 % only the first is drawn.
    if (percent <= start) break;
    const QRect part(QPoint(xAt(start), inner.top()), QPoint(xAt(std::min(percent, end)) - 1, inner.bottom()));
    QLinearGradient g(part.topLeft(), part.bottomLeft());
    g.setColorAt(0, from[level]);
    g.setColorAt(1, to[level]);
    p.fillRect(part, g);
  }
  p.setPen(border);
  p.drawRect(frame);

  if (!isTextVisible()) return;
  const QString label = QStringLiteral("%1 %").arg(percent);
  // The text reads on both parts: the window's text colour on the empty part, the selection's
  // text colour on the part reached.
  p.save();
  p.setClipRect(QRect(QPoint(inner.left(), inner.top()), QPoint(reached - 1, inner.bottom())));
  p.setPen(FColors ? background : pal.color(QPalette::HighlightedText));
  p.drawText(inner, Qt::AlignCenter, label);
  p.restore();
  p.setClipRect(QRect(QPoint(reached, inner.top()), inner.bottomRight()));
  p.setPen(text);
  p.drawText(inner, Qt::AlignCenter, label);
}

}  // namespace sonarvo
