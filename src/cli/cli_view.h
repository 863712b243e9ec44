#pragma once
// What a run shows on a terminal: a live display when stderr is a terminal (one line for a
// job at a time, else one line per running job and one for the whole run, each with the time
// left), otherwise one plain line per finished job; warnings and error-log entries on stderr.
// With a report file, every finished job is also a line there, with its seconds.
#include <QElapsedTimer>
#include <QList>
#include <QStringList>
#include <QTextStream>

#include "conversion/run_view.h"

namespace sonarvo {

class TConversionRun;

class TCliView : public IRunView {
 public:
  TCliView(bool bLiveProgress, bool bQuiet);
  void SetRun(TConversionRun* run) { FRun = run; }
  // The report's open descriptor (the view writes, the caller closes); -1 for none.
  void SetReport(int fd) { FReport = fd; }
  // A report line could not be written (a warning was shown for the first).
  bool ReportFailed() const { return FReportFailed; }

  void ShowWarning(const QString& text) override;
  void SetProgressInputFile(const QString& path) override;
  void SetProgressOutputFile(const QString& path) override;
  void SetProgressBar(int percent) override;
  void SetProgressDetails(const QString& time, const QString& size, const QString& bitrate,
                          const QString& speed) override;
  void JobFinished(const TJobReport& report) override;
  void ProcessPendingEvents() override;
  void SetParallelJobs(int count) override;
  void SetRunningJobs(const QList<TRunningJob>& jobs) override;
  void SetRunProgress(const TRunProgress& progress) override;

  int Failed() const { return FFailed; }
  int Succeeded() const { return FSucceeded; }
  int Skipped() const { return FSkipped; }
  // Clears the live display before other text is written.
  void EndLiveLine();

 private:
  QStringList LiveLines() const;
  void DrawLive();
  // Seconds from the job's start to now; the start is forgotten.
  double TakeSeconds(const TJobReport& r);
  void WriteReport(const QString& line);

  bool FLive;
  bool FQuiet;
  TConversionRun* FRun = nullptr;
  QTextStream FErr;
  QTextStream FOut;
  // One job at a time.
  QString FInput;
  int FPercent = 0;
  QString FTime, FSpeed;
  // Several at once.
  bool FParallel = false;
  QList<TRunningJob> FJobs;
  TRunProgress FProgress;
  bool FHaveProgress = false;

  QStringList FShown;  // the lines on the terminal now

  // When each job in flight started: the moment the run turned to its conversion (its input
  // analysed, its output named), which SetProgressInputFile marks. One job at a time knows its
  // number from the run; with several, the running-jobs list (or, for a job that ended before
  // it was listed, its input and output) tells which job a start belongs to.
  struct TJobStart {
    int JobNo = 0;  // 0 until known
    QString Input, Output;
    qint64 Ms = 0;
  };
  QElapsedTimer FClock;
  QList<TJobStart> FStarts;
  bool FAwaitingOutput = false;  // the start just recorded gets the next output name
  int FReport = -1;
  bool FReportFailed = false;
  int FFailed = 0, FSucceeded = 0, FSkipped = 0;
};

// A name in a job line: backslash, tab, line feed and carriage return as \\, \t, \n, \r.
QString EscapeField(const QString& text);

// Set by the SIGINT handler; the view turns it into Abort (a second Ctrl+C forces the end).
extern volatile int g_InterruptCount;

}  // namespace sonarvo
