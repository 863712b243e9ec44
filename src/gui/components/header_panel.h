#pragma once
// A panel with a caption strip on top ("File list" in the options window): a body, a header
// and a border colour, taken from the active visual style or, with the platform's look, from
// the palette.
#include <QColor>
#include <QFrame>

class QLabel;

namespace sonarvo {

class THeaderPanel : public QFrame {
  Q_OBJECT
 public:
  explicit THeaderPanel(QWidget* parent = nullptr);
  QWidget* Body() const { return FBody; }
  void SetCaption(const QString& caption);
  QString Caption() const;
  // Invalid colours return to the palette's.
  void SetColors(const QColor& body, const QColor& header, const QColor& border);
  QColor BodyColor() const { return FBodyColor; }

 private:
  QLabel* FHeader;
  QWidget* FBody;
  QColor FBodyColor;
};

}  // namespace sonarvo
