#include "auxwindows/form_check_update.h"

#include "ui/app_strings.h"

namespace sonarvo {

TFormCheckUpdate::TFormCheckUpdate(QWidget* parent) : TSecondaryForm(parent) {
  setObjectName(QStringLiteral("FormCheckUpdate"));
  setMinimumSize(320, 200);
}

void TFormCheckUpdate::SetLang(const TAppStrings& strings) { setWindowTitle(strings.CheckUpdate.Caption); }

void TFormCheckUpdate::SetStyleColors(const QString& /*styleName*/) {}

}  // namespace sonarvo
