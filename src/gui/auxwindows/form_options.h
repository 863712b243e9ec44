#pragma once
// The options window. Created once at start and shown and hidden, never re-created.
#include "components/secondary_form.h"

namespace sonarvo {

class TFormOptions : public TSecondaryForm {
  Q_OBJECT
 public:
  explicit TFormOptions(QWidget* parent);
  void SetLang(const TAppStrings& strings) override;
  void SetStyleColors(const QString& styleName) override;
};

}  // namespace sonarvo
