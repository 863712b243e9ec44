// The conversion run with several jobs at once. Every job takes the steps of the sequential run
// (analysis, naming, FFmpeg, status, metadata, dates); only the waiting is shared: one loop on
// this thread reads every child's pipe, so the views are called from here as before.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <exception>
#include <list>
#include <memory>

#include "conversion/console_group.h"
#include "conversion/conversion_run.h"
#include "conversion/ffmpeg_output.h"
#include "conversion/run_job.h"
#include "conversion/split_job.h"
#include "filelist/file_list_model.h"
#include "media/banner_parser.h"
#include "platform/paths.h"

namespace sonarvo {

namespace {

// How long one look at the children waits before the window gets its events.
constexpr int kWaitMs = 50;
// One job more than there are slots is analysed ahead, so that a freed slot gets its next
// FFmpeg at once instead of after that file's analysis.
constexpr int kAnalysedAhead = 1;

// The finished jobs' error-log entries, written in row order when the run ends.
struct TPendingLog {
  int Row;
  TConversionRun::TLogEntries Entries;
};

// The group is the run's only while the run goes on, however it is left.
class TGroupGuard {
 public:
  TGroupGuard(TConsoleGroup*& slot, TConsoleGroup& group) : FSlot(slot) { FSlot = &group; }
  ~TGroupGuard() { FSlot = nullptr; }

 private:
  TConsoleGroup*& FSlot;
};

}  // namespace

void TConversionRun::StartAnalysis(TRunJob& job, TRunContext& ctx) {
  job.State = TRunJob::jsAnalysed;
  if (!BeginVideoFileInfo(job.Input, ctx.ffmpeg, job.Info)) return;
  // In this process it is done before a child could even have started.
  if (ctx.bInProcessAnalysis) {
    GetVideoFileInfo(job.Input, ctx.ffmpeg, job.Info, false);
    return;
  }
  job.Console.clear();
  job.ChildId = FGroup->Start(ctx.ffmpeg, BannerArgs(job.Input), &job.Console);
  job.State = TRunJob::jsAnalysing;
}

void TConversionRun::OnJobLine(TRunJob& job) {
  const TFFmpegProgress p = ParseFFmpegProgress(job.Console, job.DurationSec);
  if (p.bFrozen) return;
  job.Percent = p.Percent;
  if (!p.TimeText.isEmpty()) job.TimeText = JobTimeText(p.TimeText, job.DurationSec);
  if (!p.SpeedText.isEmpty()) job.SpeedText = p.SpeedText;
  if (p.ElapsedSec > 0) FMeter.SetDone(job.Index, p.ElapsedSec * 1000);
}

bool TConversionRun::StartConversion(TRunJob& job, TRunContext& ctx, TRunSummary& summary, int idleProcesses) {
  FMeter.SetRunning(job.Index);
  FView.SetProgressInputFile(job.Input);
  FView.SetProgressOutputFile(job.Output);
  job.Params = EncodingParams;
  if (!BuildJobParams(job, ctx)) return false;
  CurrentFileInfo = job.Info;
  DurationSec = job.DurationSec;
  job.bTimesRead = FApp.KeepFileDates && ReadFileTimes(job.Input, job.Times);
  QString reason;
  const QStringList args = Aborting() ? QStringList() : TempOutputArgs(job, reason);
  if (job.Temp.isEmpty()) {
    // Aborted before FFmpeg started, or no temporary file could be made: the job ends here.
    ReportJob(job, FinishJob(job, job.Console, 0, false, reason), summary);
    job.State = TRunJob::jsDone;
    return true;
  }
  job.Console.clear();
  if (idleProcesses > 0 && StartSplitJob(job, ctx.ffmpeg, idleProcesses + 1)) {
    job.State = TRunJob::jsConverting;
    return true;
  }
  TRunJob* j = &job;
  try {
    job.ChildId = FGroup->Start(ctx.ffmpeg, args, &job.Console, [this, j](const QString&) { OnJobLine(*j); });
  } catch (const EOSError&) {
    QFile::remove(job.Temp);
    job.Temp.clear();
    throw;
  }
  job.State = TRunJob::jsConverting;
  return true;
}

void TConversionRun::ShowRunningJobs(const QList<TRunJob*>& jobs, bool bNow) {
  if (!RunProgressDue(bNow)) return;
  QList<TRunningJob> list;
  int converting = 0;
  for (const TRunJob* j : jobs) converting += j->State == TRunJob::jsConverting ? 1 : 0;
  int waiting = FSlots - converting;  // the analyses shown: those of the free slots
  for (const TRunJob* j : jobs) {
    if (j->State == TRunJob::jsDone || j->State == TRunJob::jsWaiting || j->State == TRunJob::jsFinishing) continue;
    const bool bNamed = j->State == TRunJob::jsConverting;
    if (!bNamed && waiting-- <= 0) continue;
    list << TRunningJob{j->JobNo, j->Row, j->Input, bNamed ? j->Output : QString(), j->Percent, j->TimeText,
                        j->SpeedText};
  }
  FView.SetRunningJobs(list);
  const TRunProgress p = FMeter.Progress(FLastProgressMs);
  FView.SetRunProgress(p);
  // The single-job lines show the whole run.
  if (p.Percent > 0) ShowPercent(p.Percent);
  const auto clock = [](int64_t ms) {
    return MsToTimeStr(std::max<int64_t>(ms, 0), true);
  };
  FView.SetProgressDetails(clock(p.DoneMs) + QStringLiteral(" / ") + clock(p.TotalMs), QString(), QString(),
                           p.Speed > 0 ? QString::number(p.Speed, 'f', 1) + QLatin1Char('x') : QString());
}

bool TConversionRun::RunParallel(TRunContext& ctx, TRunSummary& summary) {
  FStartedJobs = 0;
  FLastStatus.reset();
  TConsoleGroup group;
  const TGroupGuard guard(FGroup, group);
  std::list<std::unique_ptr<TRunJob>> active;  // row order
  QSet<QString> reserved;                      // the outputs of the jobs converting
  QList<TPendingLog> logs;
  QString stopWarning;
  bool bStop = false;
  int nextRow = 0, index = 0;

  const auto flushLogs = [&] {
    for (const auto& j : active)
      if (!j->LogEntries.isEmpty()) logs.append({j->Row, j->LogEntries});
    std::stable_sort(logs.begin(), logs.end(), [](const TPendingLog& a, const TPendingLog& b) { return a.Row < b.Row; });
    for (TPendingLog& l : logs) FlushLog(l.Entries);
    logs.clear();
  };
  const auto activeList = [&] {
    QList<TRunJob*> list;
    for (const auto& j : active) list << j.get();
    return list;
  };

  // Names in row order: a row is named once every row before it is, and when a slot is free.
  const auto startConversions = [&] {
    bool bStarted = false;
    // Processes, not jobs: a split job takes one per segment.
    int converting = 0;
    for (const auto& j : active)
      if (j->State == TRunJob::jsConverting) converting += j->Split ? j->Split->Count() : 1;
    for (auto it = active.begin(); !bStop && it != active.end(); ++it) {
      TRunJob& job = **it;
      if (job.State == TRunJob::jsAnalysing) break;
      if (job.State != TRunJob::jsAnalysed) continue;
      if (converting >= std::max(FSlots, ParallelJobs)) break;
      QString warning;
      const TNameOutcome named = NameJob(job, ctx, &reserved, warning);
      if (named == noWait) break;
      bStarted = true;
      if (named == noSkip || named == noConvert) ++FStartedJobs;
      if (named == noSkip) {
        ReportSkipped(job, summary);
        job.State = TRunJob::jsDone;
        continue;
      }
      if (named == noConvert && StartConversion(job, ctx, summary, IdleProcesses(job, converting))) {
        if (job.State == TRunJob::jsConverting) {
          reserved.insert(job.Output);
          converting += job.Split ? job.Split->Count() : 1;
        }
        continue;
      }
      // The run ends here as a sequential one would at this row: the rows before it finish,
      // this one and the later ones do not run.
      bStop = true;
      stopWarning = warning;
      for (auto later = it; later != active.end(); ++later) {
        if ((*later)->State == TRunJob::jsAnalysing) group.Kill((*later)->ChildId);
        (*later)->State = TRunJob::jsDone;
      }
    }
    return bStarted;
  };

  FView.SetProgressStatus(Texts.PleaseWait, 0);
  FView.SetProgressStatusNormal();
  try {
    for (;;) {
      bool bChanged = false;
      // New jobs, in row order, while a slot is free.
      while (!bStop && !Aborting() && static_cast<int>(active.size()) < FSlots + kAnalysedAhead &&
             nextRow < FList.RowCount()) {
        const int row = nextRow++;
        if (!FList.IsChecked(row)) continue;
        auto job = std::make_unique<TRunJob>();
        job->Row = row;
        job->JobNo = ++CurrentJobNo;
        job->Index = index++;
        job->Input = CleanPathSlashes(FList.GetNgFullFileName(row));
        job->bChapter = FList.IsChapterRow(row);
        if (static_cast<int>(active.size()) < FSlots) FMeter.SetRunning(job->Index);
        active.push_back(std::move(job));
        StartAnalysis(*active.back(), ctx);
        bChanged = true;
      }

      // After an Abort the jobs analysed ahead of a free slot never start: they stay as they were.
      if (Aborting()) {
        int inSlot = 0;
        for (const auto& j : active) {
          if (j->State == TRunJob::jsDone || inSlot++ < FSlots) continue;
          if (j->State == TRunJob::jsAnalysing) group.Kill(j->ChildId);
          j->State = TRunJob::jsDone;
        }
      }
      if (startConversions()) bChanged = true;

      for (auto it = active.begin(); it != active.end();) {
        // A stopped job's analysis still writes into the job until it has been reaped.
        if ((*it)->State != TRunJob::jsDone || group.IsRunning((*it)->ChildId)) {
          ++it;
          continue;
        }
        if (!(*it)->LogEntries.isEmpty()) logs.append({(*it)->Row, (*it)->LogEntries});
        it = active.erase(it);
      }
      ShowRunningJobs(activeList(), bChanged);
      if (active.empty() && group.Count() == 0 && (bStop || Aborting() || nextRow >= FList.RowCount())) break;

      QList<std::pair<TRunJob*, uint32_t>> exited;
      for (const TConsoleGroup::TExit& e : group.Wait(kWaitMs)) {
        const auto it = std::find_if(active.begin(), active.end(), [&](const auto& j) {
          return j->ChildId == e.Id || (j->Split && j->Split->Owns(e.Id));
        });
        if (it == active.end()) continue;
        TRunJob& job = **it;  // (a job the run stopped before it was named only ends here)
        // A split job ends with its last segment.
        if (job.Split && (!job.Split->OnExit(e.Id, e.ExitCode) || !job.Split->Done())) continue;
        job.ChildId = 0;
        if (job.State == TRunJob::jsAnalysing) {
          CompleteVideoFileInfo(job.Console, job.Info, false);
          job.State = TRunJob::jsAnalysed;
        } else if (job.State == TRunJob::jsConverting) {
          job.State = TRunJob::jsFinishing;
          exited.append({&job, e.ExitCode});
        }
      }
      if (!exited.isEmpty()) {
        // The freed slots get their next FFmpeg before the finished jobs' tags, sync and move, which
        // take a while on a slow disk. Their outputs stay reserved until they are in place.
        // A next FFmpeg that cannot be started ends the run, but not before the finished jobs are
        // in place: their conversions succeeded.
        std::exception_ptr startFailure;
        try {
          if (!Aborting()) startConversions();
        } catch (const EOSError&) {
          startFailure = std::current_exception();
        }
        for (auto [job, exitCode] : exited) {
          QString reason;
          if (job->Split && FinishSplitJob(*job, ctx.ffmpeg, exitCode, reason)) continue;
          ReportJob(*job, FinishJob(*job, job->Console, exitCode, reason.isEmpty(), reason), summary);
          reserved.remove(job->Output);
          job->State = TRunJob::jsDone;
        }
        if (startFailure) std::rethrow_exception(startFailure);
      }
      FView.ProcessPendingEvents();
      CheckAbortTimer();
      ForceEndIfRequested();
    }
  } catch (const EOSError&) {
    for (const int id : group.Ids()) group.Kill(id);
    while (group.Count() > 0) group.Wait(kWaitMs);
    for (const auto& j : active)
      if (!j->Temp.isEmpty() && j->State == TRunJob::jsConverting) QFile::remove(j->Temp);
    flushLogs();
    throw;
  }
  flushLogs();
  FView.SetRunningJobs({});
  // The end as with one job at a time: the last job's status and a full bar, and the run's
  // lines with its final counts and time.
  if (FLastStatus) {
    ShowRunningJobs({}, true);
    if (!Aborting()) FView.SetProgressBar(100);
    FView.SetProgressStatus(Aborting() ? Texts.Aborted : *FLastStatus, Aborting() ? FApp.ColorError : FLastStatusColor);
  }
  if (bStop) {
    if (!stopWarning.isEmpty()) FView.ShowWarning(stopWarning);
    return false;
  }
  return true;
}

}  // namespace sonarvo
