/*
 * Tracks a run's progress in media time. Start makes one entry per job from its estimated
 * duration, and SetDuration swaps in the exact one. SetRunning, SetDone and Finish record each
 * job's state, and Progress sums the entries into percent, speed and time left. Speed is the
 * converted media per wall-clock ms since Start, over all jobs together. Start must come first,
 * since the other calls ignore job numbers outside its list.
 */
#include "conversion/run_progress.h"

#include <algorithm>
#include <cmath>

namespace sonarvo {

namespace {

// A speed measured over less than this is mostly start-up: no estimate yet.
constexpr int64_t kMinMeasureMs = 1000;

}  // namespace

void TRunProgressMeter::Start(const QList<int64_t>& estimates, int64_t nowMs) {
  FJobs.clear();
  // A negative estimate counts as 0 (unknown).
  for (const int64_t ms : estimates) FJobs.append(TJob{std::max<int64_t>(ms, 0)});
  FStartMs = nowMs;
}

void TRunProgressMeter::SetDuration(int job, int64_t ms) {
  if (job < 0 || job >= FJobs.size() || ms <= 0) return;
  FJobs[job].DurationMs = ms;
}

void TRunProgressMeter::SetRunning(int job) {
  if (job >= 0 && job < FJobs.size()) FJobs[job].bRunning = true;
}

void TRunProgressMeter::SetDone(int job, int64_t ms) {
  if (job < 0 || job >= FJobs.size() || FJobs[job].bFinished) return;
  // With an unknown duration (0), the clamp keeps DoneMs at 0.
  FJobs[job].DoneMs = std::clamp<int64_t>(ms, 0, FJobs[job].DurationMs);
}

void TRunProgressMeter::Finish(int job, bool bConverted) {
  if (job < 0 || job >= FJobs.size() || FJobs[job].bFinished) return;
  TJob& j = FJobs[job];
  j.bFinished = true;
  j.bRunning = false;
  j.bConverted = bConverted;
  if (bConverted) j.DoneMs = j.DurationMs;
}

TRunProgress TRunProgressMeter::Progress(int64_t nowMs) const {
  TRunProgress p;
  p.TotalJobs = static_cast<int>(FJobs.size());
  int64_t converted = 0, remaining = 0;
  for (const TJob& j : FJobs) {
    p.TotalMs += j.DurationMs;
    if (j.bFinished) {
      ++p.FinishedJobs;
      p.DoneMs += j.DurationMs;  // nothing of it is left to do, whatever became of it
      // What a failed job converted before it ended still tells how fast the machine is.
      converted += j.bConverted ? j.DurationMs : j.DoneMs;
    } else {
      if (j.bRunning) ++p.RunningJobs;
      p.DoneMs += j.DoneMs;
      converted += j.DoneMs;
      remaining += j.DurationMs - j.DoneMs;
    }
  }
  // E.g. DoneMs 50000 of TotalMs 200000 gives 25. With no durations known, the percent counts
  // finished jobs instead.
  if (p.TotalMs > 0)
    p.Percent = static_cast<int>(std::clamp<int64_t>(p.DoneMs * 100 / p.TotalMs, 0, 100));
  else if (p.TotalJobs > 0)
    p.Percent = p.FinishedJobs * 100 / p.TotalJobs;
  const int64_t elapsed = nowMs - FStartMs;
  if (elapsed >= kMinMeasureMs && converted > 0) {
    // E.g. 60000 ms converted in 20000 ms gives speed 3.0, so 90000 ms remaining gives EtaMs
    // 30000.
    p.Speed = static_cast<double>(converted) / static_cast<double>(elapsed);
    p.EtaMs = static_cast<int64_t>(std::llround(static_cast<double>(remaining) / p.Speed));
  }
  // When every job has finished, including a run of none, the time left is 0 even before any speed
  // is measured.
  if (p.FinishedJobs == p.TotalJobs) p.EtaMs = 0;
  return p;
}

QString EtaText(int64_t ms) {
  if (ms < 0) return QStringLiteral("--:--");
  // E.g. 1001 ms rounds up to 2 s, which shows "0:02".
  const int64_t s = (ms + 999) / 1000;  // a second begun is a second left
  const int64_t h = s / 3600, m = s / 60 % 60, sec = s % 60;
  if (h > 0) return QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(sec, 2, 10, QLatin1Char('0'));
  return QStringLiteral("%1:%2").arg(m).arg(sec, 2, 10, QLatin1Char('0'));
}

}  // namespace sonarvo
