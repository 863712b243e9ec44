#pragma once
// The progress window of a conversion run: the current input and output, a status line whose
// colour tells success from failure, the bar of the current file, FFmpeg's time, size,
// bitrate and speed, "Close after conversion" and Abort. It owns the user's side of the abort:
// "q" to FFmpeg, then after the abort timer the forced end. Created once at start and shown
// and hidden, never re-created; its width and check box are kept in the settings file.
#include <QTimer>

#include "components/secondary_form.h"
#include "config/settings_records.h"
#include "conversion/run_view.h"

class QAction;
class QCheckBox;
class QLabel;
class QPushButton;

namespace sonarvo {

class TConversionRun;
class TElidedLabel;
class TLevelProgressBar;
class TRunningJobsList;

class TFormProgress : public TSecondaryForm {
  Q_OBJECT
 public:
  TFormProgress(QWidget* parent, const QString& iniName);
  void SetLang(const TAppStrings& strings) override;
  void SetStyleColors(const QString& styleName) override;
  // The run whose Abort this window executes.
  void SetRun(TConversionRun* run) { FRun = run; }

  // "Close after conversion" and the window's bounds, as the settings file keeps them.
  TProgressWindowSettings Settings() const;
  bool CloseAfterConversion() const;

  // What the run shows.
  void SetInputFile(const QString& path);
  void SetOutputFile(const QString& path);
  void SetStatus(const QString& text);
  void SetStatusColor(const QColor& color);  // invalid: the normal window-text colour
  void SetProgress(int percent);
  // Each line changes only when its text is not empty; four empty texts empty all four.
  void SetDetails(const QString& time, const QString& size, const QString& bitrate, const QString& speed);
  void SetAbortCaption(const QString& caption);
  // Several jobs at once: with more than one the window also lists the jobs in flight and shows
  // the whole run's line and the time left; with one it is the one-job window.
  void SetParallelJobs(int count);
  void SetRunningJobs(const QList<TRunningJob>& jobs);
  void SetRunProgress(const TRunProgress& progress);

  // The commands: Abort (also the button and the close button during a run) and F8.
  void actAbortExecute();
  void actF8Execute();

  // For tests and screenshots.
  QString StatusText() const;
  QColor StatusColor() const;
  int Progress() const;
  QString DetailText(int line) const;  // 0 time, 1 size, 2 bitrate, 3 speed
  QString InputFileText() const;
  QString OutputFileText() const;
  QPushButton* AbortButton() const { return btnAbort; }
  QCheckBox* CloseAfterConversionBox() const { return chCloseAfterConversion; }
  bool IsAbortTimerActive() const { return tmAbort.isActive(); }
  TRunningJobsList* RunningJobsList() const { return lvRunningJobs; }
  QString RunProgressText() const;
  QString TimeLeftText() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void BuildLayout();
  void FixHeight();
  bool Converting() const;

  TProgressWindowSettings FSettings;
  TConversionRun* FRun = nullptr;
  QTimer tmAbort;

  QLabel* lblInputFileDesc = nullptr;
  QLabel* lblOutputFileDesc = nullptr;
  QLabel* lblStatusDesc = nullptr;
  QLabel* lblProgressDesc = nullptr;
  QLabel* lblTimeDesc = nullptr;
  QLabel* lblSizeDesc = nullptr;
  QLabel* lblBitrateDesc = nullptr;
  QLabel* lblSpeedDesc = nullptr;
  TElidedLabel* lblInputFile = nullptr;
  TElidedLabel* lblOutputFile = nullptr;
  TElidedLabel* lblStatus = nullptr;
  TLevelProgressBar* pbFile = nullptr;
  TElidedLabel* lblTime = nullptr;
  TElidedLabel* lblSize = nullptr;
  TElidedLabel* lblBitrate = nullptr;
  QLabel* lblSpeed = nullptr;
  QLabel* lblRunProgressDesc = nullptr;
  QLabel* lblTimeLeftDesc = nullptr;
  QLabel* lblRunningJobsDesc = nullptr;
  QLabel* lblRunProgress = nullptr;
  QLabel* lblTimeLeft = nullptr;
  TRunningJobsList* lvRunningJobs = nullptr;
  int FParallelJobs = 1;
  QCheckBox* chCloseAfterConversion = nullptr;
  QPushButton* btnAbort = nullptr;
  QAction* actAbort = nullptr;
  QAction* actF8 = nullptr;
};

}  // namespace sonarvo
