#pragma once
// The output directory list editor. Created once at start and shown and hidden, never re-created.
#include "components/secondary_form.h"

namespace sonarvo {

class TFormListFileEdit : public TSecondaryForm {
  Q_OBJECT
 public:
  explicit TFormListFileEdit(QWidget* parent);
  void SetLang(const TAppStrings& strings) override;
  void SetStyleColors(const QString& styleName) override;
};

}  // namespace sonarvo
