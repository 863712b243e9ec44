#pragma once
// The conversion run: every checked row of the file list, one FFmpeg run each, with the
// statuses, the error log, the metadata step and the file dates; or, in batch-script mode,
// the same loop writing a shell script instead. Everything shown goes through IRunView.
#include <QDateTime>
#include <QElapsedTimer>
#include <QString>
#include <QPair>
#include <QSet>
#include <QStringList>
#include <functional>
#include <optional>

#include "config/app_params.h"
#include "config/encoder_controls.h"
#include "config/settings_records.h"
#include "media/video_file_info.h"
#include "conversion/error_log.h"
#include "conversion/ffmpeg_encoders.h"
#include "conversion/loudness_run.h"
#include "conversion/output_files.h"
#include "conversion/run_progress.h"
#include "conversion/run_view.h"
#include "conversion/split_plan.h"

namespace sonarvo {

class TFileListModel;
class TConsoleGroup;
struct TRunJob;
struct TRunContext;

// How many jobs a run keeps going: -JOBS when given, else the ParallelJobs setting; Auto (0)
// is the number of processors this program may run on.
int ParallelJobCount(const TAppParams& ap);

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
  QString EncoderMissing = QStringLiteral(
      "This FFmpeg has no %s encoder. Install an FFmpeg that has it, or choose another output format.");
  QString ChannelsDownmixed =
      QStringLiteral("\"%s\" has %s channels, more than the output format takes: it was converted to stereo.");
  QString DepthReduced =
      QStringLiteral("\"%s\" has %s-bit samples and FLAC holds at most 24 bits: it was converted to 24 bits.");
  TLoudnessTexts Loudness;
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
  // Error-log texts of a job not yet in the log; true for a failure (numbered "Error # n").
  using TLogEntries = QList<QPair<QString, bool>>;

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

  // How many jobs run at once; 1 converts one row after another. The front ends set it from
  // ParallelJobCount. Batch-script mode always writes the one sequential script.
  int ParallelJobs = 1;

  TRunTexts Texts;
  // ReplayGain tags or normalisation, as the encoder controls' loudness setting asks.
  TLoudnessRun Loudness;
  // The two moments per job at which a shown progress window repaints (pending events are
  // processed there). With this set they are also 150 ms pauses; the desktop program and the
  // headless front end clear it, since processing the events is what repaints.
  bool bRepaintPauses = true;
  int AbortTimeoutMs = 1000;
  // A range at least this long is split over the run's idle processes (when the format allows
  // and the SplitLongFiles setting and -NOSPLIT do not forbid it); tests lower it.
  int64_t SplitMinRangeMs = SPLIT_MIN_RANGE_MS;
  int SplitJobs = 0;  // jobs of this run encoded in segments (a fallback to one process not counted)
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
  enum TNameOutcome { noConvert, noSkip, noStop, noWait };

  // The steps of one job, shared by the sequential and the parallel run.
  // Output name (in row order) and its directory. noWait: the name is held by a running job
  // (reserved); noStop: warning holds the message that ends the run.
  TNameOutcome NameJob(TRunJob& job, TRunContext& ctx, const QSet<QString>* reserved, QString& warning);
  // The job's FFmpeg arguments and duration; false when the settings are invalid ("ERROR").
  bool BuildJobParams(TRunJob& job, TRunContext& ctx);
  // The job's temporary output and FFmpeg's arguments writing it; empty with reason when none
  // could be made.
  QStringList TempOutputArgs(TRunJob& job, QString& reason);
  // After FFmpeg (or instead of it, when aborted): the check of what it wrote, tags and dates,
  // the move to the final name; failures counted, their error-log entries kept in the job.
  // The output is complete or absent.
  TJobResult FinishJob(TRunJob& job, QStringList& console, uint32_t exitCode, bool bRan, QString reason);
  // One job's FFmpeg run and its end, one after another (the runner's single child).
  TJobResult ConvertJob(TRunJob& job, const QString& ffmpeg);
  // The status line, the row's status cell and the job's report.
  void ReportJob(const TRunJob& job, const TJobResult& r, TRunSummary& summary);
  void ReportSkipped(const TRunJob& job, TRunSummary& summary);
  // Entries into the log, failures numbered on from the entries before.
  void FlushLog(TLogEntries& entries);
  // Media duration of a row's job before its input is analysed (the list's, the time range).
  int64_t EstimatedJobMs(int row, TRunContext& ctx);
  // Whether the whole run's progress is shown now: at most every 200 ms unless bNow. When due,
  // FLastProgressMs is the moment.
  bool RunProgressDue(bool bNow);
  void ReportRunProgress(bool bNow);
  // The bar, status line, application title and caption at a percentage of the job (one at a
  // time) or of the run (several at once).
  void ShowPercent(int percent);

  // false: an early exit (warning shown); the caller cleans up.
  bool RunSequential(TRunContext& ctx, TRunSummary& summary);
  // The sequential run's analysis of the next checked row after afterRow, started beside the
  // conversion of afterRow; read on while FFmpeg's lines come in.
  void StartLookahead(int afterRow, TRunContext& ctx);
  void PumpLookahead();
  // The analysis of row (of input) from the look ahead, waited for if still running; false
  // when there is none for it and the row is analysed in its turn.
  bool TakeLookahead(int row, const QString& input, TVideoFileInfo& info);
  bool RunParallel(TRunContext& ctx, TRunSummary& summary);
  // The loudness setting's part before the jobs: normalising learns the rows and their
  // albums; a script names the tags it cannot write. false: aborted meanwhile.
  void StartLoudness(TRunContext& ctx);
  // Parallel run pieces (parallel_run.cpp).
  void StartAnalysis(TRunJob& job, TRunContext& ctx);
  // false: invalid settings, the run ends early.
  // idleProcesses: processes of the run no other row will need, which the job may use for a split.
  bool StartConversion(TRunJob& job, TRunContext& ctx, TRunSummary& summary, int idleProcesses = 0);
  void OnJobLine(TRunJob& job);
  // Split jobs (split_run.cpp). The plan of a job that may use this many processes; none when
  // splitting is off or the job cannot be split.
  TSplitPlan PlanJobSplit(const TRunJob& job, int processes) const;
  // One job at a time: the job's segments, their join into job.Temp. false when the job is
  // not split or a segment came out short: it then runs as one process.
  bool ConvertSplit(TRunJob& job, const QString& ffmpeg, uint32_t& exitCode, QString& reason);
  // Several jobs at once: the job's segments started in FGroup (true), or nothing (false).
  bool StartSplitJob(TRunJob& job, const QString& ffmpeg, int processes);
  // A split job's segments have all ended: its join (exitCode, reason and the job's console
  // then tell FinishJob the outcome), or true when a short segment restarted it as one process.
  bool FinishSplitJob(TRunJob& job, const QString& ffmpeg, uint32_t& exitCode, QString& reason);
  // The processes a job just named may use beside its own: those that neither a running job
  // nor a later row will need.
  int IdleProcesses(const TRunJob& job, int busyProcesses) const;
  void ShowRunningJobs(const QList<TRunJob*>& jobs, bool bNow);

  TFileListModel& FList;
  const TEncoderControls& FControls;
  const TOutputControls& FOutput;
  const TMetadataControls& FMetadata;
  TAppParams& FApp;
  IRunView& FView;
  TErrorLog& FLog;
  QElapsedTimer FAbortTimer;
  bool FProgressShown = false;
  int FLogNumber = 0;                // "Error # n" of the last entry
  TConsoleGroup* FGroup = nullptr;   // the children of a parallel run while it goes on
  TConsoleGroup* FSplitGroup = nullptr;  // a split job's segments in a run of one job at a time
  bool FForceEndDone = false;
  TRunProgressMeter FMeter;
  QElapsedTimer FRunClock;
  qint64 FLastProgressMs = -1;
  int FSlots = 1;  // the jobs this run keeps going: ParallelJobs, at most one per checked row
  int FCurrentMeterJob = -1;         // the sequential run's current job
  bool FJobFFmpegRuns = false;       // its conversion (not its analysis) is running
  TProtectedFiles FProtected;  // every input and list of the current run
  QString FMissingEncoder;     // the format's encoder when this FFmpeg lacks it: every job fails
  QString FEncoderToCheck;     // the format's encoder while its list has not been asked yet
  QString FRunFFmpeg;          // the run's FFmpeg
  int FStartedJobs = 0;        // several at once: the jobs named and started (or skipped) so far
  std::optional<QString> FLastStatus;  // the last job's status and colour, for the run's end
  TColor FLastStatusColor = 0;
  struct TLookahead {
    int Row = -1;
    QString Input;
    int ChildId = 0;
    TVideoFileInfo Info;
    QStringList Lines;
  };
  TConsoleGroup* FAheadGroup = nullptr;  // the sequential run's look-ahead analysis
  TLookahead FLookahead;
};

}  // namespace sonarvo
