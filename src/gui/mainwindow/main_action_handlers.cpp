// The one place where the main window's commands are connected to what they do.
#include <QAction>
#include <QApplication>
#include <QComboBox>

#include "components/platform_dialogs.h"
#include "config/profile_combo.h"
#include "filelist/file_list_view.h"
#include "mainwindow/form_main.h"

namespace sonarvo {

void TFormMain::ConnectActionHandlers() {
  const TMainActions& a = FActions;
  const auto on = [this](QAction* act, void (TFormMain::*handler)()) {
    connect(act, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
  };

  // Start-up, shutdown, tray.
  on(a.actConvert, &TFormMain::actConvertExecute);
  on(a.actExit, &TFormMain::actExitExecute);
  on(a.actEsc, &TFormMain::actEscExecute);
  on(a.actMinimizeToTray, &TFormMain::actMinimizeToTrayExecute);
  on(a.actShowHideMainWindow, &TFormMain::actShowHideMainWindowExecute);
  // Settings column.
  on(a.actShowHideSettingsPanel, &TFormMain::actShowHideSettingsPanelExecute);
  on(a.actPanelsExpand, &TFormMain::actPanelsExpandExecute);
  on(a.actPanelsCollapse, &TFormMain::actPanelsCollapseExecute);
  connect(a.actPanels_ShowOutput, &QAction::triggered, this, [this] { ShowOnlyPanel(0); });
  connect(a.actPanels_ShowProfile, &QAction::triggered, this, [this] { ShowOnlyPanel(1); });
  connect(a.actPanels_ShowAudio, &QAction::triggered, this, [this] { ShowOnlyPanel(2); });
  connect(a.actPanels_ShowAdditional, &QAction::triggered, this, [this] { ShowOnlyPanel(3); });
  // Profiles.
  on(a.actLoadProfile, &TFormMain::actLoadProfileExecute);
  on(a.actSaveProfile, &TFormMain::actSaveProfileExecute);
  on(a.actLoadSelectedProfile, &TFormMain::actLoadSelectedProfileExecute);
  on(a.actSetDefaultEncoderSettings, &TFormMain::actSetDefaultEncoderSettingsExecute);
  connect(FProf.cbProfileNew, &QComboBox::activated, a.actLoadSelectedProfile, &QAction::trigger);
  // The file list, its columns and adding files.
  ConnectFileListHandlers();
  // Stay on top, the explore and browse commands, the web pages, the metadata clipboard.
  ConnectWindowCommands();
  // The conversion's windows.
  on(a.actSaveBAT, &TFormMain::actSaveBATExecute);
  on(a.actPlay, &TFormMain::actPlayExecute);
  connect(a.actShowCmdLine, &QAction::triggered, this, [this] { actShowCmdLineExecute(-2); });
  // The grid reports the new row before it is selected: the window takes the row it is given.
  connect(ng, &TFileListView::CurrentRowChanged, this, [this](int row) { actShowCmdLineExecute(row); });
  on(a.actShowProgressWindow, &TFormMain::actShowProgressWindowExecute);
  on(a.actShowHideFormErrors, &TFormMain::actShowHideFormErrorsExecute);
  FPreview.ProcessPendingEvents = [] { QApplication::processEvents(); };
  FPreview.OnStartError = [this](const QString& message) { FDialogs->Warning(this, APP_NAME, message); };
  // The secondary windows: options, file information, tools information, update check,
  // About and the output directory list editor.
  ConnectAuxWindowCommands();
}

}  // namespace sonarvo
