#pragma once
// What a conversion run keeps per job and per run while it goes on; shared by the sequential
// and the parallel run (conversion_run.cpp, parallel_run.cpp), not by anyone else.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "conversion/batch_script.h"
#include "conversion/conversion_run.h"
#include "conversion/encoding_params.h"
#include "conversion/output_naming.h"
#include "media/video_file_info.h"

namespace sonarvo {

class TSplitJob;

// One checked row from its analysis to its report.
struct TRunJob {
  enum TState { jsWaiting, jsAnalysing, jsAnalysed, jsConverting, jsFinishing, jsDone };

  int Row = -1;
  int JobNo = 0;     // counted from 1 over the checked rows
  int Index = 0;     // from 0 over the checked rows (the progress meter's job)
  QString Input;
  bool bChapter = false;
  TVideoFileInfo Info;
  TEncodingParams Params;
  QString Output;       // the name decided for it (absolute)
  QString PlannedName;  // before the if-exists rule numbered it
  QString Status;       // the naming's text on its if-exists paths, then the job's result
  int64_t DurationSec = 0;
  TFileTimes Times;
  bool bTimesRead = false;
  QString Temp;         // the temporary output FFmpeg writes
  TConversionRun::TLogEntries LogEntries;  // not yet in the log
  // The meters its FFmpeg feeds when tagging: one, or one per segment when split.
  QList<std::shared_ptr<TLoudnessTap>> Taps;
  std::shared_ptr<TSplitJob> Split;        // its segments, when idle processes encode it

  // A parallel run's own bookkeeping.
  TState State = jsWaiting;
  int ChildId = 0;
  QStringList Console;  // the child's lines (the sequential run uses ConsoleOutput)
  int Percent = 0;
  QString TimeText, SpeedText;
};

// What every job of a run reads.
struct TRunContext {
  QString ffmpeg;
  bool bInProcessAnalysis = false;  // ffmpeg is on our libraries: its analysis runs here
  TNamingInputs Naming;
  TEncodingInputs Enc;  // FileInfo is set per job
  TBatchScript Script;
};

// A job's time line: "00:00:32.65 / 00:03:10" (FFmpeg's time / the job's duration); empty
// while FFmpeg has given no time.
QString JobTimeText(const QString& time, int64_t durationSec);

// An input's access and modification times, and the same written to another file (a birth
// time cannot be set on Linux).
bool ReadFileTimes(const QString& path, TFileTimes& t);
void WriteFileTimes(const QString& path, const TFileTimes& t);

}  // namespace sonarvo
