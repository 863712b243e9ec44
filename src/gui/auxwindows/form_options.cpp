#include "auxwindows/form_options.h"

#include "ui/app_strings.h"

namespace sonarvo {

TFormOptions::TFormOptions(QWidget* parent) : TSecondaryForm(parent) {
  setObjectName(QStringLiteral("FormOptions"));
  setMinimumSize(320, 200);
}

void TFormOptions::SetLang(const TAppStrings& strings) { setWindowTitle(strings.Options.Caption); }

void TFormOptions::SetStyleColors(const QString& /*styleName*/) {}

}  // namespace sonarvo
