#pragma once
// A collapsible panel: a header with a caption on the left and a right caption, and a body
// that is shown only while the panel is expanded. The header is a toggle button, so the panel
// folds by mouse, Space or Enter, and screen readers see it as one.
#include <QAbstractButton>
#include <QColor>
#include <QWidget>

namespace sonarvo {

// Colours of the program's own drawing of a panel; an invalid colour means "from the palette".
struct TFlipPanelColors {
  QColor Body, HeaderFrom, HeaderTo, Border, HotBorder, HeaderText, HotHeader, Toggle, HotToggle;
};

class TFlipPanelHeader : public QAbstractButton {
  Q_OBJECT
 public:
  explicit TFlipPanelHeader(QWidget* parent = nullptr);
  void SetRightCaption(const QString& text);
  QString RightCaption() const { return FRightCaption; }
  void SetColors(const TFlipPanelColors& colors);
  void SetShowLine(bool bShow);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QString FRightCaption;
  TFlipPanelColors FColors;
  bool FHot = false;
  bool FShowLine = true;
};

class TFlipPanel : public QWidget {
  Q_OBJECT
 public:
  explicit TFlipPanel(const QString& caption, QWidget* parent = nullptr);

  QWidget* Body() const { return FBody; }
  TFlipPanelHeader* Header() const { return FHeader; }
  QString Caption() const;
  void SetCaption(const QString& caption);
  QString RightCaption() const { return FHeader->RightCaption(); }
  void SetRightCaption(const QString& text);
  bool IsExpanded() const;
  void SetExpanded(bool bExpanded);
  // Colours of a visual style; default-constructed colours return to the palette's.
  void SetColors(const TFlipPanelColors& colors);
  // The thin line under the header (shown with the platform's own look).
  void SetShowLine(bool bShow);

 Q_SIGNALS:
  void ExpandedChanged(bool bExpanded);

 private:
  TFlipPanelHeader* FHeader;
  QWidget* FBody;
};

}  // namespace sonarvo
