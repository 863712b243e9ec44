#pragma once
// The update check window. Created once at start and shown and hidden, never re-created.
#include "components/secondary_form.h"

namespace sonarvo {

class TFormCheckUpdate : public TSecondaryForm {
  Q_OBJECT
 public:
  explicit TFormCheckUpdate(QWidget* parent);
  void SetLang(const TAppStrings& strings) override;
  void SetStyleColors(const QString& styleName) override;
};

}  // namespace sonarvo
