#pragma once
// What a conversion run shows, on the windows: warnings, the main window's commands and
// title, the status cells, the progress and error log windows, and the event processing that
// keeps the interface alive (and repainting) while FFmpeg runs.
#include <functional>

#include "conversion/run_view.h"

class QWidget;

namespace sonarvo {

class IPlatformDialogs;
class TFormProgress;
class TFormErrors;

class TGuiRunView : public IRunView {
 public:
  struct TTargets {
    QWidget* MainWindow = nullptr;
    IPlatformDialogs* Dialogs = nullptr;
    TFormProgress* Progress = nullptr;  // may be missing until the windows exist
    TFormErrors* Errors = nullptr;
    std::function<void()> DisableAll;
    std::function<void()> EnableAll;
    std::function<void()> CloseMainWindow;
    std::function<void(int row)> RowStatusChanged;  // the grid shows the row's new status
    // The run's jobs begin (a run that converts), its progress, each job's end.
    std::function<void()> RunStarted;
    std::function<void(const TRunProgress&)> RunProgressChanged;
    std::function<void(const TJobReport&)> JobFinished;
    std::function<void(int row, const QString& tempPath, const QString& finalPath, const QString& doneStatus)>
        JobOutputReserved;
    std::function<void(int row, const QString& target, const QString& status)> JobOutputMoving;
  };
  explicit TGuiRunView(TTargets targets) : FTargets(std::move(targets)) {}
  void SetSecondaryWindows(TFormProgress* progress, TFormErrors* errors);

  void ShowWarning(const QString& text) override;
  void CloseMainWindow() override;
  void SetRowStatus(int row, const QString& status) override;
  void ShowProgressWindow() override;
  void HideProgressWindow() override;
  void SetProgressInputFile(const QString& path) override;
  void SetProgressOutputFile(const QString& path) override;
  void SetProgressStatus(const QString& text, TColor color) override;
  void SetProgressStatusNormal() override;
  void SetProgressBar(int percent) override;
  void SetProgressDetails(const QString& time, const QString& size, const QString& bitrate,
                          const QString& speed) override;
  void SetProgressCaption(const QString& caption) override;
  void SetAbortCaption(const QString& caption) override;
  bool CloseProgressAfterConversion() const override;
  void SetParallelJobs(int count) override;
  void SetRunningJobs(const QList<TRunningJob>& jobs) override;
  void SetRunProgress(const TRunProgress& progress) override;
  void JobFinished(const TJobReport& report) override;
  void JobOutputReserved(int row, const QString& tempPath, const QString& finalPath,
                         const QString& doneStatus) override;
  void JobOutputMoving(int row, const QString& target, const QString& status) override;
  void SetApplicationTitle(const QString& title) override;
  void DisableAll() override;
  void EnableAll() override;
  void SetErrorWindowCaption(const QString& caption) override;
  void ShowErrorWindow(bool bModal) override;
  void ProcessPendingEvents() override;

 private:
  TTargets FTargets;
};

}  // namespace sonarvo
