#pragma once
// What a conversion run does for the loudness setting. Tagging: each job's FFmpeg also hands
// the audio it encodes to a meter (an extra raw output), the track's values go into the output
// before it is moved to its name, and after the last job each album's values go into all of
// its outputs. Normalising: a decode-only pass measures the rows before they are encoded, and
// each job gets one gain (one per album when asked), lowered to keep the true peak under the
// ceiling; the next row is measured while the current one converts. An album is the checked rows sharing the Album tag and the source folder; the
// chapter rows of one file are one album.
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "config/loudness_controls.h"
#include "config/output_formats.h"
#include "media/loudness.h"

namespace sonarvo {

class TConsoleGroup;
class TFileListModel;
struct TEncodingInputs;
struct TEncodingParams;

struct TLoudnessTexts {
  QString NoLoudness = QStringLiteral(
      "\"%s\" is silent or shorter than 400 ms: it has no loudness, so no gain was tagged or applied.");
  QString PeakLimited = QStringLiteral(
      "\"%s\" could not reach the target loudness because of its peaks: a gain of %s dB was applied.");
  QString TagsNotWritten = QStringLiteral("The ReplayGain tags of \"%s\" could not be written.");
  QString NotMeasured = QStringLiteral("The loudness of \"%s\" could not be measured: it got no loudness gain.");
  QString AlbumNoLoudness = QStringLiteral("The album of \"%s\" is silent: it has no album gain.");
};

class TLoudnessRun {
 public:
  // Error-log notes (never errors: the jobs themselves succeed).
  using TNotes = QList<QPair<QString, bool>>;

  TLoudnessTexts Texts;

  // At the start of a run: what the setting asks of this format. A shell script measures for
  // normalising (its commands carry the gains) but cannot tag.
  void Start(const TLoudnessControls& lc, const TOutputFormat& f, bool bBatchMode);
  bool Tags() const { return FTags; }
  bool Normalises() const { return FNormalise; }
  // The tag names a shell script of this setting leaves unwritten; empty when none.
  QStringList UnwrittenTagNames() const;

  // The album a row belongs to.
  static QString AlbumKey(const QString& input, bool bChapter);

  // Normalising: the checked rows of the run and their albums. Each row is measured as it will
  // be encoded (its time range, track, channels and volume) by a decode-only FFmpeg of its own;
  // idle is called while a measurement is waited for, and stop ends the wait.
  void PrepareRows(const TFileListModel& list, const TEncodingInputs& enc, const QString& ffmpeg,
                   std::function<void()> idle, std::function<bool()> stop);
  // The gain of a row's job in dB; NaN when it gets none. Waits for the row's measurement (all
  // of its album's in album mode), then starts the next row's to run beside the job; the row's
  // notes (no loudness, limited by its peaks, not measured) go to notes.
  double GainFor(int row, TNotes& notes);

  // Tagging: the meter fed by the job's FFmpeg, and the arguments of that extra output (to
  // follow the job's own output); null and no arguments when nothing is tagged.
  std::shared_ptr<TLoudnessTap> StartTap(const TEncodingParams& ep, QStringList& extraArgs) const;
  // The same for one segment of a job encoded by several processes: filters (the segment's own,
  // its trim and the job's filters) take the place of the job's filters and time range, and the
  // samples are metered at sampleRate, the source's (the segment's share is counted in them).
  std::shared_ptr<TLoudnessTap> StartSegmentTap(const TEncodingParams& ep, const QString& filters, int sampleRate,
                                                QStringList& extraArgs) const;
  // After the job's FFmpeg (or all of its segments) succeeded: its track values into the
  // temporary output, the meters kept for its album. A track measured in segments is the
  // loudness of all their meters together. A job whose FFmpeg did not feed its meters (or whose
  // segments' meters could not be settled: a null entry) has its output measured by ffmpeg
  // instead.
  void TrackDone(int row, const QString& input, bool bChapter, const QList<std::shared_ptr<TLoudnessTap>>& taps,
                 const TEncodingParams& ep, const QString& temp, const QString& ffmpeg, TNotes& notes);
  // The job's output now has its final name.
  void Committed(int row, const QString& output);
  // After the last job: the album values into each album's outputs.
  void FinishAlbums(TNotes& notes);

 private:
  struct TTrack {
    QString Input;
    QString Album;
    QString Output;  // empty until committed
    std::vector<std::shared_ptr<TLoudnessMeter>> Meters;  // one, or one per segment
  };
  TLoudnessControls FControls;
  const TOutputFormat* FFormat = nullptr;
  bool FTags = false;
  bool FNormalise = false;
  QHash<int, TTrack> FTracks;  // by row
  QHash<int, double> FGains;   // by row

  // Normalising's measurements, by row.
  struct TMeasure {
    QString Input;
    QString Album;
    std::shared_ptr<TLoudnessTap> Tap;
    int ChildId = 0;
    bool bStarted = false;
    bool bDone = false;
    std::shared_ptr<TLoudnessMeter> Meter;  // null when it could not be measured
  };
  void StartMeasure(int row);
  // Runs the rows' measurements, at most two at a time, until all have ended or stop says so.
  void Measure(const QList<int>& rows);
  void Decide(const QList<int>& rows);
  QList<int> FRows;  // the checked rows in run order
  QHash<int, TMeasure> FMeasures;
  QHash<QString, QList<int>> FAlbumRows;
  QHash<int, TNotes> FNotes;
  std::shared_ptr<TConsoleGroup> FGroup;
  const TFileListModel* FList = nullptr;
  std::shared_ptr<TEncodingInputs> FEnc;
  QString FFFmpeg;
  std::function<void()> FIdle;
  std::function<bool()> FStop;
};

}  // namespace sonarvo
