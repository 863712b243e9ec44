#include "conversion/form_progress.h"

#include <algorithm>

#include "config/settings_file.h"
#include "ui/app_strings.h"

namespace sonarvo {

TFormProgress::TFormProgress(QWidget* parent, const QString& iniName) : TSecondaryForm(parent) {
  setObjectName(QStringLiteral("FormProgress"));
  setMinimumSize(320, 200);
  LoadProgressWindowSettings(iniName, FSettings);
  resize(FSettings.Width, std::max(FSettings.Height, 300));
}

void TFormProgress::SetLang(const TAppStrings& strings) { setWindowTitle(strings.Progress.Caption); }

void TFormProgress::SetStyleColors(const QString& /*styleName*/) {}

TProgressWindowSettings TFormProgress::Settings() const {
  TProgressWindowSettings s = FSettings;
  s.Left = x();
  s.Top = y();
  s.Width = width();
  s.Height = height();
  return s;
}

}  // namespace sonarvo
