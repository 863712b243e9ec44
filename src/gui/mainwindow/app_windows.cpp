/*
 * Creates the main window and then its nine secondary windows, each built with the main window as
 * its parent, wires the options window to the main window's grid, style catalogue and the language
 * and style changes, and finally hands the collection to the main window. A language or style
 * change fans out to the options window first, then the main window, then the remaining windows in
 * the collection's order for that change. The destructor detaches the collection from the main
 * window before the main window is destroyed.
 */
#include "mainwindow/app_windows.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>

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
#include "filelist/file_list_view.h"
#include "mainwindow/form_main.h"
#include "ui/app_strings.h"
#include "ui/lang_init.h"
#include "ui/desktop_shortcuts.h"
#include "ui/visual_styles.h"

// Q_INIT_RESOURCE has to be used outside any namespace, hence this helper at file scope.
static void InitGuiResources() { Q_INIT_RESOURCE(sonarvo_gui); }

namespace sonarvo {

TAppWindows::TAppWindows(const TStartupOptions& options) {
  InitGuiResources();
  // The main window comes first: its creation fills AppParams (settings file name, style name,
  // data folder) that the secondary windows read below.
  FFormMain = std::make_unique<TFormMain>(options);
  TFormMain* main = FFormMain.get();
  // The other windows float above the main window and go with it.
  IPlatformDialogs& dialogs = main->Dialogs();
  FForms.FormOptions = new TFormOptions(main);
  FForms.FormProgress = new TFormProgress(main, AppParams.IniName);
  FForms.FormFileInfo = new TFormFileInfo(main, dialogs, AppParams.IniName);
  FForms.FormErrors = new TFormErrors(main);
  FForms.FormCmdLine = new TFormCmdLine(main);
  FForms.FormAbout = new TFormAbout(main, dialogs);
  FForms.FormToolsInfo = new TFormToolsInfo(main, dialogs);
  FForms.FormCheckUpdate = new TFormCheckUpdate(main, dialogs, AppParams.IniName);
  FForms.FormListFileEdit = new TFormListFileEdit(main, dialogs);
  // The connections are made before the windows take language and colours, and the collection is
  // handed over only once every window exists and is set up.
  ConnectSecondaryForms();
  for (TSecondaryForm* f : FForms.InCreationOrder()) {
    f->SetLang(AppStrings);
    f->SetStyleColors(AppParams.StyleName);
  }
  main->SetSecondaryForms(&FForms);
}

void TAppWindows::ConnectSecondaryForms() {
  TFormMain* main = FFormMain.get();
  TFormOptions::TTargets targets;
  targets.Grid = main->Grid();
  targets.Styles = main->Styles();
  targets.ChangeLanguage = [this](const QString& fileName) { ChangeLanguage(fileName); };
  targets.ChangeStyle = [this](const QString& name) { ChangeStyle(name); };
  // A change to the list's look in the options window makes the main window reinitialise its
  // controls.
  targets.ListLookChanged = [main] { main->InitControls(); };
  FForms.FormOptions->SetTargets(targets);
  FForms.FormOptions->SetShortcutPlaces(
      {DesktopShortcutDir(), MenuEntryDir(), QCoreApplication::applicationFilePath(), AppParams.ExeDir});
  // The keys that open these windows close them again.
  FForms.FormOptions->SetCloseShortcut(main->Actions().actShowOptions->shortcut());
  FForms.FormAbout->SetCloseShortcut(main->Actions().actAbout->shortcut());
  // The folder dialog of the list editor starts in the output folder, when that exists.
  const QString outDir = main->OutputControls().cbOutDir;
  // When the output folder is empty or not an existing directory, the dialog starts in the home
  // folder.
  FForms.FormListFileEdit->SetFolderDialogStart(!outDir.isEmpty() && QFileInfo(outDir).isDir() ? outDir
                                                                                                 : QDir::homePath());
  FForms.FormListFileEdit->SetListFileDir(AppParams.DataDir);
}

TAppWindows::~TAppWindows() {
  // The main window stops reaching the secondary windows and its run view's progress and error
  // windows before it is torn down.
  if (FFormMain) FFormMain->SetSecondaryForms(nullptr);
}

bool TAppWindows::AutoConvert() {
  FFormMain->OfferRunRestore();
  // A run interrupted earlier is offered for restore before any automatic conversion starts.
  if (AppParams.RunParams.bAutoConvert) FFormMain->actConvertExecute();
  return !FFormMain->IsClosed();
}

int TAppWindows::Exec() {
  // When the automatic run already closed the main window, the event loop is skipped and the exit
  // status is 0.
  if (FFormMain->IsClosed()) return 0;
  FFormMain->ShowAtStart();
  return QApplication::exec();
}

void TAppWindows::ChangeLanguage(const QString& fileName) {
  SetLanguageIni(AppStrings, AppParams, fileName);
  FForms.FormOptions->SetLang(AppStrings);
  FFormMain->SetLang();
  // The footer is recalculated once the new strings are in place.
  FFormMain->FileList().CalcFooter();
  for (TSecondaryForm* f : FForms.InLanguageOrder()) f->SetLang(AppStrings);
}

void TAppWindows::ChangeStyle(const QString& name) {
  // The catalogue activates the style before any window reads its colours.
  SwitchVisualStyle(*FFormMain->Styles(), AppParams, name);
  FForms.FormOptions->SetStyleColors(name);
  FFormMain->SetStyleColors(name);
  for (TSecondaryForm* f : FForms.InStyleOrder()) f->SetStyleColors(name);
}

}  // namespace sonarvo
