#include "conversion/conversion_run.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>

#include "conversion/batch_script.h"
#include "conversion/console_group.h"
#include "conversion/console_runner.h"
#include "conversion/encoding_params.h"
#include "conversion/ffmpeg_output.h"
#include "conversion/metadata_step.h"
#include "conversion/output_naming.h"
#include "filelist/file_list_model.h"
#include "media/banner_parser.h"
#include "conversion/run_job.h"
#include "platform/paths.h"
#include "platform/processors.h"
#include "ui/message_text.h"

namespace sonarvo {

namespace {

constexpr int kRepaintPauseMs = 150;
constexpr int kForcedQuitWaitMs = 500;
// The whole run's progress and time left are shown this often at most.
constexpr int kRunProgressIntervalMs = 200;

// Restores the runner's process-wide hooks however the run is left.
class TRunnerHooksGuard {
 public:
  explicit TRunnerHooksGuard(TRunnerHooks hooks) : FSaved(RunnerHooks) { RunnerHooks = std::move(hooks); }
  ~TRunnerHooksGuard() { RunnerHooks = FSaved; }

 private:
  TRunnerHooks FSaved;
};

}  // namespace

bool ReadFileTimes(const QString& path, TFileTimes& t) {
  const QFileInfo fi(path);
  if (!fi.exists()) return false;
  t.Accessed = fi.lastRead();
  t.Modified = fi.lastModified();
  return t.Accessed.isValid() && t.Modified.isValid();
}

// Access and modification times; a birth time cannot be set on Linux.
void WriteFileTimes(const QString& path, const TFileTimes& t) {
  QFile f(path);
  if (!f.open(QIODevice::ReadWrite)) return;
  f.setFileTime(t.Accessed, QFileDevice::FileAccessTime);
  f.setFileTime(t.Modified, QFileDevice::FileModificationTime);
}

TConversionRun::TConversionRun(TFileListModel& list, const TEncoderControls& ec, const TOutputControls& oc,
                               const TMetadataControls& mc, TAppParams& ap, IRunView& view, TErrorLog& log)
    : FList(list), FControls(ec), FOutput(oc), FMetadata(mc), FApp(ap), FView(view), FLog(log) {
  DesktopDir = UserFolder(QStandardPaths::DesktopLocation);
  MusicDir = UserFolder(QStandardPaths::MusicLocation);
  DocumentsDir = UserFolder(QStandardPaths::DocumentsLocation);
}

void TConversionRun::Pause150() {
  if (bRepaintPauses && FProgressShown) QThread::msleep(kRepaintPauseMs);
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
    if (FGroup) {
      // Every running FFmpeg is asked; no job starts after this.
      for (const int id : FGroup->Ids()) FGroup->Send(id, QStringLiteral("q"));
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
  if (FGroup) {
    // One last "q" to all, one wait, then the forced end of all that are left.
    if (FForceEndDone || FGroup->Count() == 0) return;
    FForceEndDone = true;
    bool bSent = false;
    for (const int id : FGroup->Ids()) bSent = FGroup->Send(id, QStringLiteral("q")) || bSent;
    if (bSent) QThread::msleep(kForcedQuitWaitMs);
    for (const int id : FGroup->Ids()) FGroup->Kill(id);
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
  FView.ProcessPendingEvents();
  CheckAbortTimer();
  ForceEndIfRequested();
}

void TConversionRun::OnConsoleLine() {
  FView.ProcessPendingEvents();
  CheckAbortTimer();
  ForceEndIfRequested();
  const TFFmpegProgress p = ParseFFmpegProgress(ConsoleOutput, DurationSec);
  if (p.bFrozen) return;
  // The analysis's lines come here too, while the list still holds the last job's progress.
  if (FJobFFmpegRuns && p.ElapsedSec > 0) FMeter.SetDone(FCurrentMeterJob, p.ElapsedSec * 1000);
  ReportRunProgress(false);
  if (p.Percent > 0) {
    FView.SetProgressBar(p.Percent);
    FView.SetProgressStatus(QStringLiteral("%1 %2 / %3  ::::  %4 %5 %")
                                .arg(Texts.ConvertingFile)
                                .arg(CurrentJobNo)
                                .arg(TotalJobs)
                                .arg(Texts.ConversionComplete)
                                .arg(p.Percent),
                            0);
    FView.SetProgressStatusNormal();  // the text changes, its colour stays the window text's
    FView.SetApplicationTitle(
        QStringLiteral("%1 / %2  ::::  %3% %4").arg(CurrentJobNo).arg(TotalJobs).arg(p.Percent).arg(APP_TITLE));
    FView.SetProgressCaption(
        QStringLiteral("%1 %2% (%3 / %4)").arg(Texts.lblProgress).arg(p.Percent).arg(CurrentJobNo).arg(TotalJobs));
  }
  const QString time =
      p.TimeText.isEmpty() ? QString()
                           : p.TimeText + QStringLiteral(" / ") +
                                 MsToTimeStr(static_cast<int32_t>(std::clamp<int64_t>(DurationSec * 1000, 0, INT32_MAX)), true);
  FView.SetProgressDetails(time, p.SizeText, p.BitrateText, p.SpeedText);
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

TConversionRun::TNameOutcome TConversionRun::NameJob(TRunJob& job, TRunContext& ctx, const QSet<QString>* reserved,
                                                    QString& warning) {
  const QString ext = GetExt(true, FControls, job.Info);
  QString errorText, status, plannedName;
  QString output = GetOutputFileName(ctx.Naming, job.Row, ext, job.bChapter, status, errorText, &plannedName);
  // FFmpeg runs in the program's directory: a relative output (a relative -OUTDIR) is meant
  // relative to ours.
  if (!output.isEmpty()) output = QDir::cleanPath(QFileInfo(output).absoluteFilePath());
  if (!plannedName.isEmpty()) plannedName = QDir::cleanPath(QFileInfo(plannedName).absoluteFilePath());
  job.Output = output;
  job.PlannedName = plannedName;
  job.Status = status;
  if (errorText == SKIP_ERROR_TEXT) return noSkip;
  if (!errorText.isEmpty()) {
    warning = errorText;
    return noStop;
  }
  // A name a running job will write is taken: this row is named again once that job has ended,
  // so it gets the name a run of one job after another would give it.
  if (reserved && reserved->contains(output)) return noWait;
  const QString outDir = QFileInfo(output).absolutePath();
  if (!QFileInfo(outDir).isDir()) QDir().mkpath(outDir);
  if (!QFileInfo(outDir).isDir()) {
    warning = FormatMessageText(Texts.CantCreateDirectory, outDir);
    return noStop;
  }
  return noConvert;
}

bool TConversionRun::BuildJobParams(TRunJob& job, TRunContext& ctx) {
  job.Params.fIn = job.Input;
  job.Params.fOut = job.Output;
  TEncodingInputs enc = ctx.Enc;
  enc.FileInfo = &job.Info;
  GetEncodingParams(job.Params, enc, false, job.Row);
  ApplyCopyRemoval(job.Params, FControls, GetExt(true, FControls, job.Info));
  job.DurationSec = job.Params.DurationMs / 1000;
  if (job.Params.StartOffsetMs > 0 && job.Params.EndOffsetMs < 0)
    job.DurationSec = static_cast<int64_t>(job.Info.Seconds) - job.Params.StartOffsetMs / 1000;
  FMeter.SetDuration(job.Index, job.DurationSec * 1000);
  return job.Params.ParamsAudio != PARAMS_ERROR;
}

int64_t TConversionRun::EstimatedJobMs(int row, TRunContext& ctx) {
  const int64_t listMs = static_cast<int64_t>(FList.Value(row, colDuration).toDouble());
  TEncodingParams ep;
  GetAdditionalParamsStr(ep, ctx.Enc, row);
  if (ep.DurationMs >= 0) return listMs > 0 ? std::min<int64_t>(ep.DurationMs, listMs) : ep.DurationMs;
  if (ep.StartOffsetMs > 0) return std::max<int64_t>(listMs - ep.StartOffsetMs, 0);
  return listMs;
}

void TConversionRun::ReportRunProgress(bool bNow) {
  const qint64 now = FRunClock.elapsed();
  if (!bNow && FLastProgressMs >= 0 && now - FLastProgressMs < kRunProgressIntervalMs) return;
  FLastProgressMs = now;
  FView.SetRunProgress(FMeter.Progress(now));
}

QStringList TConversionRun::TempOutputArgs(TRunJob& job, QString& reason) {
  job.Temp = ReserveTempOutput(job.Output, &reason);
  if (job.Temp.isEmpty()) return {};
  // FFmpeg writes the temporary file; everything shown and saved names the final one.
  QStringList args = job.Params.ArgsOnePass;
  args.last() = job.Temp;
  return args;
}

TConversionRun::TJobResult TConversionRun::ConvertJob(TRunJob& job, const QString& ffmpeg) {
  QString reason;
  uint32_t exitCode = 0;
  bool bRan = false;
  if (!Aborting()) {
    const QStringList args = TempOutputArgs(job, reason);
    if (!job.Temp.isEmpty()) {
      FJobFFmpegRuns = true;
      try {
        exitCode = RunConsoleProcess(ffmpeg, args, &ConsoleOutput);
      } catch (const EOSError&) {
        FJobFFmpegRuns = false;
        QFile::remove(job.Temp);
        throw;
      }
      FJobFFmpegRuns = false;
      bRan = true;
    }
  }
  return FinishJob(job, ConsoleOutput, exitCode, bRan, reason);
}

TConversionRun::TJobResult TConversionRun::FinishJob(TRunJob& job, QStringList& console, uint32_t exitCode,
                                                     bool bRan, QString reason) {
  TJobResult r;
  r.Output = job.Output;
  r.Status = job.Status;
  r.ExitCode = exitCode;
  const QString& temp = job.Temp;
  if (bRan)
    for (QString& line : console) line.replace(temp, job.Output);

  bool bCommitTried = false;
  if (r.ExitCode != 0) {
    r.Status = QStringLiteral("%1 (%2)").arg(Texts.Error).arg(r.ExitCode);
    r.bFailed = true;
    ++ErrorCount;
    FilterConsoleOutput(console);
    job.LogEntries.append({FailedJobEntryText(job.Row + 1, job.Input, r.ExitCode, console), true});
  } else if (!Aborting()) {
    // Exit code 0 is not enough: FFmpeg 5.1 also ends with 0 after a full disk.
    if (bRan && OutputWriteFailed(console))
      reason = QStringLiteral("FFmpeg could not write it completely.");
    else if (bRan && QFileInfo(temp).size() <= 0)
      reason = QStringLiteral("FFmpeg ended without writing it.");
    if (reason.isEmpty()) {
      if (FControls.cbOutputFormat.ItemIndex == kOutputFormatMP3 ||
          FControls.cbOutputFormat.ItemIndex == kOutputFormatExtract)
        for (const TPictureProblem p :
             TransferMetadata(job.Input, temp, job.Row, FMetadata, &FList, FApp, job.Params.ParamsAudio))
          // A note, not an error: the job itself succeeded.
          job.LogEntries.append(
              {FormatMessageText(p == ppTooLarge ? Texts.PictureTooLarge : Texts.PictureDamaged, job.Input), false});
      if (job.bTimesRead) WriteFileTimes(temp, job.Times);
      SyncFile(temp, &reason);
    }
    if (reason.isEmpty()) {
      bCommitTried = true;
      const TCommitResult c =
          CommitOutput(temp, job.Output, IfExistsRule(&FOutput, FApp.RunParams), &FProtected, job.PlannedName);
      r.Output = c.Path;
      switch (c.Outcome) {
        case coRenamed:
          r.Status = Texts.OKRenamed;
          break;
        case coOverwritten:
          r.Status = Texts.OKOverwritten;
          break;
        case coSkipped:
          r.Status = Texts.Skipped;
          r.bSkipped = true;
          break;
        case coFailed:
          reason = c.ErrorText;
          break;
        case coMoved:
          break;
      }
    }
    if (!reason.isEmpty()) {
      r.Status = Texts.Error;
      r.bFailed = true;
      ++ErrorCount;
      FilterConsoleOutput(console);
      job.LogEntries.append({NotWrittenEntryText(job.Row + 1, job.Input, r.Output, reason, r.ExitCode, console), true});
    }
  }
  if (Aborting() && !bCommitTried) r.Status = Texts.Aborted;
  // Once committed the name is no longer ours: another run may already have reserved it.
  if (!temp.isEmpty() && !bCommitTried) QFile::remove(temp);
  job.Status = r.Status;
  FMeter.Finish(job.Index, !r.bFailed && !r.bSkipped && !Aborting());
  return r;
}

void TConversionRun::FlushLog(TLogEntries& entries) {
  for (const auto& [text, bError] : entries) FLog.AddErrorLogEntry(text, bError ? ++FLogNumber : 0);
  entries.clear();
}

void TConversionRun::ReportJob(const TRunJob& job, const TJobResult& r, TRunSummary& summary) {
  const bool bAborted = Aborting();
  if (!bAborted) FView.SetProgressBar(100);
  FView.SetProgressStatus(r.Status, !bAborted && !r.bFailed ? FApp.ColorOK : FApp.ColorError);
  FList.SetValue(job.Row, colStatus, r.Status);
  FView.SetRowStatus(job.Row, r.Status);
  if (r.bSkipped) ++summary.Skipped;
  FView.JobFinished(
      TJobReport{job.JobNo, job.Row, job.Input, r.Output, r.Status, r.ExitCode, r.bSkipped, r.bFailed, bAborted});
  ReportRunProgress(true);
}

void TConversionRun::ReportSkipped(const TRunJob& job, TRunSummary& summary) {
  ++summary.Skipped;
  FMeter.Finish(job.Index, false);
  if (bBatchMode) return;
  FList.SetValue(job.Row, colStatus, job.Status);
  FView.JobFinished(TJobReport{job.JobNo, job.Row, job.Input, job.Output, job.Status, 0, true, false, false});
  ReportRunProgress(true);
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

  const bool bParallel = ParallelJobs > 1 && !bBatchMode;
  if (!bBatchMode) {
    QList<int64_t> estimates;
    for (int row = 0; row < FList.RowCount(); ++row)
      if (FList.IsChecked(row)) estimates << EstimatedJobMs(row, ctx);
    FRunClock.start();
    FLastProgressMs = -1;
    FMeter.Start(estimates, 0);
    FView.SetParallelJobs(bParallel ? ParallelJobs : 1);
  }
  if (!(bParallel ? RunParallel(ctx, summary) : RunSequential(ctx, summary))) return earlyExit();

  ctx.Script.Finish();
  if (bBatchMode) summary.bScriptSaved = ctx.Script.SaveToFile(BatchFileName, &summary.ScriptError);
  FView.SetAbortCaption(Texts.Close);
  const bool bForced = bAbortForced;
  // An Abort that came while a skipped row was analysed ends the loop without a break, but
  // the run was still aborted: no after-conversion action may follow it.
  if (bAbortRequested || bAbortForced) summary.bAborted = true;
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

bool TConversionRun::RunSequential(TRunContext& ctx, TRunSummary& summary) {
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
      const TJobResult r = ConvertJob(job, ctx.ffmpeg);
      FlushLog(job.LogEntries);
      ReportJob(job, r, summary);
    } else {
      const bool bAborted = bAbortRequested || bAbortForced;
      if (!bAborted) FView.SetProgressBar(100);
      const QString status = bAborted ? Texts.Aborted : job.Status;
      FView.SetProgressStatus(status, bAborted ? FApp.ColorError : FApp.ColorOK);
    }
    if (bAbortRequested || bAbortForced) {
      summary.bAborted = true;
      break;
    }
  }
  return true;
}

}  // namespace sonarvo
