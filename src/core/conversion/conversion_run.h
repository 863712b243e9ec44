#pragma once
// The conversion run: every checked row of the file list, one FFmpeg run each, with the
// statuses, the error log, the metadata step and the file dates; or, in batch-script mode,
// the same loop writing a shell script instead. Everything shown goes through IRunView.
#include <QDateTime>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <functional>

#include "config/app_params.h"
#include "config/encoder_controls.h"
#include "config/settings_records.h"
#include "conversion/error_log.h"
#include "conversion/output_files.h"
#include "conversion/run_view.h"

namespace sonarvo {

class TFileListModel;

// Translatable texts of a run (English defaults).
struct TRunTexts {
  QString Error = QStringLiteral("Error");
  QString Aborted = QStringLiteral("Aborted");
  QString Close = QStringLiteral("Close");
  QString Abort = QStringLiteral("Abort");
  QString PleaseWait = QStringLiteral("Please wait...");
  QString CantCreateDirectory = QStringLiteral("Couldn't create directory \"%s\" !");
  QString Errors = QStringLiteral("Errors");
  QString ProgressCaption = QStringLiteral("Conversion");
  QString ConvertingFile = QStringLiteral("Converting file:");
  QString ConversionComplete = QStringLiteral("Complete:");
  QString lblProgress = QStringLiteral("Progress:");
  QString FFmpegNotExists = DefaultFFmpegNotExistsText();
  QString Auto = QStringLiteral("Auto");
  QString Skipped = QStringLiteral("Skipped");
  QString OKOverwritten = QStringLiteral("OK - Overwritten");
  QString OKRenamed = QStringLiteral("OK - Renamed");
  QString PictureDamaged = QStringLiteral("A picture of \"%s\" is damaged and was not copied.");
  QString PictureTooLarge = QStringLiteral("A picture of \"%s\" is larger than 16 MB and was not copied.");
  QString NoOutputFolder =
      QStringLiteral("No output folder: the custom folder is empty or the system folder cannot be determined.");
  QString ScriptWouldReplaceInput = QStringLiteral("The shell script would replace \"%s\", a file of this run!");
  // The error-log entry of an output that FFmpeg reported as written but that is not there.
  QString OutputNotWritten = DefaultOutputNotWrittenText();
  QString OutputIncomplete = QStringLiteral("FFmpeg could not write it completely.");
  QString OutputEmpty = QStringLiteral("FFmpeg ended without writing it.");
};

// The access and modification times kept from an input (a birth time cannot be set on Linux).
struct TFileTimes {
  QDateTime Accessed;
  QDateTime Modified;
};

// How a run ended.
struct TRunSummary {
  bool bEarlyExit = false;  // FFmpeg missing, naming or directory error, invalid settings
  bool bAborted = false;
  int TotalJobs = 0;
  int ErrorCount = 0;
  int Skipped = 0;
  bool bScriptSaved = false;
  QString ScriptError;
};

class TConversionRun {
 public:
  TConversionRun(TFileListModel& list, const TEncoderControls& ec, const TOutputControls& oc,
                 const TMetadataControls& mc, TAppParams& ap, IRunView& view, TErrorLog& log);

  // Run state, read by the windows while a run goes on.
  bool bConverting = false;
  bool bAbortRequested = false;
  bool bAbortForced = false;
  bool bBatchMode = false;
  QString BatchFileName;
  int TotalJobs = 0;
  int CurrentJobNo = 0;
  int64_t DurationSec = 0;
  int ErrorCount = 0;
  QStringList ConsoleOutput;
  // The .lst lists the rows came from: like every input, never replaced by an output or the
  // shell script.
  QStringList ListFiles;

  TRunTexts Texts;
  // The two moments per job at which a shown progress window repaints (pending events are
  // processed there). With this set they are also 150 ms pauses; the desktop program and the
  // headless front end clear it, since processing the events is what repaints.
  bool bRepaintPauses = true;
  int AbortTimeoutMs = 1000;
  // The desktop, music and documents folders for the output modes (XDG by default).
  QString DesktopDir, MusicDir, DocumentsDir;
  // "Shut down the computer" after a run; never called by tests.
  std::function<void()> OnShutdown;

  // The Convert command (and "Save shell script..." with bBatchMode set). When FFmpeg cannot
  // be started the runner's EOSError reaches the caller, after the clean-up.
  TRunSummary actConvertExecute();
  // The Abort command: "q" to FFmpeg and the abort timer; outside a run it hides the window.
  void Abort();
  // The abort timer fired: FFmpeg is to be terminated at the next line or idle moment.
  void AbortTimerExpired();

 private:
  void OnConsoleLine();
  void OnIdle();
  void ForceEndIfRequested();
  void CheckAbortTimer();
  void Pause150();
  void CleanUp();
  TRunSummary Execute();
  bool Aborting() const { return bAbortRequested || bAbortForced; }

  struct TJobResult {
    QString Output;  // the name the output has (or would have had)
    QString Status;
    uint32_t ExitCode = 0;
    bool bFailed = false;
    bool bSkipped = false;  // a file took the name meanwhile and the rule is Skip
  };
  // One job's FFmpeg run into a temporary file, the check of what it wrote, tags and dates, and
  // the move to the final name; a failure's error-log entry. The output is complete or absent.
  TJobResult ConvertJob(int row, const QString& ffmpeg, const QString& input, const QString& output,
                        const QString& plannedName, const QString& namingStatus, const TFileTimes* times);

  TFileListModel& FList;
  const TEncoderControls& FControls;
  const TOutputControls& FOutput;
  const TMetadataControls& FMetadata;
  TAppParams& FApp;
  IRunView& FView;
  TErrorLog& FLog;
  QElapsedTimer FAbortTimer;
  bool FProgressShown = false;
  TProtectedFiles FProtected;  // every input and list of the current run
};

}  // namespace sonarvo
