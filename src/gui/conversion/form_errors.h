#pragma once
// The error log window. Created once at start and shown and hidden, never re-created.
#include "components/secondary_form.h"

namespace sonarvo {

class TFormErrors : public TSecondaryForm {
  Q_OBJECT
 public:
  explicit TFormErrors(QWidget* parent);
  void SetLang(const TAppStrings& strings) override;
  void SetStyleColors(const QString& styleName) override;
};

}  // namespace sonarvo
