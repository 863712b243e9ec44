#pragma once
#include <QList>

namespace sonarvo {

class TSecondaryForm;
class TFormOptions;
class TFormProgress;
class TFormFileInfo;
class TFormErrors;
class TFormCmdLine;
class TFormAbout;
class TFormToolsInfo;
class TFormCheckUpdate;
class TFormListFileEdit;

// The nine windows besides the main window, created once at start in this order.
struct TSecondaryForms {
  TFormOptions* FormOptions = nullptr;
  TFormProgress* FormProgress = nullptr;
  TFormFileInfo* FormFileInfo = nullptr;
  TFormErrors* FormErrors = nullptr;
  TFormCmdLine* FormCmdLine = nullptr;
  TFormAbout* FormAbout = nullptr;
  TFormToolsInfo* FormToolsInfo = nullptr;
  TFormCheckUpdate* FormCheckUpdate = nullptr;
  TFormListFileEdit* FormListFileEdit = nullptr;

  QList<TSecondaryForm*> InCreationOrder() const;
  // After the options window and the main window, a language change reaches these.
  QList<TSecondaryForm*> InLanguageOrder() const;
  // After the options window and the main window, a style change reaches these.
  QList<TSecondaryForm*> InStyleOrder() const;
};

}  // namespace sonarvo
