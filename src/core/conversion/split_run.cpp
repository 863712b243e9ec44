// A conversion run's split jobs: one long file encoded in segments by processes the run
// would otherwise leave idle, joined into the job's temporary output. The rest of the job
// (check, tags, dates, the move to its name, the report) is the same as for any job.
#include <QFile>
#include <algorithm>

#include "conversion/console_group.h"
#include "conversion/console_runner.h"
#include "conversion/conversion_run.h"
#include "conversion/loudness_run.h"
#include "conversion/run_job.h"
#include "conversion/split_job.h"
#include "filelist/file_list_model.h"

namespace sonarvo {

namespace {

constexpr int kSplitWaitMs = 50;

// The split group is the run's only while the job goes on, however it is left.
class TSplitGroupGuard {
 public:
  TSplitGroupGuard(TConsoleGroup*& slot, TConsoleGroup& group) : FSlot(slot) { FSlot = &group; }
  ~TSplitGroupGuard() { FSlot = nullptr; }

 private:
  TConsoleGroup*& FSlot;
};

// A loudness meter per segment when the job's FFmpeg would feed one: each gets the samples the
// segment's encoder gets and meters its own share of the range, so that together they see every
// sample of it once (MP3's frames before and after a share are the next and the last segment's).
// False when one could not be made: the job then keeps its one process and its one meter.
bool StartSegmentTaps(const TLoudnessRun& loudness, const TRunJob& job, const TSplitPlan& plan,
                      QList<std::shared_ptr<TLoudnessTap>>& taps, QList<QStringList>& args) {
  taps.clear();
  args.clear();
  if (job.Taps.isEmpty()) return true;
  for (qsizetype k = 0; k < plan.Segments.size(); ++k) {
    QStringList extra;
    std::shared_ptr<TLoudnessTap> tap =
        loudness.StartSegmentTap(job.Params, plan.Segments[k].Filters, plan.SampleRate, extra);
    if (!tap) {
      taps.clear();
      args.clear();
      return false;
    }
    const TSplitJob::TShare w = TSplitJob::OwnShare(plan, static_cast<int>(k));
    tap->MeterOnly(w.From, w.Until, w.Margin);
    taps << tap;
    args << extra;
  }
  return true;
}

// Once the segments are joined: a segment matched at its seams was metered only where its share
// certainly lies, and kept the frames around that aside. Now that the join has found where each
// begins, meter k gets the rest of its own share, then the first frames of segment k + 1's: the
// meters hold every sample of the range once, each a stretch of it in order. False when a kept
// part is not what it should be (the meters then say nothing of the range).
bool SettleSegmentTaps(const QList<std::shared_ptr<TLoudnessTap>>& taps, const TSplitJob& split) {
  const TSplitPlan& plan = split.Plan();
  const QList<int64_t> starts = split.Starts();
  if (taps.size() != plan.Segments.size() || starts.size() != plan.Segments.size()) return false;
  for (const auto& tap : taps) tap->Stop();
  const auto add = [](TLoudnessTap& to, const std::vector<float>& from, int64_t skip, int64_t frames) {
    const int ch = to.Channels();
    if (ch <= 0 || skip < 0 || frames < 0 || (skip + frames) * ch > static_cast<int64_t>(from.size())) return false;
    to.AddFrames(from.data() + skip * ch, static_cast<size_t>(frames));
    return true;
  };
  for (qsizetype k = 0; k < taps.size(); ++k) {
    const TSplitJob::TShare w = TSplitJob::OwnShare(plan, static_cast<int>(k));
    // How far from its EncodeStart segment k's first sample lies (0 unless matched).
    const int64_t d = starts[k] - plan.Segments[k].EncodeStart;
    const int64_t half = w.Margin / 2;
    if (w.Margin > 0 && std::abs(d) > half) return false;
    // The end of its share: the frames kept after Until up to where the next share begins.
    if (w.Margin > 0 && w.Until >= 0 && !add(*taps[k], taps[k]->KeptAfter(), 0, half - d)) return false;
    if (k + 1 == taps.size()) break;
    const TSplitJob::TShare next = TSplitJob::OwnShare(plan, static_cast<int>(k + 1));
    if (next.Margin == 0) continue;
    const int64_t dn = starts[k + 1] - plan.Segments[k + 1].EncodeStart;
    const int64_t halfNext = next.Margin / 2;
    if (std::abs(dn) > halfNext) return false;
    // The start of the next one's share, kept before its From.
    if (!add(*taps[k], taps[k + 1]->KeptBefore(), halfNext - dn, halfNext + dn)) return false;
  }
  return true;
}

// The job's one process after its segments gave up, as an unsplit job runs it: the segments'
// meters go, a fresh one is fed by this FFmpeg.
QStringList OneProcessArgs(const TLoudnessRun& loudness, TRunJob& job) {
  const bool bTags = !job.Taps.isEmpty();
  job.Taps.clear();
  QStringList args = job.Params.ArgsOnePass;
  args.last() = job.Temp;
  QStringList tapArgs;
  if (bTags)
    if (std::shared_ptr<TLoudnessTap> tap = loudness.StartTap(job.Params, tapArgs)) job.Taps = {tap};
  return args + tapArgs;
}

}  // namespace

TSplitPlan TConversionRun::PlanJobSplit(const TRunJob& job, int processes) const {
  if (!FApp.SplitLongFiles || FApp.RunParams.bNoSplit || bBatchMode || processes < 2) return {};
  TSplitInputs in;
  in.Params = &job.Params;
  in.Controls = &FControls;
  in.Info = &job.Info;
  in.Processes = processes;
  in.MinRangeMs = SplitMinRangeMs;
  return PlanSplit(in);
}

bool TConversionRun::ConvertSplit(TRunJob& job, const QString& ffmpeg, uint32_t& exitCode, QString& reason) {
  // One job at a time: the run's other processes are idle.
  TSplitPlan plan = PlanJobSplit(job, ParallelJobs);
  if (!plan.IsSplit() || Aborting()) return false;
  QList<std::shared_ptr<TLoudnessTap>> taps;
  QList<QStringList> tapArgs;
  if (!StartSegmentTaps(Loudness, job, plan, taps, tapArgs)) return false;
  {
    TConsoleGroup group;
    const TSplitGroupGuard guard(FSplitGroup, group);
    TSplitJob split(std::move(plan));
    const int64_t durationMs = job.DurationSec * 1000;
    const auto showProgress = [&](bool bNow) {
      FMeter.SetDone(job.Index, split.DoneMs());
      ReportRunProgress(bNow);
      if (durationMs > 0) {
        ShowPercent(static_cast<int>(std::clamp<int64_t>(split.DoneMs() * 100 / durationMs, 0, 100)));
        FView.SetProgressDetails(
            JobTimeText(MsToTimeStr(static_cast<int32_t>(std::min<int64_t>(split.DoneMs(), INT32_MAX)), true),
                        job.DurationSec),
            QString(), QString(), QString());
      }
    };
    if (!split.Start(group, ffmpeg, job.Output, [&] { showProgress(false); }, reason, tapArgs)) return true;
    // The segments' meters take the place of the one the job's single FFmpeg would have fed.
    if (!taps.isEmpty()) job.Taps = taps;
    while (!split.Done()) {
      for (const TConsoleGroup::TExit& e : group.Wait(kSplitWaitMs)) split.OnExit(e.Id, e.ExitCode);
      FView.ProcessPendingEvents();
      CheckAbortTimer();
      ForceEndIfRequested();
    }
    ConsoleOutput.clear();
    // Aborted: FinishJob removes the temporary output and the meters; the segments' files go with split.
    if (Aborting()) return true;
    const TSplitJob::TOutcome outcome = split.Finish(job.Temp, reason);
    if (outcome != TSplitJob::soFallBack) {
      // Meters that cannot be settled leave the measurement to the output.
      if (outcome == TSplitJob::soJoined && !taps.isEmpty() && !SettleSegmentTaps(job.Taps, split))
        job.Taps = {nullptr};
      ++SplitJobs;
      showProgress(true);
      exitCode = split.ExitCode();
      ConsoleOutput = split.Console();
      return true;
    }
    FMeter.SetDone(job.Index, 0);
  }
  // The group is gone: the one process is the runner's single child, which Abort reaches.
  exitCode = RunConsoleProcess(ffmpeg, OneProcessArgs(Loudness, job), &ConsoleOutput);
  return true;
}

int TConversionRun::IdleProcesses(const TRunJob& job, int busyProcesses) const {
  int idle = std::max(ParallelJobs, 1) - busyProcesses - 1;
  // Every later row will want a process of its own.
  for (int row = job.Row + 1; idle > 0 && row < FList.RowCount(); ++row)
    if (FList.IsChecked(row)) --idle;
  return std::max(idle, 0);
}

bool TConversionRun::StartSplitJob(TRunJob& job, const QString& ffmpeg, int processes) {
  TSplitPlan plan = PlanJobSplit(job, processes);
  if (!plan.IsSplit()) return false;
  QList<std::shared_ptr<TLoudnessTap>> taps;
  QList<QStringList> tapArgs;
  if (!StartSegmentTaps(Loudness, job, plan, taps, tapArgs)) return false;
  auto split = std::make_shared<TSplitJob>(std::move(plan));
  TRunJob* j = &job;
  TSplitJob* sp = split.get();
  QString reason;
  // The file is shown once, with what all its segments have converted.
  bool bStarted = false;
  try {
    const auto onLine = [this, j, sp] {
      const int64_t done = sp->DoneMs();
      FMeter.SetDone(j->Index, done);
      if (j->DurationSec > 0) j->Percent = static_cast<int>(std::clamp<int64_t>(done / 10 / j->DurationSec, 0, 100));
      j->TimeText =
          JobTimeText(MsToTimeStr(static_cast<int32_t>(std::min<int64_t>(done, INT32_MAX)), true), j->DurationSec);
    };
    bStarted = split->Start(*FGroup, ffmpeg, job.Output, onLine, reason, tapArgs);
  } catch (const EOSError&) {
    // As for a job of one process: FFmpeg cannot be started, its temporary output goes.
    QFile::remove(job.Temp);
    job.Temp.clear();
    throw;
  }
  // No segment files could be reserved: one process tries it, and reports what goes wrong.
  if (!bStarted) return false;
  // The segments' meters take the place of the one the job's single FFmpeg would have fed.
  if (!taps.isEmpty()) job.Taps = taps;
  job.Split = std::move(split);
  job.ChildId = -1;
  return true;
}

bool TConversionRun::FinishSplitJob(TRunJob& job, const QString& ffmpeg, uint32_t& exitCode, QString& reason) {
  const std::shared_ptr<TSplitJob> split = std::move(job.Split);
  job.Console.clear();
  exitCode = 0;
  if (Aborting()) return false;
  const TSplitJob::TOutcome outcome = split->Finish(job.Temp, reason);
  if (outcome == TSplitJob::soFallBack) {
    FMeter.SetDone(job.Index, 0);
    const QStringList args = OneProcessArgs(Loudness, job);
    TRunJob* j = &job;
    job.State = TRunJob::jsConverting;  // a start that fails removes its temporary output
    job.ChildId = FGroup->Start(ffmpeg, args, &job.Console, [this, j](const QString&) { OnJobLine(*j); });
    return true;
  }
  // Meters that cannot be settled leave the measurement to the output.
  if (outcome == TSplitJob::soJoined && !job.Taps.isEmpty() && !SettleSegmentTaps(job.Taps, *split))
    job.Taps = {nullptr};
  ++SplitJobs;
  exitCode = split->ExitCode();
  job.Console = split->Console();
  return false;
}

}  // namespace sonarvo
