#pragma once
// ReplayGain 2.0 values in an output's own tag fields: ID3v2 TXXX frames in MP3, Vorbis
// comments in Ogg Vorbis and FLAC, freeform "----:com.apple.iTunes:" atoms in MP4, and Opus's
// R128_TRACK_GAIN / R128_ALBUM_GAIN (Q7.8 relative to -23 LUFS; the header's output gain stays
// 0). WAV and extracted streams get none.
#include <QMap>
#include <QString>
#include <QStringList>

#include "config/output_formats.h"

namespace sonarvo {

struct TReplayGainValues {
  bool bTrack = false;
  double TrackLufs = 0;
  double TrackPeak = 0;  // linear true peak
  bool bAlbum = false;
  double AlbumLufs = 0;
  double AlbumPeak = 0;
};

// Whether the format's outputs can carry the values at all.
bool CanTagReplayGain(const TOutputFormat& f);
// The names of the fields the values go to (track ones, then album ones when bAlbum), e.g.
// "REPLAYGAIN_TRACK_GAIN"; empty for a format without them.
QStringList ReplayGainTagNames(const TOutputFormat& f, bool bAlbum);
// The field texts of the values: name -> "-6.53 dB", "0.988553", or the Opus integers.
QMap<QString, QString> ReplayGainFields(const TOutputFormat& f, const TReplayGainValues& v);

// Adds (or replaces) the given values in fileName, leaving every other tag as it is. False
// when the file could not be opened or saved, or the format has no such fields.
bool WriteReplayGainTags(const QString& fileName, const TOutputFormat& f, const TReplayGainValues& v);

// The fields of those names the file holds (for reports and tests).
QMap<QString, QString> ReadReplayGainTags(const QString& fileName, const TOutputFormat& f);

}  // namespace sonarvo
