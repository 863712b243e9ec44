#include "auxwindows/form_tools_info.h"

#include "ui/app_strings.h"

namespace sonarvo {

TFormToolsInfo::TFormToolsInfo(QWidget* parent) : TSecondaryForm(parent) {
  setObjectName(QStringLiteral("FormToolsInfo"));
  setMinimumSize(320, 200);
}

void TFormToolsInfo::SetLang(const TAppStrings& strings) { setWindowTitle(strings.ToolsInfo.Caption); }

void TFormToolsInfo::SetStyleColors(const QString& /*styleName*/) {}

}  // namespace sonarvo
