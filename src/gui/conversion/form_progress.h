#pragma once
// The progress window of a conversion run. Created once at start and shown and hidden, never
// re-created. It reads its own keys of the settings file when it is created.
#include "components/secondary_form.h"
#include "config/settings_records.h"

namespace sonarvo {

class TFormProgress : public TSecondaryForm {
  Q_OBJECT
 public:
  TFormProgress(QWidget* parent, const QString& iniName);
  void SetLang(const TAppStrings& strings) override;
  void SetStyleColors(const QString& styleName) override;

  // "Close after conversion" and the window's bounds, as the settings file keeps them.
  TProgressWindowSettings Settings() const;
  bool CloseAfterConversion() const { return FSettings.chCloseAfterConversion; }

 private:
  TProgressWindowSettings FSettings;
};

}  // namespace sonarvo
