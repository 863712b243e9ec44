#include "conversion/gui_run_view.h"

#include <QApplication>
#include <QWidget>

#include "components/platform_dialogs.h"
#include "config/app_params.h"
#include "conversion/form_errors.h"
#include "conversion/form_progress.h"

namespace sonarvo {

void TGuiRunView::SetSecondaryWindows(TFormProgress* progress, TFormErrors* errors) {
  FTargets.Progress = progress;
  FTargets.Errors = errors;
}

void TGuiRunView::ShowWarning(const QString& text) {
  if (FTargets.Dialogs) FTargets.Dialogs->Warning(FTargets.MainWindow, APP_NAME, text);
}

void TGuiRunView::CloseMainWindow() {
  if (FTargets.CloseMainWindow) FTargets.CloseMainWindow();
}

void TGuiRunView::ShowProgressWindow() {
  if (FTargets.Progress) FTargets.Progress->show();
}

void TGuiRunView::HideProgressWindow() {
  if (FTargets.Progress) FTargets.Progress->hide();
}

bool TGuiRunView::CloseProgressAfterConversion() const {
  return FTargets.Progress && FTargets.Progress->CloseAfterConversion();
}

void TGuiRunView::SetApplicationTitle(const QString& title) {
  // The window's title is what the taskbar shows.
  if (FTargets.MainWindow) FTargets.MainWindow->setWindowTitle(title);
}

void TGuiRunView::DisableAll() {
  if (FTargets.DisableAll) FTargets.DisableAll();
}

void TGuiRunView::EnableAll() {
  if (FTargets.EnableAll) FTargets.EnableAll();
}

void TGuiRunView::SetErrorWindowCaption(const QString& caption) {
  if (FTargets.Errors) FTargets.Errors->setWindowTitle(caption);
}

void TGuiRunView::ShowErrorWindow(bool bModal) {
  if (!FTargets.Errors) return;
  if (bModal)
    FTargets.Errors->exec();
  else
    FTargets.Errors->show();
}

void TGuiRunView::ProcessPendingEvents() { QApplication::processEvents(); }

}  // namespace sonarvo
