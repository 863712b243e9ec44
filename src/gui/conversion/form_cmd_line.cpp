#include "conversion/form_cmd_line.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "components/report_text.h"
#include "ui/app_strings.h"

namespace sonarvo {

TFormCmdLine::TFormCmdLine(QWidget* parent) : TSecondaryForm(parent) {
  setObjectName(QStringLiteral("FormCmdLine"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
  setMinimumSize(500, 150);
  resize(760, 200);
  me = new QPlainTextEdit(this);
  me->setObjectName(QStringLiteral("me"));
  me->setReadOnly(true);
  me->setFrameShape(QFrame::NoFrame);
  me->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Read-only text still takes the keyboard: the command can be selected and copied.
  me->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
  me->setFont(MonospaceFont());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(me);
}

void TFormCmdLine::SetLang(const TAppStrings& strings) {
  setWindowTitle(strings.Main.CommandLineInfo);
  me->setAccessibleName(strings.Main.CommandLineInfo);
}

void TFormCmdLine::SetStyleColors(const QString& /*styleName*/) {
  // The active style's palette reaches the text; nothing is drawn here.
}

void TFormCmdLine::SetCommandLine(const QString& text) { me->setPlainText(text); }

QString TFormCmdLine::CommandLine() const { return me->toPlainText(); }

}  // namespace sonarvo
