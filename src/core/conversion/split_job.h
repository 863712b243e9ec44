#pragma once
// One job whose range is encoded by several FFmpeg processes at once (the segments of a
// TSplitPlan) and joined into the job's temporary output. The segments write hidden files
// beside the output; they are gone again however the job ends.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "conversion/split_plan.h"

namespace sonarvo {

class TConsoleGroup;
class TFlacLiveJoin;

class TSplitJob {
 public:
  enum TOutcome {
    soJoined,    // the output holds every segment
    soFailed,    // a segment failed (ExitCode, Console) or the join did (Reason)
    soFallBack,  // a segment came out shorter than planned, or MP3 segments found no seam: the job
                 // runs as one process
  };

  explicit TSplitJob(TSplitPlan plan);
  TSplitJob(const TSplitJob&) = delete;
  TSplitJob& operator=(const TSplitJob&) = delete;
  ~TSplitJob();

  // Reserves a hidden file per segment beside output and starts every segment in group, with
  // extraArgs[k] (further outputs) after segment k's own; each line of a segment calls onLine.
  // False with reason when no file could be reserved; raises EOSError when FFmpeg cannot be
  // started (the files removed, the segments started so far killed).
  bool Start(TConsoleGroup& group, const QString& ffmpeg, const QString& output, std::function<void()> onLine,
             QString& reason, const QList<QStringList>& extraArgs = {});
  const TSplitPlan& Plan() const { return FPlan; }
  // Where segment k's own share of the range (what the join keeps of it) lies in the samples its
  // filters put out: from From to Until (-1: to their end), counted from the first. A segment
  // matched at its seams begins wherever its seek landed, within Margin / 2 samples of its
  // EncodeStart: From and Until are then Margin / 2 inside its share, which lies within Margin
  // samples around them.
  struct TShare {
    int64_t From = 0;
    int64_t Until = -1;
    int64_t Margin = 0;
  };
  static TShare OwnShare(const TSplitPlan& plan, int k);
  // After Finish joined the segments: the range's sample that each one's first sample is.
  QList<int64_t> Starts() const;
  // The group reported a child's end: true when it was a segment of this job.
  bool OnExit(int id, uint32_t exitCode);
  bool Owns(int id) const;
  // Every segment has ended.
  bool Done() const;
  QList<int> Ids() const;
  int Count() const { return static_cast<int>(FSegments.size()); }
  // Media converted so far by all segments, in ms.
  int64_t DoneMs() const;
  // After Done: the join into output (an existing, reserved file), or why there is none.
  TOutcome Finish(const QString& output, QString& reason);
  // The first failed segment's exit code and lines (with its file name shown as output's).
  uint32_t ExitCode() const { return FExitCode; }
  QStringList& Console() { return FConsole; }
  void RemoveFiles();

 private:
  struct TSegment {
    int Id = 0;
    bool bEnded = false;
    uint32_t ExitCode = 0;
    QString File, Raw;
    QStringList Lines;
    int64_t DoneMs = 0;
  };
  TSplitPlan FPlan;
  QList<TSegment> FSegments;
  // FLAC: the join, made while the segments run, into FJoinFile.
  std::unique_ptr<TFlacLiveJoin> FJoin;
  QString FJoinFile;
  uint32_t FExitCode = 0;
  QStringList FConsole;
  QList<int64_t> FStarts;  // of segments matched at their seams
};

}  // namespace sonarvo
