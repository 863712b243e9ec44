/*
 * Shows FFullText cut to the label's current contents width, keeping the full text apart from what
 * QLabel displays. The shown text is recomputed on each text change, resize and font change. The
 * size hints ask for the full text's width but accept zero, so layouts may squeeze the label.
 */
#include "components/elided_label.h"

#include <QEvent>
#include <QFontMetrics>

namespace sonarvo {

TElidedLabel::TElidedLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void TElidedLabel::SetFullText(const QString& text) {
  // Skips the tool-tip and accessibility updates when the text is unchanged.
  if (text == FFullText) return;
  FFullText = text;
  setToolTip(text);
  setAccessibleDescription(text);
  UpdateShownText();
}

QSize TElidedLabel::minimumSizeHint() const { return QSize(0, QLabel::minimumSizeHint().height()); }

QSize TElidedLabel::sizeHint() const {
  return QSize(fontMetrics().horizontalAdvance(FFullText), QLabel::sizeHint().height());
}

void TElidedLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  UpdateShownText();
}

void TElidedLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::FontChange) UpdateShownText();
}

void TElidedLabel::UpdateShownText() {
  const QString shown = fontMetrics().elidedText(FFullText, Qt::ElideRight, std::max(0, contentsRect().width()));
  if (shown != text()) setText(shown);
}

}  // namespace sonarvo
