#pragma once
// The whole run's progress and the time left: the media duration of every job, how much of it
// is converted, and the speed measured over the run so far (all jobs together), so that the
// estimate holds for one job at a time as for several at once.
#include <QList>
#include <QString>
#include <cstdint>

#include "conversion/run_view.h"

namespace sonarvo {

class TRunProgressMeter {
 public:
  // A run of estimates.size() jobs with these media durations in ms (0 when unknown), started
  // at nowMs. Jobs are numbered from 0 in row order.
  void Start(const QList<int64_t>& estimates, int64_t nowMs);
  // The exact duration once the job's input is analysed (ignored when not above 0).
  void SetDuration(int job, int64_t ms);
  // The job is in flight (its analysis or FFmpeg runs).
  void SetRunning(int job);
  // Media converted so far by a running job.
  void SetDone(int job, int64_t ms);
  // The job has ended: bConverted counts its whole duration as converted (a successful job);
  // otherwise (failed, skipped, aborted) only what it converted before counts for the speed.
  // Either way nothing of it is left to do.
  void Finish(int job, bool bConverted);

  // Speed and time left are known once the run has converted some media for a second.
  TRunProgress Progress(int64_t nowMs) const;

 private:
  struct TJob {
    int64_t DurationMs = 0;
    int64_t DoneMs = 0;
    bool bRunning = false;
    bool bFinished = false;
    bool bConverted = false;
  };
  QList<TJob> FJobs;
  int64_t FStartMs = 0;
};

// A time left as a clock text: "0:42", "12:05", "1:02:03"; "--:--" while unknown (< 0).
QString EtaText(int64_t ms);

}  // namespace sonarvo
