/*
 * Drives the loudness side of a conversion run. Start decides from the controls and format whether
 * the run tags, normalises, or both. In normalising runs, PrepareRows records the checked rows and
 * their album keys. GainFor then measures a row, or its whole album, with decode-only FFmpeg
 * children before deciding its gain, and starts the next row's measurement ahead. In tagging runs,
 * StartTap or StartSegmentTap adds a raw output that feeds a meter, TrackDone writes the track
 * values into the temporary output, Committed records its final name, and FinishAlbums pools the
 * committed tracks' meters per album. Start must come first.
 */
#include "conversion/loudness_run.h"

#include <QFileInfo>
#include <cmath>
#include <limits>
#include <vector>

#include "conversion/console_group.h"
#include "conversion/console_runner.h"
#include "conversion/encoding_params.h"
#include "conversion/loudness_tags.h"
#include "conversion/metadata_tags.h"
#include "filelist/file_list_model.h"
#include "media/banner_parser.h"
#include "platform/paths.h"
#include "ui/message_text.h"

namespace sonarvo {

namespace {

// NaN marks "no gain": GainFor returns it for rows without one, Decide stores it for unmeasured or
// silent rows, and StartMeasure hands it to GetEncodingParams so the measuring pass is built
// without a gain.
constexpr double kNoGain = std::numeric_limits<double>::quiet_NaN();

// Normalising needs the true peak for its ceiling. Tags carry the sample peak, as ReplayGain
// allows: the true peak's oversampling would cost the conversion more than the tagging may.
constexpr unsigned kNormaliseMeasure = lmeIntegrated | lmeTruePeak;
constexpr unsigned kTagMeasure = lmeIntegrated | lmeSamplePeak;

// Two decimals for notes, e.g. -3.456 gives "-3.46".
QString GainText(double db) { return QString::number(db, 'f', 2); }

}  // namespace

// Resets the per-run state; the format is kept by pointer, so f must outlive the run. Tagging
// needs the controls to ask for it, the format to carry ReplayGain fields and a non-batch run, so
// FTags is always false in batch mode.
void TLoudnessRun::Start(const TLoudnessControls& lc, const TOutputFormat& f, bool bBatchMode) {
  FControls = lc;
  FFormat = &f;
  FTracks.clear();
  FGains.clear();
  FTags = lc.bTags() && CanTagReplayGain(f) && !bBatchMode;
  // A copied stream passes no filter: it cannot be normalised.
  FNormalise = lc.Mode() == lmNormalise && f.Id != ofExtract;
}

// Works from the controls and format alone, not from FTags, so in batch mode (where FTags is
// false) it still lists what tagging would have written; album names are added only in album-tag
// mode.
QStringList TLoudnessRun::UnwrittenTagNames() const {
  if (!FFormat || !FControls.bTags()) return {};
  return ReplayGainTagNames(*FFormat, FControls.Mode() == lmAlbumTags);
}

// Example: "/m/a/x.flac" with Album "Blue" gives "/m/a\nBlue", so same-named albums in different
// folders stay apart. The "chapters\n" and "file\n" prefixes key the album by the file itself, for
// a chapter file's rows or an untagged file.
QString TLoudnessRun::AlbumKey(const QString& input, bool bChapter) {
  if (bChapter) return QStringLiteral("chapters\n") + input;
  TTagRec rec;
  ReadTags(input, rec);
  const QString album = rec.Album.trimmed();
  // A file without an Album tag is an album of its own.
  if (album.isEmpty()) return QStringLiteral("file\n") + input;
  return QFileInfo(input).absolutePath() + QStringLiteral("\n") + album;
}

// Only clears its state unless normalising. It copies the encoding inputs into a shared pointer
// but keeps the list by pointer, so the list must outlive the measurements. Only checked rows get
// a TMeasure and a place in FRows, in list order; in album mode each is also filed under its album
// key.
void TLoudnessRun::PrepareRows(const TFileListModel& list, const TEncodingInputs& enc, const QString& ffmpeg,
                               std::function<void()> idle, std::function<bool()> stop) {
  FRows.clear();
  FMeasures.clear();
  FAlbumRows.clear();
  FNotes.clear();
  if (!FNormalise) return;
  FList = &list;
  FEnc = std::make_shared<TEncodingInputs>(enc);
  FFFmpeg = ffmpeg;
  FIdle = std::move(idle);
  FStop = std::move(stop);
  FGroup = std::make_shared<TConsoleGroup>();
  for (int row = 0; row < list.RowCount(); ++row) {
    if (!list.IsChecked(row)) continue;
    TMeasure m;
    m.Input = CleanPathSlashes(list.GetNgFullFileName(row));
    if (FControls.bAlbum()) {
      m.Album = AlbumKey(m.Input, list.IsChapterRow(row));
      FAlbumRows[m.Album] << row;
    }
    FMeasures.insert(row, m);
    FRows << row;
  }
}

// Measures at most once per row. bDone starts true so that a row whose tap cannot open, or whose
// FFmpeg fails to start, counts as finished without a meter. Only a successful launch sets it
// false, and Measure then waits for that child.
void TLoudnessRun::StartMeasure(int row) {
  TMeasure& m = FMeasures[row];
  if (m.bStarted) return;
  m.bStarted = true;
  m.bDone = true;  // until a measurement is running
  TVideoFileInfo info;
  GetVideoFileInfo(m.Input, FFFmpeg, info, false);
  TEncodingParams ep;
  ep.fIn = m.Input;
  TEncodingInputs in = *FEnc;
  in.FileInfo = &info;
  in.LoudnessGainDb = kNoGain;
  GetEncodingParams(ep, in, false, row);
  // The tap measures integrated loudness and true peak, which the normalising ceiling needs, at
  // the row's own channels, rate and layout.
  m.Tap = std::make_shared<TLoudnessTap>(ep.MeasureChannels, ep.MeasureRate, ep.MeasureLayout, kNormaliseMeasure);
  if (!m.Tap->IsOk()) return;
  // The decode-only command: quiet, overwriting, the row's input arguments, then a raw output to
  // the tap's path carrying the row's measure arguments.
  const QStringList args = QStringList{QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"),
                                       QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")} +
                           ep.ArgsMeasureInput +
                           LoudnessOutputArgs(ep.ArgsMeasure, ep.MeasureChannels, ep.MeasureRate, m.Tap->Path());
  try {
    m.ChildId = FGroup->Start(FFFmpeg, args, nullptr);
    m.bDone = false;
  } catch (const EOSError&) {
    m.ChildId = 0;  // not measured: the job converts without a gain and says so
  }
}

// Loops until none of the given rows is pending, topping up running children to kAtOnce across all
// measurements, not only these rows. Each pass waits up to 50 ms for exits. A child's tap is
// always finished, but its meter is kept only when FFmpeg exited with code 0.
void TLoudnessRun::Measure(const QList<int>& rows) {
  constexpr int kAtOnce = 2;
  const auto pending = [&] {
    for (const int r : rows)
      if (!FMeasures[r].bDone) return true;
    return false;
  };
  while (pending()) {
    int running = 0;
    for (auto it = FMeasures.begin(); it != FMeasures.end(); ++it)
      if (it->bStarted && !it->bDone) ++running;
    for (const int r : rows)
      if (running < kAtOnce && !FMeasures[r].bStarted) {
        StartMeasure(r);
        if (!FMeasures[r].bDone) ++running;
      }
    // On stop, running children are killed and never-started rows are marked started and done, so
    // pending() ends once the killed children's exits arrive.
    if (FStop && FStop()) {
      for (auto it = FMeasures.begin(); it != FMeasures.end(); ++it) {
        if (it->bStarted && !it->bDone) FGroup->Kill(it->ChildId);
        if (!it->bStarted) it->bStarted = it->bDone = true;
      }
    }
    for (const TConsoleGroup::TExit& e : FGroup->Wait(50)) {
      for (auto it = FMeasures.begin(); it != FMeasures.end(); ++it) {
        if (it->ChildId != e.Id || it->bDone) continue;
        std::unique_ptr<TLoudnessMeter> meter = it->Tap->Finish();
        if (e.ExitCode == 0) it->Meter = std::move(meter);
        it->Tap.reset();
        it->bDone = true;
      }
    }
    if (FIdle) FIdle();
  }
}

// In album mode every row gets the same loudness, computed from all the rows' meters together, so
// one gain serves the album. Rows without a meter still get the not-measured note and no gain. A
// peak-limited gain adds a note quoting the gain applied.
void TLoudnessRun::Decide(const QList<int>& rows) {
  const double target = FControls.TargetLufs();
  const double ceiling = FControls.spedTruePeak;
  TLoudness album;
  if (FControls.bAlbum()) {
    std::vector<const TLoudnessMeter*> meters;
    for (const int r : rows) meters.push_back(FMeasures[r].Meter.get());
    album = AlbumLoudness(meters);
  }
  for (const int r : rows) {
    const TMeasure& m = FMeasures[r];
    TNotes& notes = FNotes[r];
    if (!m.Meter) {
      notes.append({FormatMessageText(Texts.NotMeasured, m.Input), false});
      FGains.insert(r, kNoGain);
      continue;
    }
    const TLoudness l = FControls.bAlbum() ? album : m.Meter->Result();
    if (!l.bValid) {
      notes.append({FormatMessageText(Texts.NoLoudness, m.Input), false});
      FGains.insert(r, kNoGain);
      continue;
    }
    const TNormaliseGain g = NormaliseGain(l, target, ceiling);
    FGains.insert(r, g.GainDb);
    if (g.bPeakLimited) notes.append({FormatMessageText(Texts.PeakLimited, m.Input, GainText(g.GainDb)), false});
  }
}

// Measures and decides lazily: the first row of an album asked for triggers the whole album, and
// later rows find their gain already in FGains. A stop during measuring returns NaN without
// deciding.
double TLoudnessRun::GainFor(int row, TNotes& notes) {
  if (!FNormalise || !FMeasures.contains(row)) return kNoGain;
  if (!FGains.contains(row)) {
    const QList<int> rows = FControls.bAlbum() ? FAlbumRows.value(FMeasures[row].Album) : QList<int>{row};
    Measure(rows);
    if (FStop && FStop()) return kNoGain;
    Decide(rows);
    // The meters are no longer needed once the gains are decided.
    for (const int r : rows) FMeasures[r].Meter.reset();
  }
  // The next row is measured while this one converts.
  const qsizetype at = FRows.indexOf(row);
  // at is -1 for a row outside FRows, so i starts at 0 and the i >= 1 test skips the look-ahead.
  // Otherwise only the first not-yet-started later row is started, e.g. with FRows 1, 4, 7, asking
  // for 4 starts 7.
  for (qsizetype i = at + 1; i >= 1 && i < FRows.size(); ++i)
    if (!FMeasures[FRows[i]].bStarted) {
      StartMeasure(FRows[i]);
      break;
    }
  // take removes the row's notes, so asking again for the same row adds none.
  notes += FNotes.take(row);
  return FGains.value(row, kNoGain);
}

// When not tagging, or when the tap cannot open, extraArgs stays empty so the job runs unchanged.
std::shared_ptr<TLoudnessTap> TLoudnessRun::StartTap(const TEncodingParams& ep, QStringList& extraArgs) const {
  extraArgs.clear();
  if (!FTags) return nullptr;
  auto tap = std::make_shared<TLoudnessTap>(ep.MeasureChannels, ep.MeasureRate, ep.MeasureLayout, kTagMeasure);
  if (!tap->IsOk()) return nullptr;
  // A second output of the conversion: the exact part of the start seek is an output option,
  // which FFmpeg applies to the output it stands before only, so the tap needs its own.
  extraArgs = LoudnessOutputArgs(ep.ArgsMeasureSeek + ep.ArgsMeasure, ep.MeasureChannels, ep.MeasureRate, tap->Path());
  return tap;
}

// sampleRate replaces the job's measure rate, and only the -map pairs of the job's measure
// arguments are kept. For example, "-map 0:a:1 -af volume=2" keeps "-map 0:a:1", and the filters
// come from filters instead.
std::shared_ptr<TLoudnessTap> TLoudnessRun::StartSegmentTap(const TEncodingParams& ep, const QString& filters,
                                                            int sampleRate, QStringList& extraArgs) const {
  extraArgs.clear();
  if (!FTags) return nullptr;
  auto tap = std::make_shared<TLoudnessTap>(ep.MeasureChannels, sampleRate, ep.MeasureLayout, kTagMeasure);
  if (!tap->IsOk()) return nullptr;
  // The stream the job maps, and nothing else of the job's shape: its filters are in filters,
  // and the segment's trim ends the range.
  QStringList shape;
  // i + 1 < size keeps the value after "-map" in range.
  for (qsizetype i = 0; i + 1 < ep.ArgsMeasure.size(); ++i)
    if (ep.ArgsMeasure[i] == QLatin1String("-map")) shape << ep.ArgsMeasure[i] << ep.ArgsMeasure[i + 1];
  if (!filters.isEmpty()) shape << QStringLiteral("-af") << filters;
  extraArgs = LoudnessOutputArgs(shape, ep.MeasureChannels, sampleRate, tap->Path());
  return tap;
}

// Settles every tap. If any tap is null, or its meter is missing or got no frames, all meters are
// dropped and the finished temporary file is measured in one decode pass instead. A single meter's
// result, or the pooled segments', gives the track values. Only in album-tag mode is the track
// kept for FinishAlbums, even when its loudness was invalid.
void TLoudnessRun::TrackDone(int row, const QString& input, bool bChapter,
                             const QList<std::shared_ptr<TLoudnessTap>>& taps, const TEncodingParams& ep,
                             const QString& temp, const QString& ffmpeg, TNotes& notes) {
  if (!FTags || taps.isEmpty() || !FFormat) return;
  std::vector<std::shared_ptr<TLoudnessMeter>> meters;
  bool bFed = true;
  for (const std::shared_ptr<TLoudnessTap>& tap : taps) {
    std::shared_ptr<TLoudnessMeter> m = tap ? tap->Finish() : nullptr;
    // A meter that got nothing was not fed by the FFmpeg that encoded its samples.
    bFed = bFed && m && m->Frames() > 0;
    meters.push_back(std::move(m));
  }
  if (!bFed) {
    uint32_t rc = 0;
    meters = {MeasureLoudness(ffmpeg, {QStringLiteral("-i"), temp}, {}, ep.MeasureChannels, ep.MeasureRate,
                              ep.MeasureLayout, &rc, kTagMeasure)};
    // A failed fallback leaves no meter, which leads to the not-measured note.
    if (!meters.front()) meters.clear();
  }
  if (meters.empty()) {
    notes.append({FormatMessageText(Texts.NotMeasured, input), false});
    return;
  }
  std::vector<const TLoudnessMeter*> parts;
  for (const auto& m : meters) parts.push_back(m.get());
  // One meter's own result, or the segments' blocks together.
  const TLoudness l = parts.size() == 1 ? parts.front()->Result() : AlbumLoudness(parts);
  if (!l.bValid) {
    notes.append({FormatMessageText(Texts.NoLoudness, input), false});
  } else {
    TReplayGainValues v;
    v.bTrack = true;
    v.TrackLufs = l.Integrated;
    v.TrackPeak = l.TruePeak;
    if (!WriteReplayGainTags(temp, *FFormat, v)) notes.append({FormatMessageText(Texts.TagsNotWritten, input), false});
  }
  if (FControls.Mode() != lmAlbumTags) return;
  TTrack t;
  t.Input = input;
  t.Album = AlbumKey(input, bChapter);
  t.Meters = std::move(meters);
  FTracks.insert(row, t);
}

// Rows that TrackDone did not keep have no entry and are ignored.
void TLoudnessRun::Committed(int row, const QString& output) {
  const auto it = FTracks.find(row);
  if (it != FTracks.end()) it->Output = output;
}

// Writes album values only (bTrack stays false), so the track fields TrackDone wrote stay in
// place. The values go into the committed outputs of each album, and a silent album gets one note
// naming one of its tracks.
void TLoudnessRun::FinishAlbums(TNotes& notes) {
  // A measurement started ahead of a row that was never converted (an abort) ends here.
  FGroup.reset();
  FMeasures.clear();
  if (!FTags || FControls.Mode() != lmAlbumTags || !FFormat) return;
  QHash<QString, std::vector<int>> albums;
  // Only outputs that were written belong to the album: a failed file leaves it.
  for (auto it = FTracks.begin(); it != FTracks.end(); ++it)
    if (!it->Output.isEmpty()) albums[it->Album].push_back(it.key());
  for (auto it = albums.begin(); it != albums.end(); ++it) {
    std::vector<const TLoudnessMeter*> meters;
    for (const int row : it.value())
      for (const auto& m : FTracks[row].Meters) meters.push_back(m.get());
    const TLoudness l = AlbumLoudness(meters);
    if (!l.bValid) {
      notes.append({FormatMessageText(Texts.AlbumNoLoudness, FTracks[it.value().front()].Input), false});
      continue;
    }
    TReplayGainValues v;
    v.bAlbum = true;
    v.AlbumLufs = l.Integrated;
    v.AlbumPeak = l.TruePeak;
    for (const int row : it.value())
      if (!WriteReplayGainTags(FTracks[row].Output, *FFormat, v))
        notes.append({FormatMessageText(Texts.TagsNotWritten, FTracks[row].Input), false});
  }
  // Cleared so the meters are released and a later run starts empty.
  FTracks.clear();
}

}  // namespace sonarvo
