/*
 * Builds a framed panel with a bold caption label above a body widget, and colours all three parts
 * with one style sheet. The object names pnHeader and pnBody and the headerPanel property are the
 * selectors that sheet uses, so they must stay in step with SetColors. The constructor calls
 * SetColors with invalid colours, so the panel starts from palette roles.
 */
#include "components/header_panel.h"

#include <QLabel>
#include <QVBoxLayout>

namespace sonarvo {

THeaderPanel::THeaderPanel(QWidget* parent) : QFrame(parent) {
  FHeader = new QLabel(this);
  FHeader->setObjectName(QStringLiteral("pnHeader"));
  QFont bold = FHeader->font();
  bold.setBold(true);
  FHeader->setFont(bold);
  FHeader->setContentsMargins(8, 4, 8, 4);
  FHeader->setAutoFillBackground(true);
  setProperty("headerPanel", true);
  FBody = new QWidget(this);
  FBody->setObjectName(QStringLiteral("pnBody"));
  FBody->setAttribute(Qt::WA_StyledBackground);
  auto* layout = new QVBoxLayout(this);
  // The 1 px margins leave room for the frame's 1 px border.
  layout->setContentsMargins(1, 1, 1, 1);
  layout->setSpacing(0);
  layout->addWidget(FHeader);
  layout->addWidget(FBody, 1);
  SetColors(QColor(), QColor(), QColor());
}

void THeaderPanel::SetCaption(const QString& caption) {
  FHeader->setText(caption);
  setAccessibleName(caption);
}

QString THeaderPanel::Caption() const { return FHeader->text(); }

void THeaderPanel::SetColors(const QColor& body, const QColor& header, const QColor& border) {
  FBodyColor = body;
  const auto css = [](const QColor& c, const char* role) {
    // An invalid colour becomes a palette() reference, e.g. an invalid border gives
    // "palette(mid)".
    return c.isValid() ? c.name() : QStringLiteral("palette(%1)").arg(QLatin1String(role));
  };
  setStyleSheet(QStringLiteral("QFrame[headerPanel=\"true\"] { border: 1px solid %1; background: %2; }"
                               "QLabel#pnHeader { background: %3; border: 0; border-bottom: 1px solid %1; }"
                               "QWidget#pnBody { background: %2; }")
                    .arg(css(border, "mid"), css(body, "window"), css(header, "button")));
}

}  // namespace sonarvo
