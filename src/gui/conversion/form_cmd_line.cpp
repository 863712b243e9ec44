#include "conversion/form_cmd_line.h"

#include "ui/app_strings.h"

namespace sonarvo {

TFormCmdLine::TFormCmdLine(QWidget* parent) : TSecondaryForm(parent) {
  setObjectName(QStringLiteral("FormCmdLine"));
  setMinimumSize(320, 200);
}

void TFormCmdLine::SetLang(const TAppStrings& strings) { setWindowTitle(strings.Main.CommandLineInfo); }

void TFormCmdLine::SetStyleColors(const QString& /*styleName*/) {}

}  // namespace sonarvo
