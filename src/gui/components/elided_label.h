#pragma once
// A one-line label that cuts a text too long for it with an ellipsis at the end; the whole
// text stays in its tool-tip and accessible description.
#include <QLabel>

namespace sonarvo {

class TElidedLabel : public QLabel {
  Q_OBJECT
 public:
  explicit TElidedLabel(QWidget* parent = nullptr);
  void SetFullText(const QString& text);
  QString FullText() const { return FFullText; }
  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void UpdateShownText();
  QString FFullText;
};

}  // namespace sonarvo
