#include "auxwindows/form_file_info.h"

#include "ui/app_strings.h"

namespace sonarvo {

TFormFileInfo::TFormFileInfo(QWidget* parent) : TSecondaryForm(parent) {
  setObjectName(QStringLiteral("FormFileInfo"));
  setMinimumSize(320, 200);
}

void TFormFileInfo::SetLang(const TAppStrings& strings) { setWindowTitle(strings.FileInfo.Caption); }

void TFormFileInfo::SetStyleColors(const QString& /*styleName*/) {}

}  // namespace sonarvo
