#pragma once
// What a conversion run shows, on the windows: warnings, the main window's commands and
// title, the progress and error log windows, and the event processing that keeps the
// interface alive while FFmpeg runs.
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
  };
  explicit TGuiRunView(TTargets targets) : FTargets(std::move(targets)) {}
  void SetSecondaryWindows(TFormProgress* progress, TFormErrors* errors);

  void ShowWarning(const QString& text) override;
  void CloseMainWindow() override;
  void ShowProgressWindow() override;
  void HideProgressWindow() override;
  bool CloseProgressAfterConversion() const override;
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
