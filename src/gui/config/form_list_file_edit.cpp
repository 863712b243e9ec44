#include "config/form_list_file_edit.h"

#include "ui/app_strings.h"

namespace sonarvo {

TFormListFileEdit::TFormListFileEdit(QWidget* parent) : TSecondaryForm(parent) {
  setObjectName(QStringLiteral("FormListFileEdit"));
  setMinimumSize(320, 200);
}

void TFormListFileEdit::SetLang(const TAppStrings& strings) { setWindowTitle(strings.DirectoryList.Caption); }

void TFormListFileEdit::SetStyleColors(const QString& /*styleName*/) {}

}  // namespace sonarvo
