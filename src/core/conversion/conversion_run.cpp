#include "conversion/conversion_run.h"

#include <QStandardPaths>
#include <QThread>
#include <algorithm>

#include "conversion/batch_script.h"
#include "conversion/child_spawn.h"
#include "conversion/console_group.h"
#include "conversion/console_runner.h"
#include "conversion/encoding_params.h"
#include "conversion/ffmpeg_encoders.h"
#include "conversion/ffmpeg_output.h"
#include "conversion/output_naming.h"
#include "conversion/run_job.h"
#include "filelist/file_list_model.h"
#include "media/banner_parser.h"
#include "media/lavf_banner.h"
#include "platform/paths.h"
#include "platform/processors.h"
#include "ui/message_text.h"

namespace sonarvo {

namespace {

constexpr int kRepaintPauseMs = 150;
constexpr int kForcedQuitWaitMs = 500;
// The whole run's progress and time left are shown this often at most.
constexpr int kRunProgressIntervalMs = 200;

}  // namespace

TConversionRun::TConversionRun(TFileListModel& list, const TEncoderControls& ec, const TOutputControls& oc,
                               const TMetadataControls& mc, TAppParams& ap, IRunView& view, TErrorLog& log)
    : FList(list), FControls(ec), FOutput(oc), FMetadata(mc), FApp(ap), FView(view), FLog(log) {
  DesktopDir = UserFolder(QStandardPaths::DesktopLocation);
  MusicDir = UserFolder(QStandardPaths::MusicLocation);
  DocumentsDir = UserFolder(QStandardPaths::DocumentsLocation);
}

void TConversionRun::Pause150() {
  if (!FProgressShown) return;
  // The moment the window repaints (and Abort may be pressed); a sleep only for a view whose
  // window system repaints on its own time.
  FView.ProcessPendingEvents();
  if (bRepaintPauses) QThread::msleep(kRepaintPauseMs);
}

int ParallelJobCount(const TAppParams& ap) {
  const TRunParams& rp = ap.RunParams;
  const int n = rp.bJobsParam ? rp.Jobs : ap.ParallelJobs;
  if (n <= 0) return ProcessorCount();
  return std::min(n, kMaxParallelJobs);
}

void TConversionRun::Abort() {
  if (bAbortRequested) return;
  if (bConverting) {
    // A split job's segments are asked like the jobs of a parallel run.
    if (TConsoleGroup* group = FGroup ? FGroup : FSplitGroup) {
      // Every running FFmpeg is asked; no job starts after this.
      for (const int id : group->Ids()) group->Send(id, QStringLiteral("q"));
    } else {
      SendToConsoleProcess(QStringLiteral("q"));
    }
    FAbortTimer.start();
    bAbortRequested = true;
  } else {
    FView.HideProgressWindow();
  }
}

void TConversionRun::AbortTimerExpired() {
  if (bAbortRequested) bAbortForced = true;
}

void TConversionRun::CheckAbortTimer() {
  if (bAbortRequested && !bAbortForced && FAbortTimer.isValid() && FAbortTimer.elapsed() >= AbortTimeoutMs)
    AbortTimerExpired();
}

void TConversionRun::ForceEndIfRequested() {
  if (!bAbortForced) return;
  if (TConsoleGroup* group = FGroup ? FGroup : FSplitGroup) {
    // One last "q" to all, one wait, then the forced end of all that are left.
    if (FForceEndDone || group->Count() == 0) return;
    FForceEndDone = true;
    bool bSent = false;
    for (const int id : group->Ids()) bSent = group->Send(id, QStringLiteral("q")) || bSent;
    if (bSent) QThread::msleep(kForcedQuitWaitMs);
    for (const int id : group->Ids()) group->Kill(id);
    return;
  }
  if (RunningProcess.ProcessId == 0) return;
  if (SendToConsoleProcess(QStringLiteral("q"))) QThread::msleep(kForcedQuitWaitMs);
  // The child we started, with everything in its group: a wrapper script around FFmpeg
  // that hangs is ended as surely as FFmpeg itself.
  KillRunningProcess();
}

// FFmpeg that ignores "q" and prints nothing would never reach the line handler: the silent
// moments check the abort timer too.
void TConversionRun::OnIdle() {
  PumpLookahead();
  FView.ProcessPendingEvents();
  CheckAbortTimer();
  ForceEndIfRequested();
}

void TConversionRun::OnConsoleLine() {
  PumpLookahead();
  FView.ProcessPendingEvents();
  CheckAbortTimer();
  ForceEndIfRequested();
  const TFFmpegProgress p = ParseFFmpegProgress(ConsoleOutput, DurationSec);
  if (p.bFrozen) return;
  // The analysis's lines come here too, while the list still holds the last job's progress.
  if (FJobFFmpegRuns && p.ElapsedSec > 0) FMeter.SetDone(FCurrentMeterJob, p.ElapsedSec * 1000);
  ReportRunProgress(false);
  if (p.Percent > 0) ShowPercent(p.Percent);
  const QString time = JobTimeText(p.TimeText, DurationSec);
  FView.SetProgressDetails(time, p.SizeText, p.BitrateText, p.SpeedText);
}

void TConversionRun::ShowPercent(int percent) {
  // One job at a time: the job being converted; several: how many have started so far (the
  // ones analysed ahead of a free slot have not).
  const int jobNo = FGroup ? FStartedJobs : CurrentJobNo;
  FView.SetProgressBar(percent);
  FView.SetProgressStatus(QStringLiteral("%1 %2 / %3  ::::  %4 %5 %")
                              .arg(Texts.ConvertingFile)
                              .arg(jobNo)
                              .arg(TotalJobs)
                              .arg(Texts.ConversionComplete)
                              .arg(percent),
                          0);
  FView.SetProgressStatusNormal();  // the text changes, its colour stays the window text's
  FView.SetApplicationTitle(
      QStringLiteral("%1 / %2  ::::  %3% %4").arg(jobNo).arg(TotalJobs).arg(percent).arg(APP_TITLE));
  FView.SetProgressCaption(
      QStringLiteral("%1 %2% (%3 / %4)").arg(Texts.lblProgress).arg(percent).arg(jobNo).arg(TotalJobs));
}

bool TConversionRun::RunProgressDue(bool bNow) {
  const qint64 now = FRunClock.elapsed();
  if (!bNow && FLastProgressMs >= 0 && now - FLastProgressMs < kRunProgressIntervalMs) return false;
  FLastProgressMs = now;
  return true;
}

void TConversionRun::ReportRunProgress(bool bNow) {
  if (RunProgressDue(bNow)) FView.SetRunProgress(FMeter.Progress(FLastProgressMs));
}

void TConversionRun::CleanUp() {
  FilterConsoleOutput(ConsoleOutput);
  bConverting = false;
  FView.EnableAll();
  FView.SetApplicationTitle(APP_TITLE);
  FView.SetProgressCaption(Texts.ProgressCaption);
  bAbortRequested = false;
  if (FView.CloseProgressAfterConversion()) FView.HideProgressWindow();
}

TRunSummary TConversionRun::actConvertExecute() {
  try {
    return Execute();
  } catch (const EOSError&) {
    // A program that cannot be started must not leave the window disabled and the run flagged.
    if (bConverting) CleanUp();
    throw;
  }
}

TRunSummary TConversionRun::Execute() {
  TRunSummary summary;
  const TRunnerHooksGuard hooks(TRunnerHooks{[this](uint32_t, const QString&) { OnConsoleLine(); },
                                             [this] { OnIdle(); }});
  const TRunParams& rp = FApp.RunParams;
  // Every early way out (nothing converted) cleans up the same way.
  const auto earlyExit = [&] {
    CleanUp();
    summary.bEarlyExit = true;
    return summary;
  };

  bAbortForced = false;
  bAbortRequested = false;
  bConverting = true;
  ErrorCount = 0;
  SplitJobs = 0;
  FLogNumber = 0;
  FForceEndDone = false;
  FLog.Clear();
  EncodingParams.StartOffsetMs = 0;
  FApp.KeepFileDates = FOutput.chKeepDates;
  FView.SetErrorWindowCaption(Texts.Errors);

  TRunContext ctx;
  ctx.Enc.Controls = &FControls;
  ctx.Enc.FileInfo = &CurrentFileInfo;
  ctx.Enc.List = &FList;
  ctx.Enc.App = &FApp;
  ctx.Enc.View = &FView;
  ctx.Enc.AutoText = Texts.Auto;
  GetEncodingParams(EncodingParams, ctx.Enc, false, -1);
  FView.DisableAll();

  ctx.ffmpeg = FindFFmpeg(FApp);
  if (!FileExists(ctx.ffmpeg)) {
    FView.ShowWarning(FFmpegNotExistsMessage(Texts.FFmpegNotExists));
    return earlyExit();
  }
  ctx.Script.Start(ctx.ffmpeg);
  ctx.bInProcessAnalysis = SameLibrariesAs(ctx.ffmpeg);
  // A script may run elsewhere; a run here needs the encoder. Its list is read while the first
  // file is analysed and asked for when that job is about to start.
  FMissingEncoder.clear();
  FEncoderToCheck = GetAudioCodecStr(FControls);
  if (bBatchMode || FEncoderToCheck == QLatin1String("copy")) FEncoderToCheck.clear();
  FRunFFmpeg = ctx.ffmpeg;
  if (!FEncoderToCheck.isEmpty()) PrefetchEncoderList(ctx.ffmpeg);

  FView.SetProgressBar(0);
  FView.SetAbortCaption(Texts.Abort);
  TotalJobs = FList.GetNgCheckedCount();
  CurrentJobNo = 0;
  summary.TotalJobs = TotalJobs;
  if (TotalJobs == 0) {
    return earlyExit();
  }
  // No output may replace a file the run reads, whether this row's or another's.
  FProtected = TProtectedFiles();
  for (int row = 0; row < FList.RowCount(); ++row) FProtected.Add(CleanPathSlashes(FList.GetNgFullFileName(row)));
  for (const QString& lst : ListFiles) FProtected.Add(lst);
  if (bBatchMode && FProtected.Contains(BatchFileName)) {
    summary.ScriptError = FormatMessageText(Texts.ScriptWouldReplaceInput, BatchFileName);
    FView.ShowWarning(summary.ScriptError);
    return earlyExit();
  }
  FProgressShown = !bBatchMode && !(rp.bAutoConvert && rp.Silent >= 1);
  if (FProgressShown) FView.ShowProgressWindow();

  TNamingInputs& naming = ctx.Naming;
  naming.List = &FList;
  naming.Output = &FOutput;
  naming.App = &FApp;
  naming.View = &FView;
  naming.bBatchMode = bBatchMode;
  naming.SkippedText = Texts.Skipped;
  naming.OKOverwrittenText = Texts.OKOverwritten;
  naming.OKRenamedText = Texts.OKRenamed;
  naming.CantCreateDirectoryText = Texts.CantCreateDirectory;
  naming.NoOutputFolderText = Texts.NoOutputFolder;
  naming.Protected = &FProtected;
  naming.DesktopDir = DesktopDir;
  naming.MusicDir = MusicDir;
  naming.DocumentsDir = DocumentsDir;

  FSlots = 1;
  if (!bBatchMode) {
    QList<int64_t> estimates;
    for (int row = 0; row < FList.RowCount(); ++row)
      if (FList.IsChecked(row)) estimates << EstimatedJobMs(row, ctx);
    // No more slots than jobs: the view shows one line per slot.
    FSlots = static_cast<int>(std::clamp<qsizetype>(estimates.size(), 1, std::max(ParallelJobs, 1)));
    FRunClock.start();
    FLastProgressMs = -1;
    FMeter.Start(estimates, 0);
    FView.SetParallelJobs(FSlots);
  }
  const bool bParallel = FSlots > 1;
  // An abort while the rows are measured (or before) ends the run as an abort during a job
  // would: the first job reads it and is reported "Aborted".
  StartLoudness(ctx);
  if (!(bParallel ? RunParallel(ctx, summary) : RunSequential(ctx, summary))) return earlyExit();
  {
    TLogEntries notes;
    Loudness.FinishAlbums(notes);
    FlushLog(notes);
  }

  ctx.Script.Finish();
  if (bBatchMode) summary.bScriptSaved = ctx.Script.SaveToFile(BatchFileName, &summary.ScriptError);
  FView.SetAbortCaption(Texts.Close);
  const bool bForced = bAbortForced;
  // However the jobs' loop ended (an Abort while a skipped row was analysed ends it without a
  // break), an aborted run is never followed by an after-conversion action.
  if (Aborting()) summary.bAborted = true;
  CleanUp();

  summary.ErrorCount = ErrorCount;
  const QString errorsCaption = QStringLiteral("%1 (%2)").arg(Texts.Errors).arg(ErrorCount);
  if (rp.bAutoClose) {
    if (ErrorCount >= 1 && rp.Silent != 2) {
      FView.SetErrorWindowCaption(errorsCaption);
      if (!bForced) FView.ShowErrorWindow(true);
    }
    FView.HideProgressWindow();
    FView.CloseMainWindow();
  } else {
    if (ErrorCount > 0) {
      FView.SetErrorWindowCaption(errorsCaption);
      if (!bForced) FView.ShowErrorWindow(false);
    }
    if (TotalJobs > 0 && !summary.bAborted && ErrorCount == 0) {
      if (FOutput.cbAfterConversion == 1) {
        FView.CloseMainWindow();
      } else if (FOutput.cbAfterConversion == 2) {
        if (OnShutdown) OnShutdown();
        FView.CloseMainWindow();
      }
    }
    bAbortForced = false;
  }
  return summary;
}

void TConversionRun::StartLoudness(TRunContext& ctx) {
  Loudness.Texts = Texts.Loudness;
  Loudness.Start(FControls.Loudness, OutputFormatOf(FControls), bBatchMode);
  const QStringList unwritten = bBatchMode ? Loudness.UnwrittenTagNames() : QStringList();
  if (!unwritten.isEmpty())
    ctx.Script.AddComment(QStringLiteral("This script writes no loudness tags; Sonarvo would have written ") +
                          unwritten.join(QStringLiteral(", ")) + QLatin1Char('.'));
  Loudness.PrepareRows(FList, ctx.Enc, ctx.ffmpeg, [this] { OnIdle(); }, [this] { return Aborting(); });
}

void TConversionRun::StartLookahead(int afterRow, TRunContext& ctx) {
  FLookahead = TLookahead{};
  // An analysis in this process takes less than starting a program would.
  if (!FAheadGroup || Aborting() || ctx.bInProcessAnalysis) return;
  int row = afterRow + 1;
  while (row < FList.RowCount() && !FList.IsChecked(row)) ++row;
  if (row >= FList.RowCount()) return;
  TLookahead& a = FLookahead;
  a.Input = CleanPathSlashes(FList.GetNgFullFileName(row));
  if (!BeginVideoFileInfo(a.Input, ctx.ffmpeg, a.Info)) return;
  try {
    const TChildMemoryLimit limit(AnalysisMemoryLimit());
    a.ChildId = FAheadGroup->Start(ctx.ffmpeg, BannerArgs(a.Input), &a.Lines);
    a.Row = row;
  } catch (const EOSError&) {
    FLookahead = TLookahead{};  // the row is analysed in its turn, where a failure is reported
  }
}

void TConversionRun::PumpLookahead() {
  if (FAheadGroup && FAheadGroup->Count() > 0) FAheadGroup->Wait(0);
}

bool TConversionRun::TakeLookahead(int row, const QString& input, TVideoFileInfo& info) {
  TLookahead& a = FLookahead;
  if (!FAheadGroup || a.Row != row || a.Input != input) return false;
  while (FAheadGroup->IsRunning(a.ChildId)) {
    FAheadGroup->Wait(kRunProgressIntervalMs / 4);
    FView.ProcessPendingEvents();
    CheckAbortTimer();
    if (bAbortForced) FAheadGroup->Kill(a.ChildId);
  }
  info = a.Info;
  CompleteVideoFileInfo(a.Lines, info, false);
  FLookahead = TLookahead{};
  return true;
}

bool TConversionRun::RunSequential(TRunContext& ctx, TRunSummary& summary) {
  // While a row converts, the next one's analysis runs beside it: FFmpeg's look at a file
  // costs as much as converting a short one.
  TConsoleGroup ahead;
  FAheadGroup = bBatchMode ? nullptr : &ahead;
  FLookahead = TLookahead{};
  struct TClear {
    TConsoleGroup*& Slot;
    ~TClear() { Slot = nullptr; }
  } clear{FAheadGroup};

  int index = 0;
  for (int row = 0; row < FList.RowCount(); ++row) {
    if (!FList.IsChecked(row)) continue;
    Pause150();
    ++CurrentJobNo;
    TRunJob job;
    job.Row = row;
    job.JobNo = CurrentJobNo;
    job.Index = index++;
    FCurrentMeterJob = job.Index;
    FMeter.SetRunning(job.Index);

    job.Input = CleanPathSlashes(FList.GetNgFullFileName(row));
    ClearVideoFileInfo(CurrentFileInfo);
    if (!TakeLookahead(row, job.Input, CurrentFileInfo))
      GetVideoFileInfo(job.Input, ctx.ffmpeg, CurrentFileInfo, false);
    job.Info = CurrentFileInfo;
    job.bChapter = FList.IsChapterRow(row);
    Pause150();
    FView.SetProgressInputFile(job.Input);
    FView.SetProgressStatusNormal();

    QString warning;
    const TNameOutcome named = NameJob(job, ctx, nullptr, warning);
    if (named == noSkip) {
      ReportSkipped(job, summary);
      continue;
    }
    if (named == noStop) {
      FView.ShowWarning(warning);
      return false;
    }

    FView.SetProgressBar(0);
    FView.SetProgressOutputFile(job.Output);
    ConsoleOutput.clear();
    FView.SetProgressStatus(Texts.PleaseWait, 0);
    FView.SetProgressStatusNormal();
    FView.ProcessPendingEvents();

    job.Params = EncodingParams;
    const bool bValid = BuildJobParams(job, ctx);
    EncodingParams = job.Params;
    DurationSec = job.DurationSec;
    if (!bValid) return false;
    ctx.Script.AddJob(CurrentJobNo, job.Params.ArgsOnePass);

    if (!bBatchMode) {
      ConsoleOutput.clear();
      FView.SetProgressDetails(QString(), QString(), QString(), QString());
      job.bTimesRead = FApp.KeepFileDates && ReadFileTimes(job.Input, job.Times);
      StartLookahead(row, ctx);
      const TJobResult r = ConvertJob(job, ctx.ffmpeg);
      FlushLog(job.LogEntries);
      ReportJob(job, r, summary);
    } else {
      const bool bAborted = Aborting();
      if (!bAborted) FView.SetProgressBar(100);
      const QString status = bAborted ? Texts.Aborted : job.Status;
      FView.SetProgressStatus(status, bAborted ? FApp.ColorError : FApp.ColorOK);
    }
    if (Aborting()) break;
  }
  return true;
}

}  // namespace sonarvo
