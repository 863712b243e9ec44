#pragma once
// The tools information window. Created once at start and shown and hidden, never re-created.
#include "components/secondary_form.h"

namespace sonarvo {

class TFormToolsInfo : public TSecondaryForm {
  Q_OBJECT
 public:
  explicit TFormToolsInfo(QWidget* parent);
  void SetLang(const TAppStrings& strings) override;
  void SetStyleColors(const QString& styleName) override;
};

}  // namespace sonarvo
