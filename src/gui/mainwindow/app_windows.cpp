#include "mainwindow/app_windows.h"

#include <QApplication>

#include "auxwindows/form_about.h"
#include "auxwindows/form_check_update.h"
#include "auxwindows/form_file_info.h"
#include "auxwindows/form_options.h"
#include "auxwindows/form_tools_info.h"
#include "config/app_params.h"
#include "config/form_list_file_edit.h"
#include "conversion/form_cmd_line.h"
#include "conversion/form_errors.h"
#include "conversion/form_progress.h"
#include "mainwindow/form_main.h"
#include "ui/app_strings.h"
#include "ui/lang_init.h"
#include "ui/visual_styles.h"

static void InitGuiResources() { Q_INIT_RESOURCE(sonarvo_gui); }

namespace sonarvo {

TAppWindows::TAppWindows(const TStartupOptions& options) {
  InitGuiResources();
  FFormMain = std::make_unique<TFormMain>(options);
  TFormMain* main = FFormMain.get();
  // The other windows float above the main window and go with it.
  FForms.FormOptions = new TFormOptions(main);
  FForms.FormProgress = new TFormProgress(main, AppParams.IniName);
  FForms.FormFileInfo = new TFormFileInfo(main);
  FForms.FormErrors = new TFormErrors(main);
  FForms.FormCmdLine = new TFormCmdLine(main);
  FForms.FormAbout = new TFormAbout(main);
  FForms.FormToolsInfo = new TFormToolsInfo(main);
  FForms.FormCheckUpdate = new TFormCheckUpdate(main);
  FForms.FormListFileEdit = new TFormListFileEdit(main);
  for (TSecondaryForm* f : FForms.InCreationOrder()) {
    f->SetLang(AppStrings);
    f->SetStyleColors(AppParams.StyleName);
  }
  main->SetSecondaryForms(&FForms);
}

TAppWindows::~TAppWindows() {
  if (FFormMain) FFormMain->SetSecondaryForms(nullptr);
}

bool TAppWindows::AutoConvert() {
  if (AppParams.RunParams.bAutoConvert) FFormMain->actConvertExecute();
  return !FFormMain->IsClosed();
}

int TAppWindows::Exec() {
  if (FFormMain->IsClosed()) return 0;
  FFormMain->ShowAtStart();
  return QApplication::exec();
}

void TAppWindows::ChangeLanguage(const QString& fileName) {
  SetLanguageIni(AppStrings, AppParams, fileName);
  FForms.FormOptions->SetLang(AppStrings);
  FFormMain->SetLang();
  FFormMain->FileList().CalcFooter();
  for (TSecondaryForm* f : FForms.InLanguageOrder()) f->SetLang(AppStrings);
}

void TAppWindows::ChangeStyle(const QString& name) {
  SwitchVisualStyle(*FFormMain->Styles(), AppParams, name);
  FForms.FormOptions->SetStyleColors(name);
  FFormMain->SetStyleColors(name);
  for (TSecondaryForm* f : FForms.InStyleOrder()) f->SetStyleColors(name);
}

}  // namespace sonarvo
