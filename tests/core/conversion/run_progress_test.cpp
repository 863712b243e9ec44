#include "conversion/run_progress.h"

#include <gtest/gtest.h>

#include "conversion/conversion_run.h"
#include "platform/processors.h"

using namespace sonarvo;

namespace {

// Three jobs of 60 s, 60 s and 120 s of media; times in ms since the run started.
TEST(RunProgressMeter, PercentSpeedAndTimeLeft) {
  TRunProgressMeter m;
  m.Start({60000, 60000, 0}, 1000);
  m.SetDuration(2, 120000);  // analysed: the list did not know it
  TRunProgress p = m.Progress(1000);
  EXPECT_EQ(p.TotalJobs, 3);
  EXPECT_EQ(p.TotalMs, 240000);
  EXPECT_EQ(p.Percent, 0);
  EXPECT_EQ(p.EtaMs, -1);  // nothing measured yet

  // Two jobs at once, each 30 s of media into 1 s of the run: 60x together.
  m.SetRunning(0);
  m.SetRunning(1);
  m.SetDone(0, 30000);
  m.SetDone(1, 30000);
  p = m.Progress(2000);
  EXPECT_EQ(p.RunningJobs, 2);
  EXPECT_EQ(p.DoneMs, 60000);
  EXPECT_EQ(p.Percent, 25);
  EXPECT_DOUBLE_EQ(p.Speed, 60.0);
  EXPECT_EQ(p.EtaMs, 3000);  // 180 s of media left at 60x

  // The first converted, the second failed at half: only its rest leaves the estimate.
  m.Finish(0, true);
  m.Finish(1, false);
  p = m.Progress(3000);
  EXPECT_EQ(p.FinishedJobs, 2);
  EXPECT_EQ(p.RunningJobs, 0);
  EXPECT_EQ(p.Percent, 50);
  EXPECT_DOUBLE_EQ(p.Speed, 45.0);  // 60 s + 30 s converted in 2 s
  EXPECT_EQ(p.EtaMs, 2667);         // the third's 120 s at 45x

  m.SetRunning(2);
  m.SetDone(2, 500000);  // more than it lasts: held at its duration
  EXPECT_EQ(m.Progress(4000).Percent, 100);
  m.Finish(2, true);
  p = m.Progress(5000);
  EXPECT_EQ(p.Percent, 100);
  EXPECT_EQ(p.EtaMs, 0);
}

TEST(RunProgressMeter, EdgeCases) {
  TRunProgressMeter m;
  m.Start({}, 0);
  EXPECT_EQ(m.Progress(5000).TotalJobs, 0);
  EXPECT_EQ(m.Progress(5000).EtaMs, 0);

  // Durations unknown: the percentage counts jobs.
  m.Start({0, 0, 0, 0}, 0);
  m.Finish(0, true);
  EXPECT_EQ(m.Progress(10).Percent, 25);
  EXPECT_EQ(m.Progress(5000).EtaMs, -1);  // no media measured

  // Less than a second measured is start-up, not speed.
  m.Start({10000}, 0);
  m.SetDone(0, 5000);
  EXPECT_EQ(m.Progress(999).EtaMs, -1);
  EXPECT_EQ(m.Progress(1000).EtaMs, 1000);

  // Indexes out of range and a second Finish change nothing.
  m.SetDone(7, 1);
  m.SetDuration(-1, 1);
  m.Finish(0, false);
  m.Finish(0, true);
  EXPECT_EQ(m.Progress(2000).DoneMs, 10000);
  EXPECT_DOUBLE_EQ(m.Progress(2000).Speed, 2.5);  // the 5 s it converted before it failed
}

TEST(RunProgressMeter, EtaText) {
  const struct {
    int64_t ms;
    const char* text;
  } cases[] = {{-1, "--:--"}, {0, "0:00"}, {1, "0:01"}, {42000, "0:42"}, {59001, "1:00"},
               {725000, "12:05"}, {3723000, "1:02:03"}, {360000000, "100:00:00"}};
  for (const auto& c : cases) EXPECT_EQ(EtaText(c.ms), QString::fromLatin1(c.text)) << c.ms;
}

TEST(ParallelJobCount, SwitchThenSettingAutoIsTheProcessors) {
  TAppParams ap;
  EXPECT_EQ(ParallelJobCount(ap), ProcessorCount());  // Auto by default
  EXPECT_GE(ProcessorCount(), 1);
  ap.ParallelJobs = 3;
  EXPECT_EQ(ParallelJobCount(ap), 3);
  ap.RunParams.bJobsParam = true;
  ap.RunParams.Jobs = 1;
  EXPECT_EQ(ParallelJobCount(ap), 1);  // -JOBS wins over the setting
  ap.RunParams.Jobs = 0;
  EXPECT_EQ(ParallelJobCount(ap), ProcessorCount());
  ap.RunParams.Jobs = 99;
  EXPECT_EQ(ParallelJobCount(ap), kMaxParallelJobs);
}

}  // namespace
