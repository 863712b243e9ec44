#include "conversion/form_errors.h"

#include "ui/app_strings.h"

namespace sonarvo {

TFormErrors::TFormErrors(QWidget* parent) : TSecondaryForm(parent) {
  setObjectName(QStringLiteral("FormErrors"));
  setMinimumSize(320, 200);
}

void TFormErrors::SetLang(const TAppStrings& strings) { setWindowTitle(strings.Errors.Caption); }

void TFormErrors::SetStyleColors(const QString& /*styleName*/) {}

}  // namespace sonarvo
