#include "components/labels.h"

#include <QLabel>

namespace sonarvo {

QString AccessibleCaption(const QString& caption) {
  QString s = caption;
  s.remove(QLatin1Char('&'));
  s = s.trimmed();
  if (s.endsWith(QLatin1Char(':'))) s.chop(1);
  return s.trimmed();
}

void SetLabelCaption(QLabel* label, const QString& text) {
  label->setText(text);
  if (QWidget* buddy = label->buddy()) buddy->setAccessibleName(AccessibleCaption(text));
}

QLabel* MakeLabel(const QString& text, QWidget* control, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setBuddy(control);
  SetLabelCaption(label, text);
  return label;
}

}  // namespace sonarvo
