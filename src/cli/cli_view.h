#pragma once
// What a run shows on a terminal: a live progress line when stderr is a terminal, else one
// plain line per finished job; warnings and error-log entries on stderr.
#include <QTextStream>

#include "conversion/run_view.h"

namespace sonarvo {

class TConversionRun;

class TCliView : public IRunView {
 public:
  TCliView(bool bLiveProgress, bool bQuiet);
  void SetRun(TConversionRun* run) { FRun = run; }

  void ShowWarning(const QString& text) override;
  void SetProgressInputFile(const QString& path) override;
  void SetProgressBar(int percent) override;
  void SetProgressDetails(const QString& time, const QString& size, const QString& bitrate,
                          const QString& speed) override;
  void JobFinished(const TJobReport& report) override;
  void ProcessPendingEvents() override;

  int Failed() const { return FFailed; }
  int Succeeded() const { return FSucceeded; }
  int Skipped() const { return FSkipped; }
  // Clears the live line before other text is written.
  void EndLiveLine();

 private:
  void DrawLiveLine();

  bool FLive;
  bool FQuiet;
  TConversionRun* FRun = nullptr;
  QTextStream FErr;
  QTextStream FOut;
  QString FInput;
  int FPercent = 0;
  QString FTime, FSpeed;
  QString FLastLine;
  bool FLineShown = false;
  int FFailed = 0, FSucceeded = 0, FSkipped = 0;
};

// A name in a job line: backslash, tab, line feed and carriage return as \\, \t, \n, \r.
QString EscapeField(const QString& text);

// Set by the SIGINT handler; the view turns it into Abort (a second Ctrl+C forces the end).
extern volatile int g_InterruptCount;

}  // namespace sonarvo
