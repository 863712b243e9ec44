// The steps of one job of a conversion run, shared by the run of one job after another and
// the run of several at once: naming, FFmpeg's arguments, the temporary output, what FFmpeg
// left and the move to the final name, the report and the error-log entries.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "conversion/console_runner.h"
#include "conversion/ffmpeg_output.h"
#include "conversion/metadata_step.h"
#include "conversion/run_job.h"
#include "filelist/file_list_model.h"
#include "ui/message_text.h"

namespace sonarvo {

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

QString JobTimeText(const QString& time, int64_t durationSec) {
  if (time.isEmpty()) return QString();
  return time + QStringLiteral(" / ") +
         MsToTimeStr(std::max<int64_t>(durationSec, 0) * 1000, true);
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
  enc.LoudnessGainDb = Loudness.GainFor(job.Row, job.LogEntries);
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

QStringList TConversionRun::TempOutputArgs(TRunJob& job, QString& reason) {
  if (!FEncoderToCheck.isEmpty()) {
    if (!FFmpegHasEncoder(FRunFFmpeg, FEncoderToCheck)) FMissingEncoder = FEncoderToCheck;
    FEncoderToCheck.clear();
  }
  if (!FMissingEncoder.isEmpty()) {
    reason = FormatMessageText(Texts.EncoderMissing, FMissingEncoder);
    return {};
  }
  job.Temp = ReserveTempOutput(job.Output, &reason);
  if (job.Temp.isEmpty()) return {};
  FView.JobOutputReserved(job.Row, job.Temp, job.Output, job.Status);
  // FFmpeg writes the temporary file; everything shown and saved names the final one.
  QStringList args = job.Params.ArgsOnePass;
  args.last() = job.Temp;
  // Tagging measures what this FFmpeg decodes: a second, raw output feeds the meter.
  QStringList tapArgs;
  job.Taps.clear();
  if (std::shared_ptr<TLoudnessTap> tap = Loudness.StartTap(job.Params, tapArgs)) job.Taps = {tap};
  return args + tapArgs;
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
        // A long range may be encoded in segments by the run's idle processes.
        if (!ConvertSplit(job, ffmpeg, exitCode, reason)) exitCode = RunConsoleProcess(ffmpeg, args, &ConsoleOutput);
      } catch (const EOSError&) {
        FJobFFmpegRuns = false;
        QFile::remove(job.Temp);
        throw;
      }
      FJobFFmpegRuns = false;
      bRan = reason.isEmpty();  // a failed join has its own reason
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
      reason = Texts.OutputIncomplete;
    else if (bRan && QFileInfo(temp).size() <= 0)
      reason = Texts.OutputEmpty;
    if (reason.isEmpty()) {
      if (OutputFormatOf(FControls).Tags != tsNone)
        for (const TPictureProblem p :
             TransferMetadata(job.Input, temp, job.Row, FMetadata, &FList, FApp, job.Params.ParamsAudio))
          // A note, not an error: the job itself succeeded.
          job.LogEntries.append(
              {FormatMessageText(p == ppTooLarge ? Texts.PictureTooLarge : Texts.PictureDamaged, job.Input), false});
      Loudness.TrackDone(job.Row, job.Input, job.bChapter, job.Taps, job.Params, temp, FRunFFmpeg,
                         job.LogEntries);
      // Notes, not errors: the output holds what its format can of the source.
      const TFormatAdjustments& adj = job.Params.Adjusted;
      if (adj.bDownmixed)
        job.LogEntries.append(
            {FormatMessageText(Texts.ChannelsDownmixed, job.Input, QString::number(adj.SourceChannels)), false});
      if (adj.bDepthReduced)
        job.LogEntries.append(
            {FormatMessageText(Texts.DepthReduced, job.Input, QString::number(adj.SourceBits)), false});
      if (job.bTimesRead) WriteFileTimes(temp, job.Times);
      SyncFile(temp, &reason);
    }
    if (reason.isEmpty()) {
      bCommitTried = true;
      FView.JobOutputMoving(job.Row, QString(), QString());
      const TCommitResult c =
          CommitOutput(temp, job.Output, IfExistsRule(&FOutput, FApp.RunParams), &FProtected, job.PlannedName,
                       [&](const QString& numbered) { FView.JobOutputMoving(job.Row, numbered, Texts.OKRenamed); });
      r.Output = c.Path;
      if (c.Outcome != coSkipped && c.Outcome != coFailed) Loudness.Committed(job.Row, c.Path);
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
      job.LogEntries.append({NotWrittenEntryText(job.Row + 1, job.Input, r.Output, reason, r.ExitCode, console,
                                                 Texts.OutputNotWritten),
                             true});
    }
  }
  if (Aborting() && !bCommitTried) r.Status = Texts.Aborted;
  // Once committed the name is no longer ours: another run may already have reserved it.
  if (!temp.isEmpty() && !bCommitTried) QFile::remove(temp);
  job.Taps.clear();  // their readers stop with FFmpeg, whatever became of the job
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
  FLastStatus = r.Status;
  FLastStatusColor = !bAborted && !r.bFailed ? FApp.ColorOK : FApp.ColorError;
  // With several jobs the bar and the status line show the whole run, not the job that ended.
  if (!FGroup) {
    if (!bAborted) FView.SetProgressBar(100);
    FView.SetProgressStatus(r.Status, !bAborted && !r.bFailed ? FApp.ColorOK : FApp.ColorError);
  }
  FList.SetValue(job.Row, colStatus, r.Status);
  FView.SetRowStatus(job.Row, r.Status);
  if (r.bSkipped) ++summary.Skipped;
  FView.JobFinished(
      TJobReport{job.JobNo, job.Row, job.Input, r.Output, r.Status, r.ExitCode, r.bSkipped, r.bFailed, bAborted});
  ReportRunProgress(true);
}

void TConversionRun::ReportSkipped(const TRunJob& job, TRunSummary& summary) {
  ++summary.Skipped;
  FLastStatus = job.Status;
  FLastStatusColor = FApp.ColorOK;
  FMeter.Finish(job.Index, false);
  if (bBatchMode) return;
  FList.SetValue(job.Row, colStatus, job.Status);
  FView.JobFinished(TJobReport{job.JobNo, job.Row, job.Input, job.Output, job.Status, 0, true, false, false});
  ReportRunProgress(true);
}

}  // namespace sonarvo
