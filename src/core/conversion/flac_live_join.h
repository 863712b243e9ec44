#pragma once
// Joining the FLAC segments of a split job while FFmpeg still writes them: a thread follows
// each segment's file and raw PCM copy as they grow, writes the frames the output keeps and
// hashes the samples it holds, and passes to the next segment as soon as the one before has
// ended. So the join after the last segment is only that segment's last frames and the
// STREAMINFO, and no segment's frames or samples are read twice.
#include <QList>
#include <QString>
#include <atomic>
#include <memory>
#include <thread>

namespace sonarvo {

struct TLivePart {
  QString File, Raw;   // the segment's FLAC and its samples as raw PCM
  int64_t Cut = 0;     // the range's sample from which the output takes this segment (the first: 0)
  int64_t Start = -1;  // the range's sample that its first sample is; -1: where its seek landed,
                       // found by matching its samples against the segment before's
  int64_t Asked = 0;   // where its seek was asked to land (Start -1)
};

class TFlacLiveJoin {
 public:
  enum TResult {
    ljJoined,   // output holds the whole stream
    ljNoMatch,  // no certain seam (silence or a repeating signal at a cut): one process should do it
    ljFailed,   // a segment that cannot be read, or the output that cannot be written (why says)
  };
  // Starts following the segments; the output (created) gets the joined stream. plannedSamples
  // sizes the seek table.
  TFlacLiveJoin(QList<TLivePart> parts, QString output, int64_t plannedSamples);
  TFlacLiveJoin(const TFlacLiveJoin&) = delete;
  TFlacLiveJoin& operator=(const TFlacLiveJoin&) = delete;
  // Stops following (the output is left as it is).
  ~TFlacLiveJoin();
  // Segment k's process has ended: its files are complete.
  void Ended(int k);
  // Waits until every segment has ended and the join is done.
  TResult Result(QString* why);
  // After ljJoined: the range's sample that each segment's first sample is.
  QList<int64_t> Starts() const { return FStarts; }

 private:
  void Run();
  const QList<TLivePart> FParts;
  const QString FOutput;
  const int64_t FPlanned;
  std::unique_ptr<std::atomic<bool>[]> FEnded;
  std::atomic<bool> FStop{false};
  TResult FResult = ljFailed;
  QString FWhy;
  QList<int64_t> FStarts;
  std::thread FThread;
};

}  // namespace sonarvo
