#include "auxwindows/form_about.h"

#include "ui/app_strings.h"

namespace sonarvo {

TFormAbout::TFormAbout(QWidget* parent) : TSecondaryForm(parent) {
  setObjectName(QStringLiteral("FormAbout"));
  setMinimumSize(320, 200);
}

void TFormAbout::SetLang(const TAppStrings& strings) { setWindowTitle(strings.About.Caption); }

void TFormAbout::SetStyleColors(const QString& /*styleName*/) {}

}  // namespace sonarvo
