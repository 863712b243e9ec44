#pragma once
// What a conversion run (and the rules it calls) shows. The desktop program implements it
// with windows, the headless front end with terminal output, tests with a recorder. Every
// member has a do-nothing default so an implementation overrides only what it shows.
#include <QList>
#include <QString>
#include <cstdint>

#include "config/app_params.h"

namespace sonarvo {

// How one job of a run ended, for views that list jobs (the headless front end).
struct TJobReport {
  int JobNo = 0;
  int Row = -1;
  QString Input;
  QString Output;
  QString Status;          // as the row's status cell shows it
  uint32_t ExitCode = 0;
  bool bSkipped = false;
  bool bFailed = false;    // FFmpeg ended with a code other than 0
  bool bAborted = false;
};

// One job in flight while several run at once: a line of the progress window's job list and of
// sonarvo-cli's live display.
struct TRunningJob {
  int JobNo = 0;
  int Row = -1;
  QString Input;
  QString Output;  // empty while the input is still analysed
  int Percent = 0;
  QString Time;    // "00:00:32.65 / 00:03:10", as the time line of a single job
  QString Speed;   // FFmpeg's own, "65.3x"
};

// The whole run: how much of it is done, how fast it goes and how long the rest will take.
struct TRunProgress {
  int TotalJobs = 0;
  int FinishedJobs = 0;   // converted, failed, skipped or aborted
  int RunningJobs = 0;
  int Percent = 0;        // of the media duration of all jobs, 0 to 100
  int64_t TotalMs = 0;    // media duration of all jobs (rows not analysed yet by their list entry)
  int64_t DoneMs = 0;
  double Speed = 0;       // media time converted per second of the run, all jobs together
  int64_t EtaMs = -1;     // remaining media duration / Speed; -1 while not known
};

class IRunView {
 public:
  virtual ~IRunView() = default;

  // A topmost warning box captioned "Sonarvo".
  virtual void ShowWarning(const QString& /*text*/) {}
  // The main window is asked to close (ends the program).
  virtual void CloseMainWindow() {}
  // The file list row's status cell.
  virtual void SetRowStatus(int /*row*/, const QString& /*status*/) {}

  // Progress window.
  virtual void ShowProgressWindow() {}
  virtual void HideProgressWindow() {}
  virtual void SetProgressInputFile(const QString& /*path*/) {}
  virtual void SetProgressOutputFile(const QString& /*path*/) {}
  // The status line's text in a colour (a job's result: ColorOK or ColorError). Texts that are
  // not a result are followed by SetProgressStatusNormal, which repaints the line in the normal
  // window-text colour; the colour passed with them is then 0 and means nothing.
  virtual void SetProgressStatus(const QString& /*text*/, TColor /*color*/) {}
  virtual void SetProgressStatusNormal() {}
  virtual void SetProgressBar(int /*percent*/) {}
  virtual void SetProgressDetails(const QString& /*time*/, const QString& /*size*/, const QString& /*bitrate*/,
                                  const QString& /*speed*/) {}
  virtual void SetProgressCaption(const QString& /*caption*/) {}
  virtual void SetAbortCaption(const QString& /*caption*/) {}  // "Abort" during a run, "Close" after
  virtual bool CloseProgressAfterConversion() const { return false; }

  // The application's title (taskbar entry).
  virtual void SetApplicationTitle(const QString& /*title*/) {}

  // Main window commands during a run.
  virtual void DisableAll() {}
  virtual void EnableAll() {}

  // Error log window.
  virtual void SetErrorWindowCaption(const QString& /*caption*/) {}
  virtual void ShowErrorWindow(bool /*bModal*/) {}

  // A job has ended (also a skipped one); not called in batch-script mode. With several jobs
  // at once, in the order they end.
  virtual void JobFinished(const TJobReport& /*report*/) {}
  // A job's FFmpeg is about to write tempPath, the output's hidden temporary name (a crash
  // from here on leaves that file behind, and only that one). A job that succeeds moves it to
  // finalPath, and the row then shows doneStatus (unless the if-exists rule acts at the move).
  virtual void JobOutputReserved(int /*row*/, const QString& /*tempPath*/, const QString& /*finalPath*/,
                                 const QString& /*doneStatus*/) {}
  // That temporary output is complete and is moved to its final name next.
  virtual void JobOutputMoving(int /*row*/, const QString& /*target*/, const QString& /*status*/) {}

  // Several jobs at once. SetParallelJobs comes at the start of every run that converts: 1 is
  // the described one-job-after-another run; with more, the progress lines above show the whole
  // run (bar, percentage, media time, total speed, the last started job's files) and
  // SetRunningJobs lists the jobs in flight, in row order, a few times a second.
  virtual void SetParallelJobs(int /*count*/) {}
  virtual void SetRunningJobs(const QList<TRunningJob>& /*jobs*/) {}
  // The whole run's progress and time left (every run that converts, a few times a second).
  virtual void SetRunProgress(const TRunProgress& /*progress*/) {}

  // Lets queued window events run (Abort may be pressed from here).
  virtual void ProcessPendingEvents() {}
};

}  // namespace sonarvo
