#include "conversion/split_job.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "conversion/console_group.h"
#include "conversion/ffmpeg_output.h"
#include "conversion/flac_live_join.h"
#include "conversion/output_files.h"
#include "conversion/segment_join.h"

namespace sonarvo {

namespace {

// A last segment this much shorter than the analysed duration says that the duration was wrong
// (or the decode ended early): the plan no longer matches the file.
int64_t ShortfallAllowed(int64_t samples, int rate) { return rate + samples / 100; }

}  // namespace

TSplitJob::TShare TSplitJob::OwnShare(const TSplitPlan& plan, int k) {
  TShare w;
  const TSplitSegment& s = plan.Segments.value(k);
  const int64_t slack = plan.bMatchSeams && k > 0 ? SPLIT_SEEK_SLACK : 0;
  w.From = s.StartSample - s.EncodeStart + slack;
  w.Until = s.EndSample >= 0 ? s.EndSample - s.EncodeStart - slack : -1;
  w.Margin = 2 * slack;
  return w;
}

QList<int64_t> TSplitJob::Starts() const {
  if (!FStarts.isEmpty()) return FStarts;
  QList<int64_t> starts;
  for (const TSplitSegment& s : FPlan.Segments) starts << s.EncodeStart;
  return starts;
}

bool TSplitJob::Start(TConsoleGroup& group, const QString& ffmpeg, const QString& output,
                      std::function<void()> onLine, QString& reason, const QList<QStringList>& extraArgs) {
  const QFileInfo fi(output);
  const QString base = fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName();
  // Fixed size from here on: the group writes into each segment's lines.
  FSegments.resize(FPlan.Segments.size());
  for (qsizetype k = 0; k < FSegments.size(); ++k) {
    TSegment& s = FSegments[k];
    s.File = ReserveTempOutput(base + QStringLiteral(".seg%1.").arg(k + 1) + fi.suffix(), &reason);
    if (s.File.isEmpty()) break;
    if (FPlan.bRawCopy) {
      s.Raw = ReserveTempOutput(base + QStringLiteral(".seg%1.pcm").arg(k + 1), &reason);
      if (s.Raw.isEmpty()) break;
      // The join reads the first segment's samples as they come (the others wait for their
      // turn in files): a pipe in the reserved name keeps them off the disk. Without one, a file.
      const QByteArray name = QFile::encodeName(s.Raw);
      if (k == 0 && FPlan.Kind == skFLAC && ::unlink(name.constData()) == 0 && ::mkfifo(name.constData(), 0600) != 0)
        s.Raw = ReserveTempOutput(base + QStringLiteral(".seg%1.pcm").arg(k + 1), &reason);
    }
  }
  if (!reason.isEmpty()) {
    RemoveFiles();
    return false;
  }
  if (FPlan.Kind == skFLAC) {
    FJoinFile = ReserveTempOutput(base + QStringLiteral(".join.") + fi.suffix(), &reason);
    if (FJoinFile.isEmpty()) {
      RemoveFiles();
      return false;
    }
    QList<TLivePart> parts;
    for (qsizetype k = 0; k < FSegments.size(); ++k) {
      const TSplitSegment& p = FPlan.Segments[k];
      const bool bMatched = FPlan.bMatchSeams && k > 0;
      parts.append(TLivePart{FSegments[k].File, FSegments[k].Raw, p.StartSample, bMatched ? -1 : p.EncodeStart,
                             p.EncodeStart});
    }
    FJoin = std::make_unique<TFlacLiveJoin>(parts, FJoinFile, FPlan.PlannedSamples);
  }
  try {
    for (qsizetype k = 0; k < FSegments.size(); ++k) {
      TSegment& s = FSegments[k];
      TSegment* sp = &s;
      s.Id = group.Start(ffmpeg, SegmentArgs(FPlan, static_cast<int>(k), s.File, s.Raw) + extraArgs.value(k), &s.Lines,
                         [sp, onLine](const QString&) {
                           const TFFmpegProgress p = ParseFFmpegProgress(sp->Lines, 0);
                           if (!p.bFrozen && p.ElapsedSec > 0) sp->DoneMs = p.ElapsedSec * 1000;
                           if (onLine) onLine();
                         });
    }
  } catch (...) {
    for (const TSegment& s : FSegments)
      if (s.Id > 0 && group.IsRunning(s.Id)) group.Kill(s.Id);
    while (true) {
      bool bAny = false;
      for (const TSegment& s : FSegments) bAny = bAny || (s.Id > 0 && group.IsRunning(s.Id));
      if (!bAny) break;
      group.Wait(50);
    }
    RemoveFiles();
    throw;
  }
  return true;
}

bool TSplitJob::Owns(int id) const {
  for (const TSegment& s : FSegments)
    if (s.Id == id && id > 0) return true;
  return false;
}

TSplitJob::TSplitJob(TSplitPlan plan) : FPlan(std::move(plan)) {}

TSplitJob::~TSplitJob() { RemoveFiles(); }

bool TSplitJob::OnExit(int id, uint32_t exitCode) {
  for (qsizetype k = 0; k < FSegments.size(); ++k) {
    TSegment& s = FSegments[k];
    if (s.Id != id || id <= 0) continue;
    s.bEnded = true;
    s.ExitCode = exitCode;
    if (FJoin) FJoin->Ended(static_cast<int>(k));
    return true;
  }
  return false;
}

bool TSplitJob::Done() const {
  for (const TSegment& s : FSegments)
    if (!s.bEnded) return false;
  return !FSegments.isEmpty();
}

QList<int> TSplitJob::Ids() const {
  QList<int> ids;
  for (const TSegment& s : FSegments)
    if (s.Id > 0 && !s.bEnded) ids << s.Id;
  return ids;
}

int64_t TSplitJob::DoneMs() const {
  int64_t ms = 0;
  for (const TSegment& s : FSegments) ms += s.DoneMs;
  return ms;
}

TSplitJob::TOutcome TSplitJob::Finish(const QString& output, QString& reason) {
  // The first segment that failed speaks for the job, with the output's name in its lines.
  for (TSegment& s : FSegments) {
    if (s.ExitCode == 0 && !OutputWriteFailed(s.Lines)) continue;
    FExitCode = s.ExitCode;
    FConsole = s.Lines;
    for (QString& line : FConsole) {
      line.replace(s.File, output);
      if (!s.Raw.isEmpty()) line.replace(s.Raw, output);
    }
    return soFailed;
  }
  FConsole = FSegments.isEmpty() ? QStringList() : FSegments.last().Lines;
  for (QString& line : FConsole) line.replace(FSegments.last().File, output);
  for (qsizetype k = 0; k < FSegments.size(); ++k) {
    const TSplitSegment& plan = FPlan.Segments[k];
    const QString& file = FSegments[k].File;
    const int64_t got = FPlan.Kind == skFLAC  ? FlacSampleCount(file)
                        : FPlan.Kind == skMP3 ? Mp3SampleCount(file)
                                              : WavSampleCount(file);
    if (plan.EncodeEnd >= 0) {
      const int64_t want = plan.EncodeEnd - plan.EncodeStart;
      // FFmpeg's LAME tag counts the padding after a last, part-filled input frame a few samples
      // off (a one-process file of that length carries the same count): within a frame.
      const int64_t mp3Frame = Mp3FrameSamples(FPlan.SampleRate);
      const bool bPartFrame = FPlan.Kind == skMP3 && want % mp3Frame != 0;
      if (bPartFrame ? std::abs(got - want) >= mp3Frame : got != want) return soFallBack;
    } else {
      const int64_t planned = FPlan.PlannedSamples - plan.EncodeStart;
      if (got < 0 || got < planned - ShortfallAllowed(planned, FPlan.SampleRate)) return soFallBack;
    }
  }
  QStringList files, raws;
  for (const TSegment& s : FSegments) {
    files << s.File;
    raws << s.Raw;
  }
  if (FPlan.Kind == skMP3) {
    QList<TMp3Part> parts;
    for (qsizetype k = 0; k < FSegments.size(); ++k) {
      const TSplitSegment& plan = FPlan.Segments[k];
      TMp3Part p;
      p.File = FSegments[k].File;
      const int64_t mp3Frame = Mp3FrameSamples(FPlan.SampleRate);
      p.FirstFrame = plan.EncodeStart / mp3Frame;
      p.SeamFrom = plan.StartSample / mp3Frame - MP3_SEAM_BEFORE;
      p.SeamTo = plan.StartSample / mp3Frame + MP3_SEAM_AFTER;
      parts << p;
    }
    const TMp3JoinResult r = JoinMp3Segments(parts, output, &reason);
    RemoveFiles();
    if (r == mjNoSeam) reason.clear();
    return r == mjJoined ? soJoined : r == mjNoSeam ? soFallBack : soFailed;
  }
  if (FJoin) {
    QString why;
    const TFlacLiveJoin::TResult r = FJoin->Result(&why);
    if (r == TFlacLiveJoin::ljJoined) FStarts = FJoin->Starts();
    // The join's file takes the place of the reserved output.
    const bool bMoved = r == TFlacLiveJoin::ljJoined &&
                        std::rename(QFile::encodeName(FJoinFile).constData(), QFile::encodeName(output).constData()) == 0;
    if (r == TFlacLiveJoin::ljJoined && !bMoved) why = QString::fromLocal8Bit(std::strerror(errno));
    RemoveFiles();
    // No certain match (silence or a repeating signal at a cut): one process does it.
    if (r == TFlacLiveJoin::ljNoMatch) return soFallBack;
    if (!bMoved) reason = why;
    return bMoved ? soJoined : soFailed;
  }
  if (FPlan.bMatchSeams) {
    // Where each later segment's seek landed, from its samples: the output passes to it at its cut.
    QList<TJoinPart> parts;
    for (qsizetype k = 0; k < FSegments.size(); ++k) {
      const TSegment& s = FSegments[k];
      const auto pcm = [&](const TSegment& seg) {
        return FPlan.Kind == skFLAC ? FlacRawPcm(seg.File, seg.Raw) : WavPcm(seg.File);
      };
      int64_t start = 0;
      if (k > 0) {
        QString why;
        start = FindSegmentStart(pcm(FSegments[k - 1]), parts.last().Start, pcm(s), FPlan.Segments[k].EncodeStart, &why);
        // No certain match (silence or a repeating signal at the cut): one process does it.
        if (start < 0) return soFallBack;
      }
      parts.append(TJoinPart{s.File, s.Raw, start, FPlan.Segments[k].StartSample});
    }
    for (const TJoinPart& p : parts) FStarts << p.Start;
    const bool ok = FPlan.Kind == skFLAC ? JoinFlacSegments(parts, output, &reason)
                                         : JoinWavSegments(parts, output, &reason);
    RemoveFiles();
    return ok ? soJoined : soFailed;
  }
  const bool ok = JoinWavSegments(files, output, &reason);
  RemoveFiles();
  return ok ? soJoined : soFailed;
}

void TSplitJob::RemoveFiles() {
  FJoin.reset();  // it reads the segments' files
  if (!FJoinFile.isEmpty()) QFile::remove(FJoinFile);
  FJoinFile.clear();
  for (TSegment& s : FSegments) {
    if (!s.File.isEmpty()) QFile::remove(s.File);
    if (!s.Raw.isEmpty()) QFile::remove(s.Raw);
    s.File.clear();
    s.Raw.clear();
  }
}

}  // namespace sonarvo
