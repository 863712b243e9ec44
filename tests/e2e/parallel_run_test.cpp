// Several jobs at once: the same files as one job after another, errors in row order, names
// that collide, aborts of every running job, a hanging FFmpeg in one slot, an early end.
#include <signal.h>
#include <unistd.h>

#include "conversion_run_fixture.h"

namespace {

class ParallelRun : public ConversionRun {
 protected:
  void Jobs(int n, int abortTimeoutMs = 1000) {
    configure = [this, n, abortTimeoutMs](TConversionRun& r) {
      r.ParallelJobs = n;
      r.AbortTimeoutMs = abortTimeoutMs;
      running = &r;
    };
  }
  // A stand-in FFmpeg: the analysis ("-i FILE") goes to the real one, the conversion
  // ("-y -i INPUT ...") runs `conversion` with INPUT in $3 and REAL naming the real FFmpeg.
  QString StandIn(const QString& conversion) {
    const QString path = tmp.path() + QStringLiteral("/ffmpeg-%1").arg(++shims);
    QString text = QStringLiteral("#!/bin/sh\ncase \"$1\" in -y)\n%1\n;; esac\nexec 'REAL' \"$@\"\n").arg(conversion);
    text.replace("REAL", FindFFmpeg(ap)).replace("TMP", tmp.path());
    EXPECT_TRUE(test::WriteScript(path, text.toUtf8()));
    return path;
  }
  QStringList Statuses() const {
    QStringList s;
    for (int row = 0; row < list.RowCount(); ++row) s << list.Value(row, colStatus).toString();
    return s;
  }
  // The error log's own lines (numbers, files, exit codes), without FFmpeg's messages or times.
  QStringList LogHeads() const {
    QStringList heads;
    for (const QString& l : log.Lines())
      if (l.startsWith("Error # ") || l.startsWith("File no ") || l.startsWith("ExitCode")) heads << l;
    return heads;
  }
  TConversionRun* running = nullptr;
  int shims = 0;
};

// What a run left: per row its status and output (name, duration, bitrate, artist), and the log.
struct TRunResult {
  QStringList statuses, outputs, logHeads, files;
  bool operator==(const TRunResult&) const = default;
};

TEST_F(ParallelRun, SameFilesAsOneJobAfterAnother) {
  Add(Copy("tagged.wma", "one.wma"));
  Add(Copy("empty.wma", "two broken.wma"));
  Add(Copy("mono.wma", "a.wma"));
  Add(Copy("video.wmv", "a.wmv"));  // the same output name as a.wma
  Add(Copy("truncated.wma", "cut.wma"));
  Add(Copy("chapters.m4b", "book.m4b"));  // three chapter rows
  Add(Copy("empty.wma", "zero.wma"));
  output.cbOutDirMode = kOutDirModeCustom;
  QList<TRunResult> results;
  for (const int jobs : {1, 2, 3}) {
    SCOPED_TRACE(jobs);
    const QString dir = tmp.path() + QStringLiteral("/out%1").arg(jobs);
    output.cbOutDir = dir;
    view.jobs.clear();
    Jobs(jobs);
    const TRunSummary s = Run();
    EXPECT_FALSE(s.bEarlyExit);
    EXPECT_EQ(view.parallelJobs, jobs);
    ASSERT_EQ(view.jobs.size(), 9);
    TRunResult r;
    r.statuses = Statuses();
    r.logHeads = LogHeads();
    r.files = test::FilesIn(dir);
    for (int row = 0; row < list.RowCount(); ++row) {
      const auto job = std::find_if(view.jobs.begin(), view.jobs.end(), [&](const TJobReport& j) { return j.Row == row; });
      if (job == view.jobs.end() || job->bFailed) continue;
      TVideoFileInfo v;
      GetVideoFileInfo(job->Output, ap.ffmpeg, v);
      TTagRec tags;
      ReadTags(job->Output, tags);
      r.outputs << QStringLiteral("%1 %2 ms %3 kbit/s %4")
                       .arg(QFileInfo(job->Output).fileName())
                       .arg(qRound(v.Duration / 100) * 100)
                       .arg(v.AudioStreams[0].Bitrate)
                       .arg(tags.Artist);
    }
    results << r;
  }
  // One job after another: a.wma gets the name, a.wmv the numbered one; two broken inputs.
  EXPECT_EQ(results[0].files, (QStringList{"a.mp3", "a_001.mp3", "book - 01 - Opening.mp3", "book - 02 - Middle part.mp3",
                                           "book - 03 - The end.mp3", "cut.mp3", "one.mp3"}));
  EXPECT_EQ(results[0].statuses[3], "OK - Renamed");
  EXPECT_EQ(results[0].logHeads.size(), 6);
  EXPECT_TRUE(results[0].logHeads[1].startsWith("File no 2 "));
  EXPECT_TRUE(results[0].logHeads[4].startsWith("File no 10 "));
  EXPECT_EQ(results[1], results[0]);
  EXPECT_EQ(results[2], results[0]);
  EXPECT_EQ(view.mostRunning, 3);
}

// Failures are logged in row order, numbered in that order, whatever order the jobs end in.
TEST_F(ParallelRun, ErrorLogInRowOrder) {
  Add(Copy("mono.wma", "1 slow.wma"));
  Add(Copy("mono.wma", "2 fast.wma"));
  Add(Copy("mono.wma", "3 fine.wma"));
  Add(Copy("mono.wma", "4 fast.wma"));
  // The slow one ends only after both fast ones have (each leaves a mark), however loaded the machine.
  ap.ffmpeg = StandIn(
      "case \"$3\" in *slow*) i=0; while [ $(ls TMP/fast-* 2>/dev/null | wc -l) -lt 2 ] && [ $i -lt 600 ]; do "
      "sleep 0.05; i=$((i+1)); done; echo slow failure; exit 3;; *fast*) echo fast failure; touch TMP/fast-$$; exit 5;; esac");
  Jobs(3);
  const TRunSummary s = Run();
  EXPECT_EQ(s.ErrorCount, 3);
  ASSERT_EQ(view.jobs.size(), 4);
  EXPECT_GT(view.events.indexOf("done 0"), view.events.indexOf("done 3"));  // the slow one ended after the fast ones
  EXPECT_GT(view.events.indexOf("done 3"), view.events.indexOf("done 1"));
  EXPECT_EQ(Statuses(), (QStringList{"Error (3)", "Error (5)", "", "Error (5)"}));
  const QString in = tmp.path() + "/in/";
  EXPECT_EQ(LogHeads(), (QStringList{"Error # 1", "File no 1 \"" + in + "1 slow.wma\" is probably damaged!", "ExitCode: 3",
                                     "Error # 2", "File no 2 \"" + in + "2 fast.wma\" is probably damaged!", "ExitCode: 5",
                                     "Error # 3", "File no 4 \"" + in + "4 fast.wma\" is probably damaged!", "ExitCode: 5"}));
  EXPECT_TRUE(log.Text().contains("slow failure"));
  EXPECT_EQ(view.errorCaptions.last(), "Errors (3)");
}

// A freed slot gets its next FFmpeg before the finished job is tagged, synced and moved.
TEST_F(ParallelRun, AFreedSlotStartsBeforeTheFinishedJobIsPutInPlace) {
  Add(Copy("mono.wma", "1 short.wma"));
  Add(Copy("mono.wma", "2 long.wma"));
  Add(Copy("mono.wma", "3 next.wma"));
  ap.ffmpeg = StandIn("case \"$3\" in *short*) sleep 0.5;; *long*) sleep 2;; esac");
  Jobs(2);
  const TRunSummary s = Run();
  EXPECT_EQ(s.ErrorCount, 0);
  EXPECT_EQ(view.jobs.size(), 3);
  const qsizetype next = view.events.indexOf("start 3 next.wma"), done = view.events.indexOf("done 0");
  ASSERT_GE(next, 0);
  EXPECT_LT(next, done) << view.events.join(", ").toStdString();
}

// Rows that name the same output get the names one job after another would give them.
TEST_F(ParallelRun, CollidingNamesAsOneJobAfterAnother) {
  Add(Copy("tagged.wma", "song.wma"));  // 10 s, the slowest
  Add(Copy("video.wmv", "song.wmv"));   // 3 s
  Add(Copy("mono.wma", "song.asf"));    // 4 s
  output.cbOutDirMode = kOutDirModeCustom;
  const struct {
    int rule;
    QStringList files;
    QList<int> seconds;  // of each file
    QStringList statuses;
  } cases[] = {{0, {"song.mp3", "song_001.mp3", "song_002.mp3"}, {10, 3, 4}, {"", "OK - Renamed", "OK - Renamed"}},
               {1, {"song.mp3"}, {4}, {"", "OK - Overwritten", "OK - Overwritten"}},
               {2, {"song.mp3"}, {10}, {"", "Skipped", "Skipped"}}};
  for (const auto& c : cases) {
    for (const int jobs : {1, 3}) {
      SCOPED_TRACE(QStringLiteral("rule %1, %2 jobs").arg(c.rule).arg(jobs).toStdString());
      output.cbOutputExists = c.rule;
      output.cbOutDir = tmp.path() + QStringLiteral("/out-%1-%2").arg(c.rule).arg(jobs);
      Jobs(jobs);
      Run();
      ASSERT_EQ(test::FilesIn(output.cbOutDir), c.files);
      for (int i = 0; i < c.files.size(); ++i)
        EXPECT_NEAR(DurationOf(output.cbOutDir + "/" + c.files[i]), c.seconds[i] * 1000, 150) << c.files[i].toStdString();
      EXPECT_EQ(Statuses(), c.statuses);
    }
  }
}

// Abort with two jobs converting: both end as "Aborted", no job starts after it, nothing is left.
TEST_F(ParallelRun, AbortEndsEveryRunningJob) {
  for (const char* name : {"a.wma", "b.wma", "c.wma", "d.wma"}) Add(Copy("tagged.wma", name));
  ap.ffmpeg = StandIn("exec 'REAL' -re \"$@\"");  // real time: 10 s a file
  Jobs(2);
  view.onEvents = [&] {
    const bool bBoth = view.running.size() == 2 && !view.running[0].Output.isEmpty() &&
                       !view.running[1].Output.isEmpty() && view.running[1].Percent > 0;
    if (running && bBoth) running->Abort();
  };
  const TRunSummary s = Run();
  EXPECT_TRUE(s.bAborted);
  EXPECT_EQ(s.ErrorCount, 0);  // FFmpeg answered "q"
  EXPECT_EQ(Statuses(), (QStringList{"Aborted", "Aborted", "Ready", "Ready"}));
  EXPECT_EQ(view.jobs.size(), 2);
  EXPECT_EQ(view.errorWindowShown, 0);
  EXPECT_EQ(test::FilesIn(tmp.path() + "/in"), (QStringList{"a.wma", "b.wma", "c.wma", "d.wma"}));
}

// Stand-ins that ignore "q": after the one abort timer every running job is ended.
TEST_F(ParallelRun, ForcedEndOfEveryJobThatIgnoresQ) {
  for (const char* name : {"a.wma", "b.wma", "c.wma", "d.wma"}) Add(Copy("mono.wma", name));
  ap.ffmpeg = QStringLiteral(SONARVO_EMIT_BYTES);
  Jobs(3, 300);
  view.onEvents = [&] {
    int printing = 0;
    for (const TRunningJob& j : view.running) printing += j.Time.isEmpty() ? 0 : 1;
    if (running && printing == 3) running->Abort();
  };
  const TRunSummary s = Run();
  EXPECT_TRUE(s.bAborted);
  ASSERT_EQ(view.jobs.size(), 3);
  for (const TJobReport& j : view.jobs) {
    EXPECT_EQ(j.Status, "Aborted");
    EXPECT_EQ(j.ExitCode, 137u);
  }
  EXPECT_EQ(list.Value(3, colStatus).toString(), "Ready");
  EXPECT_EQ(s.ErrorCount, 3);
  EXPECT_EQ(view.errorWindowShown, 0);  // not after a forced end
  EXPECT_EQ(test::FilesIn(tmp.path() + "/in"), (QStringList{"a.wma", "b.wma", "c.wma", "d.wma"}));
}

// An FFmpeg that hangs silently in one slot: the other rows are converted meanwhile, and Abort
// ends the hanging one with everything it started.
TEST_F(ParallelRun, AHangingJobDoesNotStopTheOthers) {
  Add(Copy("mono.wma", "hang.wma"));
  for (const char* name : {"b.wma", "c.wma", "d.wma"}) Add(Copy("mono.wma", name));
  ap.ffmpeg = StandIn("case \"$3\" in *hang*) sleep 600 & echo $! > TMP/sleep.pid; wait;; esac");
  Jobs(2, 300);
  view.onEvents = [&] {
    if (running && view.jobs.size() == 3) running->Abort();
  };
  const TRunSummary s = Run();
  EXPECT_TRUE(s.bAborted);
  EXPECT_EQ(Statuses(), (QStringList{"Aborted", "", "", ""}));
  EXPECT_EQ(view.jobs.last().ExitCode, 137u);
  EXPECT_EQ(test::FilesIn(tmp.path() + "/in"),
            (QStringList{"b.mp3", "b.wma", "c.mp3", "c.wma", "d.mp3", "d.wma", "hang.wma"}));
  const pid_t sleeper = QString::fromLatin1(test::ReadFile(tmp.path() + "/sleep.pid")).trimmed().toInt();
  ASSERT_GT(sleeper, 0);
  for (int i = 0; i < 100 && ::kill(sleeper, 0) == 0 && !test::IsZombie(sleeper); ++i) ::usleep(20000);
  EXPECT_TRUE(::kill(sleeper, 0) != 0 || test::IsZombie(sleeper)) << "the hanging job's child outlived the abort";
}

// A row whose output folder cannot be made ends the run there, as one job after another would:
// the rows before it are converted, it and the rows after it are not.
TEST_F(ParallelRun, AnEarlyEndLetsTheEarlierJobsFinish) {
  for (const char* sub : {"x", "y", "z"}) {
    QDir().mkpath(tmp.path() + "/in/" + sub);
    ASSERT_TRUE(QFile::copy(MediaFile("tagged.wma"), tmp.path() + "/in/" + sub + "/s.wma"));
  }
  TFileAdder adder = Adder();
  adder.AddFolder(tmp.path() + "/in");
  ASSERT_EQ(list.RowCount(), 3);
  output.cbOutDirMode = kOutDirModeCustom;
  output.cbOutDir = tmp.path() + "/out";
  output.chKeepFolderTree = true;
  ASSERT_TRUE(test::WriteFile(tmp.path() + "/out/y", "a file where the folder y should go"));
  Jobs(3);
  const TRunSummary s = Run();
  EXPECT_TRUE(s.bEarlyExit);
  ASSERT_EQ(view.warnings.size(), 1);
  EXPECT_TRUE(view.warnings[0].startsWith("Couldn't create directory")) << view.warnings[0].toStdString();
  ASSERT_EQ(view.jobs.size(), 1);
  EXPECT_EQ(view.jobs[0].Row, 0);
  EXPECT_EQ(Statuses(), (QStringList{"", "Ready", "Ready"}));
  EXPECT_GT(QFileInfo(tmp.path() + "/out/x/s.mp3").size(), 0);
  EXPECT_FALSE(QFileInfo::exists(tmp.path() + "/out/z"));
}

// Fewer rows than jobs; the whole run's progress reaches its end.
TEST_F(ParallelRun, FewerRowsThanJobs) {
  Add(Copy("mono.wma", "a.wma"));
  Add(Copy("tagged.wma", "b.wma"));
  Jobs(8);
  const TRunSummary s = Run();
  EXPECT_EQ(s.ErrorCount, 0);
  EXPECT_EQ(Statuses(), (QStringList{"", ""}));
  EXPECT_EQ(view.parallelJobs, 2);  // no empty job lines
  EXPECT_EQ(view.mostRunning, 2);
  // While jobs run the status line shows the run, never one finished job's "OK" in green; at
  // the end it shows the last job's status, as a one-job run does.
  ASSERT_FALSE(view.statusLine.isEmpty());
  for (const QString& line : view.statusLine.mid(0, view.statusLine.size() - 1))
    EXPECT_FALSE(line.startsWith('|')) << line.toStdString();
  EXPECT_EQ(view.statusLine.last(), QStringLiteral("|%1").arg(ap.ColorOK));
  ASSERT_FALSE(view.progress.isEmpty());
  const TRunProgress& last = view.progress.last();
  EXPECT_EQ(last.TotalJobs, 2);
  EXPECT_EQ(last.FinishedJobs, 2);
  EXPECT_EQ(last.Percent, 100);
  EXPECT_EQ(last.EtaMs, 0);
  EXPECT_NEAR(last.TotalMs, 14000, 300);
}

}  // namespace

namespace {

// A shell script is the same whatever the number of jobs: one command after another.
TEST_F(ParallelRun, TheShellScriptIsTheSequentialOne) {
  Add(Copy("mono.wma", "x y.wma"));
  Add(Copy("tagged.wma", "b.wma"));
  Add(Copy("video.wmv", "b.wmv"));
  QList<QByteArray> scripts;
  for (const int jobs : {1, 3}) {
    Jobs(jobs);
    const QString script = tmp.path() + QStringLiteral("/convert%1.sh").arg(jobs);
    ASSERT_TRUE(Run(true, script).bScriptSaved);
    scripts << test::ReadFile(script);
  }
  EXPECT_EQ(scripts[1], scripts[0]);
  EXPECT_EQ(scripts[0].count("\"$ffmpeg\""), 3);
  EXPECT_EQ(view.parallelJobs, 0);  // nothing converts
  EXPECT_EQ(test::FilesIn(tmp.path() + "/in"), (QStringList{"b.wma", "b.wmv", "x y.wma"}));
}

}  // namespace
