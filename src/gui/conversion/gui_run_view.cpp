/*
 * Forwards each call of the run's view to the window or callback named in its targets, and does
 * nothing when that target is null or empty. This lets a run drive the interface before the
 * progress and error windows exist, or with only some callbacks set. The two secondary windows are
 * attached later through SetSecondaryWindows. Until then every progress and error-window call is
 * dropped, and CloseProgressAfterConversion answers false. The journal-facing calls pass straight
 * to their callbacks.
 */
#include "conversion/gui_run_view.h"

#include <QApplication>
#include <QWidget>

#include "components/platform_dialogs.h"
#include "config/app_params.h"
#include "conversion/form_errors.h"
#include "conversion/form_progress.h"
#include "ui/qt_colors.h"

namespace sonarvo {

// Replaces only the two window pointers; the main window, dialogs and callbacks given at
// construction stay as they were.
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

void TGuiRunView::SetRowStatus(int row, const QString& /*status*/) {
  // The list holds the text already; the grid only has to show it.
  if (FTargets.RowStatusChanged) FTargets.RowStatusChanged(row);
}

void TGuiRunView::ShowProgressWindow() {
  if (!FTargets.Progress) return;
  FTargets.Progress->show();
  FTargets.Progress->raise();
}

void TGuiRunView::HideProgressWindow() {
  if (FTargets.Progress) FTargets.Progress->hide();
}

void TGuiRunView::SetProgressInputFile(const QString& path) {
  if (FTargets.Progress) FTargets.Progress->SetInputFile(path);
}

void TGuiRunView::SetProgressOutputFile(const QString& path) {
  if (FTargets.Progress) FTargets.Progress->SetOutputFile(path);
}

// The text is set first, then the colour, converted from the program's colour type to a QColor.
void TGuiRunView::SetProgressStatus(const QString& text, TColor color) {
  if (!FTargets.Progress) return;
  FTargets.Progress->SetStatus(text);
  FTargets.Progress->SetStatusColor(ToQColor(color));
}

// An invalid QColor, which the progress window takes as the normal window-text colour; the status
// text is left as it is.
void TGuiRunView::SetProgressStatusNormal() {
  if (FTargets.Progress) FTargets.Progress->SetStatusColor(QColor());
}

void TGuiRunView::SetProgressBar(int percent) {
  if (FTargets.Progress) FTargets.Progress->SetProgress(percent);
}

void TGuiRunView::SetProgressDetails(const QString& time, const QString& size, const QString& bitrate,
                                     const QString& speed) {
  if (FTargets.Progress) FTargets.Progress->SetDetails(time, size, bitrate, speed);
}

void TGuiRunView::SetProgressCaption(const QString& caption) {
  if (FTargets.Progress) FTargets.Progress->setWindowTitle(caption);
}

void TGuiRunView::SetAbortCaption(const QString& caption) {
  if (FTargets.Progress) FTargets.Progress->SetAbortCaption(caption);
}

// False both when there is no progress window and when its "Close after conversion" box is off.
bool TGuiRunView::CloseProgressAfterConversion() const {
  return FTargets.Progress && FTargets.Progress->CloseAfterConversion();
}

void TGuiRunView::SetParallelJobs(int count) {
  // RunStarted below is called whether or not the progress window is attached.
  if (FTargets.Progress) FTargets.Progress->SetParallelJobs(count);
  // Every run that converts says this once, before its first job.
  if (FTargets.RunStarted) FTargets.RunStarted();
}

void TGuiRunView::SetRunningJobs(const QList<TRunningJob>& jobs) {
  if (FTargets.Progress) FTargets.Progress->SetRunningJobs(jobs);
}

void TGuiRunView::SetRunProgress(const TRunProgress& progress) {
  if (FTargets.Progress) FTargets.Progress->SetRunProgress(progress);
  // The window gets the progress first, then the RunProgressChanged callback, each only if
  // present.
  if (FTargets.RunProgressChanged) FTargets.RunProgressChanged(progress);
}

void TGuiRunView::JobOutputReserved(int row, const QString& tempPath, const QString& finalPath,
                                    const QString& doneStatus) {
  if (FTargets.JobOutputReserved) FTargets.JobOutputReserved(row, tempPath, finalPath, doneStatus);
}

void TGuiRunView::JobOutputMoving(int row, const QString& target, const QString& status) {
  if (FTargets.JobOutputMoving) FTargets.JobOutputMoving(row, target, status);
}

void TGuiRunView::JobFinished(const TJobReport& report) {
  if (FTargets.JobFinished) FTargets.JobFinished(report);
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
  if (bModal) {
    // A window already shown would not become modal: it is shown again as a modal one.
    FTargets.Errors->hide();
    // exec runs its own event loop and returns only when the error window is closed, so the caller
    // waits for the user.
    FTargets.Errors->exec();
  } else {
    // Non-modal: the window is shown and brought to the front without waiting, and the caller goes
    // on at once.
    FTargets.Errors->show();
    FTargets.Errors->raise();
  }
}

// Processing the pending events is what repaints the windows (and lets Abort be pressed).
void TGuiRunView::ProcessPendingEvents() { QApplication::processEvents(); }

}  // namespace sonarvo
