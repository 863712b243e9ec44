#include "conversion/conversion_run.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>

#include "conversion/batch_script.h"
#include "conversion/console_runner.h"
#include "conversion/encoding_params.h"
#include "conversion/ffmpeg_output.h"
#include "conversion/metadata_step.h"
#include "conversion/output_naming.h"
#include "filelist/file_list_model.h"
#include "media/banner_parser.h"
#include "platform/paths.h"
#include "ui/message_text.h"

namespace sonarvo {

namespace {

constexpr int kRepaintPauseMs = 150;
constexpr int kForcedQuitWaitMs = 500;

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

void TConversionRun::Abort() {
  if (bAbortRequested) return;
  if (bConverting) {
    SendToConsoleProcess(QStringLiteral("q"));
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
  if (!bAbortForced || RunningProcess.ProcessId == 0) return;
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

TConversionRun::TJobResult TConversionRun::ConvertJob(int row, const QString& ffmpeg, const QString& input,
                                                      const QString& output, const QString& plannedName,
                                                      const QString& namingStatus, const TFileTimes* times) {
  TJobResult r;
  r.Output = output;
  r.Status = namingStatus;
  QString temp, reason;
  bool bRan = false;
  if (!Aborting()) {
    temp = ReserveTempOutput(output, &reason);
    if (!temp.isEmpty()) {
      // FFmpeg writes the temporary file; everything shown and saved names the final one.
      QStringList args = EncodingParams.ArgsOnePass;
      args.last() = temp;
      try {
        r.ExitCode = RunConsoleProcess(ffmpeg, args, &ConsoleOutput);
      } catch (const EOSError&) {
        QFile::remove(temp);
        throw;
      }
      bRan = true;
      for (QString& line : ConsoleOutput) line.replace(temp, output);
    }
  }

  bool bCommitTried = false;
  if (r.ExitCode != 0) {
    r.Status = QStringLiteral("%1 (%2)").arg(Texts.Error).arg(r.ExitCode);
    r.bFailed = true;
    ++ErrorCount;
    FilterConsoleOutput(ConsoleOutput);
    FLog.AddErrorLogEntry(FailedJobEntryText(row + 1, input, r.ExitCode, ConsoleOutput), ErrorCount);
  } else if (!Aborting()) {
    // Exit code 0 is not enough: FFmpeg 5.1 also ends with 0 after a full disk.
    if (bRan && OutputWriteFailed(ConsoleOutput))
      reason = Texts.OutputIncomplete;
    else if (bRan && QFileInfo(temp).size() <= 0)
      reason = Texts.OutputEmpty;
    if (reason.isEmpty()) {
      if (FControls.cbOutputFormat.ItemIndex == kOutputFormatMP3 ||
          FControls.cbOutputFormat.ItemIndex == kOutputFormatExtract)
        for (const TPictureProblem p :
             TransferMetadata(input, temp, row, FMetadata, &FList, FApp, EncodingParams.ParamsAudio))
          // A note, not an error: the job itself succeeded.
          FLog.AddErrorLogEntry(FormatMessageText(p == ppTooLarge ? Texts.PictureTooLarge : Texts.PictureDamaged, input), 0);
      if (times) WriteFileTimes(temp, *times);
      SyncFile(temp, &reason);
    }
    if (reason.isEmpty()) {
      bCommitTried = true;
      const TCommitResult c = CommitOutput(temp, output, IfExistsRule(&FOutput, FApp.RunParams), &FProtected, plannedName);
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
      FilterConsoleOutput(ConsoleOutput);
      FLog.AddErrorLogEntry(NotWrittenEntryText(row + 1, input, r.Output, reason, r.ExitCode, ConsoleOutput,
                                                Texts.OutputNotWritten),
                            ErrorCount);
    }
  }
  if (Aborting() && !bCommitTried) r.Status = Texts.Aborted;
  // Once committed the name is no longer ours: another run may already have reserved it.
  if (!temp.isEmpty() && !bCommitTried) QFile::remove(temp);
  return r;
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
  FLog.Clear();
  EncodingParams.StartOffsetMs = 0;
  FApp.KeepFileDates = FOutput.chKeepDates;
  FView.SetErrorWindowCaption(Texts.Errors);

  TEncodingInputs enc;
  enc.Controls = &FControls;
  enc.FileInfo = &CurrentFileInfo;
  enc.List = &FList;
  enc.App = &FApp;
  enc.View = &FView;
  enc.AutoText = Texts.Auto;
  GetEncodingParams(EncodingParams, enc, false, -1);
  FView.DisableAll();

  TBatchScript script;
  const QString ffmpeg = FindFFmpeg(FApp);
  if (!FileExists(ffmpeg)) {
    FView.ShowWarning(FFmpegNotExistsMessage(Texts.FFmpegNotExists));
    return earlyExit();
  }
  script.Start(ffmpeg);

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

  TNamingInputs naming;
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

  for (int row = 0; row < FList.RowCount(); ++row) {
    if (!FList.IsChecked(row)) continue;
    Pause150();
    ++CurrentJobNo;
    QString status;

    const QString input = CleanPathSlashes(FList.GetNgFullFileName(row));
    ClearVideoFileInfo(CurrentFileInfo);
    GetVideoFileInfo(input, ffmpeg, CurrentFileInfo, false);
    const bool bChapter = FList.IsChapterRow(row);
    Pause150();
    FView.SetProgressInputFile(input);
    FView.SetProgressStatusNormal();

    const QString ext = GetExt(true, FControls, CurrentFileInfo);
    QString errorText;
    QString plannedName;
    QString output = GetOutputFileName(naming, row, ext, bChapter, status, errorText, &plannedName);
    // FFmpeg runs in the program's directory: a relative output (a relative -OUTDIR) is meant
    // relative to ours.
    if (!output.isEmpty()) output = QDir::cleanPath(QFileInfo(output).absoluteFilePath());
    if (!plannedName.isEmpty()) plannedName = QDir::cleanPath(QFileInfo(plannedName).absoluteFilePath());
    if (errorText == SKIP_ERROR_TEXT) {
      ++summary.Skipped;
      if (!bBatchMode) FList.SetValue(row, colStatus, status);
      if (!bBatchMode) FView.JobFinished(TJobReport{CurrentJobNo, row, input, output, status, 0, true, false, false});
      continue;
    }
    if (!errorText.isEmpty()) {
      FView.ShowWarning(errorText);
      return earlyExit();
    }
    const QString outDir = QFileInfo(output).absolutePath();
    if (!QFileInfo(outDir).isDir()) QDir().mkpath(outDir);
    if (!QFileInfo(outDir).isDir()) {
      FView.ShowWarning(FormatMessageText(Texts.CantCreateDirectory, outDir));
      return earlyExit();
    }

    FView.SetProgressBar(0);
    FView.SetProgressOutputFile(output);
    ConsoleOutput.clear();
    FView.SetProgressStatus(Texts.PleaseWait, 0);
    FView.SetProgressStatusNormal();
    FView.ProcessPendingEvents();

    EncodingParams.fIn = input;
    EncodingParams.fOut = output;
    GetEncodingParams(EncodingParams, enc, false, row);
    ApplyCopyRemoval(EncodingParams, FControls, ext);

    DurationSec = EncodingParams.DurationMs / 1000;
    if (EncodingParams.StartOffsetMs > 0 && EncodingParams.EndOffsetMs < 0)
      DurationSec = static_cast<int64_t>(CurrentFileInfo.Seconds) - EncodingParams.StartOffsetMs / 1000;

    if (EncodingParams.ParamsAudio == PARAMS_ERROR) {
      return earlyExit();
    }
    script.AddJob(CurrentJobNo, EncodingParams.ArgsOnePass);

    if (!bBatchMode) {
      ConsoleOutput.clear();
      FView.SetProgressDetails(QString(), QString(), QString(), QString());
      TFileTimes times;
      const bool bTimesRead = FApp.KeepFileDates && ReadFileTimes(input, times);
      const TJobResult job =
          ConvertJob(row, ffmpeg, input, output, plannedName, status, bTimesRead ? &times : nullptr);
      status = job.Status;
      const bool bAborted = Aborting();
      if (!bAborted) FView.SetProgressBar(100);
      FView.SetProgressStatus(status, !bAborted && !job.bFailed ? FApp.ColorOK : FApp.ColorError);
      FList.SetValue(row, colStatus, status);
      FView.SetRowStatus(row, status);
      if (job.bSkipped) ++summary.Skipped;
      FView.JobFinished(
          TJobReport{CurrentJobNo, row, input, job.Output, status, job.ExitCode, job.bSkipped, job.bFailed, bAborted});
    } else {
      const bool bAborted = bAbortRequested || bAbortForced;
      if (!bAborted) FView.SetProgressBar(100);
      if (bAborted) status = Texts.Aborted;
      FView.SetProgressStatus(status, bAborted ? FApp.ColorError : FApp.ColorOK);
    }
    if (bAbortRequested || bAbortForced) {
      summary.bAborted = true;
      break;
    }
  }

  script.Finish();
  if (bBatchMode) summary.bScriptSaved = script.SaveToFile(BatchFileName, &summary.ScriptError);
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

}  // namespace sonarvo
