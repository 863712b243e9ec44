// The tray icon and hiding the main window to it.
#include <QMenu>
#include <QSystemTrayIcon>

#include "auxwindows/form_about.h"
#include "auxwindows/form_options.h"
#include "conversion/form_progress.h"
#include "mainwindow/form_main.h"
#include "ui/gui_icons.h"

namespace sonarvo {

void TFormMain::CreateTrayIcon() {
  FTrayIcon = new QSystemTrayIcon(AppIcon(), this);
  FTrayIcon->setToolTip(APP_NAME);
  FTrayMenu = new QMenu(this);
  // These two captions are fixed: the tray menu is not translated.
  auto* showHide = FTrayMenu->addAction(QStringLiteral("Show/hide main window"));
  FTrayMenu->addSeparator();
  auto* exit = FTrayMenu->addAction(QStringLiteral("Exit"));
  connect(showHide, &QAction::triggered, FActions.actShowHideMainWindow, &QAction::trigger);
  connect(exit, &QAction::triggered, FActions.actExit, &QAction::trigger);
  connect(FTrayMenu, &QMenu::aboutToShow, this, [this] { InitControls(); });
  FTrayIcon->setContextMenu(FTrayMenu);
  connect(FTrayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    // A click shows a hidden window; it does nothing while the window is visible.
    if (reason == QSystemTrayIcon::Trigger && !isVisible()) actShowHideMainWindowExecute();
  });
}

void TFormMain::actMinimizeToTrayExecute() {
  if (!QSystemTrayIcon::isSystemTrayAvailable()) {
    showMinimized();  // no tray on this desktop: the taskbar keeps the window reachable
    return;
  }
  FTrayIcon->show();
  hide();
}

void TFormMain::actShowHideMainWindowExecute() {
  if (isVisible()) {
    if (FForms) FForms->FormOptions->hide();
    hide();
    if (FForms) {
      FForms->FormProgress->hide();
      FForms->FormAbout->hide();
    }
  } else {
    ShowAtStart();
    if (IsConverting() && FForms) FForms->FormProgress->show();
  }
  FTrayIcon->setVisible(!isVisible() && QSystemTrayIcon::isSystemTrayAvailable());
  InitControls();
}

}  // namespace sonarvo
