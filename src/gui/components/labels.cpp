#include "components/labels.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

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
  QWidget* buddy = label->buddy();
  if (!buddy) return;
  buddy->setAccessibleName(AccessibleCaption(text));
  // The text field of an editable list is a control of its own for screen readers.
  if (auto* cb = qobject_cast<QComboBox*>(buddy); cb && cb->lineEdit())
    cb->lineEdit()->setAccessibleName(AccessibleCaption(text));
}

QLabel* MakeLabel(const QString& text, QWidget* control, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setBuddy(control);
  SetLabelCaption(label, text);
  return label;
}

}  // namespace sonarvo
