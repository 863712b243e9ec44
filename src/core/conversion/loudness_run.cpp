#include "conversion/loudness_run.h"

#include <QFileInfo>
#include <cmath>
#include <limits>
#include <vector>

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

constexpr double kNoGain = std::numeric_limits<double>::quiet_NaN();

// Normalising needs the true peak for its ceiling. Tags carry the sample peak, as ReplayGain
// allows: the true peak's oversampling would cost the conversion more than the tagging may.
constexpr unsigned kNormaliseMeasure = lmeIntegrated | lmeTruePeak;
constexpr unsigned kTagMeasure = lmeIntegrated | lmeSamplePeak;

QString GainText(double db) { return QString::number(db, 'f', 2); }

}  // namespace

void TLoudnessRun::Start(const TLoudnessControls& lc, const TOutputFormat& f, bool bBatchMode) {
  FControls = lc;
  FFormat = &f;
  FTracks.clear();
  FGains.clear();
  FTags = lc.bTags() && CanTagReplayGain(f) && !bBatchMode;
  // A copied stream passes no filter: it cannot be normalised.
  FNormalise = lc.Mode() == lmNormalise && f.Id != ofExtract;
}

QStringList TLoudnessRun::UnwrittenTagNames() const {
  if (!FFormat || !FControls.bTags()) return {};
  return ReplayGainTagNames(*FFormat, FControls.Mode() == lmAlbumTags);
}

QString TLoudnessRun::AlbumKey(const QString& input, bool bChapter) {
  if (bChapter) return QStringLiteral("chapters\n") + input;
  TTagRec rec;
  ReadTags(input, rec);
  const QString album = rec.Album.trimmed();
  // A file without an Album tag is an album of its own.
  if (album.isEmpty()) return QStringLiteral("file\n") + input;
  return QFileInfo(input).absolutePath() + QStringLiteral("\n") + album;
}

void TLoudnessRun::MeasureRows(const TFileListModel& list, const TEncodingInputs& enc, const QString& ffmpeg,
                               const std::function<bool()>& stop, TNotes& notes) {
  if (!FNormalise) return;
  QHash<QString, std::vector<int>> albums;
  for (int row = 0; row < list.RowCount(); ++row) {
    if (!list.IsChecked(row)) continue;
    if (stop && stop()) return;
    const QString input = CleanPathSlashes(list.GetNgFullFileName(row));
    const bool bChapter = list.IsChapterRow(row);
    TVideoFileInfo info;
    GetVideoFileInfo(input, ffmpeg, info, false);
    TEncodingParams ep;
    ep.fIn = input;
    TEncodingInputs in = enc;
    in.FileInfo = &info;
    in.LoudnessGainDb = kNoGain;
    GetEncodingParams(ep, in, false, row);
    uint32_t rc = 0;
    std::unique_ptr<TLoudnessMeter> meter = MeasureLoudness(ffmpeg, ep.ArgsMeasureInput, ep.ArgsMeasure,
                                                            ep.MeasureChannels, ep.MeasureRate, ep.MeasureLayout,
                                                            &rc, kNormaliseMeasure);
    if (!meter) {
      // The job itself will fail on such a file, or convert without a gain.
      if (stop && stop()) return;
      notes.append({FormatMessageText(Texts.NotMeasured, input), false});
      continue;
    }
    TTrack t;
    t.Input = input;
    t.Album = FControls.bAlbum() ? AlbumKey(input, bChapter) : QString();
    t.Meter = std::move(meter);
    FTracks.insert(row, t);
    if (FControls.bAlbum()) albums[t.Album].push_back(row);
  }

  const double target = FControls.TargetLufs();
  const double ceiling = FControls.spedTruePeak;
  QHash<QString, TLoudness> albumLoudness;
  for (auto it = albums.begin(); it != albums.end(); ++it) {
    std::vector<const TLoudnessMeter*> meters;
    for (const int row : it.value()) meters.push_back(FTracks[row].Meter.get());
    albumLoudness.insert(it.key(), AlbumLoudness(meters));
  }
  for (auto it = FTracks.begin(); it != FTracks.end(); ++it) {
    const TLoudness l = FControls.bAlbum() ? albumLoudness.value(it->Album) : it->Meter->Result();
    if (!l.bValid) {
      notes.append({FormatMessageText(Texts.NoLoudness, it->Input), false});
      continue;
    }
    const TNormaliseGain g = NormaliseGain(l, target, ceiling);
    FGains.insert(it.key(), g.GainDb);
    if (g.bPeakLimited) notes.append({FormatMessageText(Texts.PeakLimited, it->Input, GainText(g.GainDb)), false});
  }
  FTracks.clear();
}

double TLoudnessRun::GainFor(int row) const { return FGains.value(row, kNoGain); }

std::shared_ptr<TLoudnessTap> TLoudnessRun::StartTap(const TEncodingParams& ep, QStringList& extraArgs) const {
  extraArgs.clear();
  if (!FTags) return nullptr;
  auto tap = std::make_shared<TLoudnessTap>(ep.MeasureChannels, ep.MeasureRate, ep.MeasureLayout, kTagMeasure);
  if (!tap->IsOk()) return nullptr;
  extraArgs = LoudnessOutputArgs(ep.ArgsMeasure, ep.MeasureChannels, ep.MeasureRate, tap->Path());
  return tap;
}

void TLoudnessRun::TrackDone(int row, const QString& input, bool bChapter, TLoudnessTap* tap,
                             const TEncodingParams& ep, const QString& temp, const QString& ffmpeg, TNotes& notes) {
  if (!FTags || !tap || !FFormat) return;
  std::shared_ptr<TLoudnessMeter> meter = tap->Finish();
  if (meter && meter->Frames() == 0) {
    uint32_t rc = 0;
    meter = MeasureLoudness(ffmpeg, {QStringLiteral("-i"), temp}, {}, ep.MeasureChannels, ep.MeasureRate,
                            ep.MeasureLayout, &rc, kTagMeasure);
  }
  if (!meter) {
    notes.append({FormatMessageText(Texts.NotMeasured, input), false});
    return;
  }
  const TLoudness l = meter->Result();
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
  t.Meter = std::move(meter);
  FTracks.insert(row, t);
}

void TLoudnessRun::Committed(int row, const QString& output) {
  const auto it = FTracks.find(row);
  if (it != FTracks.end()) it->Output = output;
}

void TLoudnessRun::FinishAlbums(TNotes& notes) {
  if (!FTags || FControls.Mode() != lmAlbumTags || !FFormat) return;
  QHash<QString, std::vector<int>> albums;
  // Only outputs that were written belong to the album: a failed file leaves it.
  for (auto it = FTracks.begin(); it != FTracks.end(); ++it)
    if (!it->Output.isEmpty()) albums[it->Album].push_back(it.key());
  for (auto it = albums.begin(); it != albums.end(); ++it) {
    std::vector<const TLoudnessMeter*> meters;
    for (const int row : it.value()) meters.push_back(FTracks[row].Meter.get());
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
  FTracks.clear();
}

}  // namespace sonarvo
