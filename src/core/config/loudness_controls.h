#pragma once
// The loudness setting as plain values: tag the outputs with ReplayGain 2.0 values (per track,
// or per track and album), or normalise them to a target loudness under a true-peak ceiling.
// Part of the encoder controls, so profiles, the settings file and the switches carry it.
#include <QString>
#include <QStringList>

namespace sonarvo {

class TIniFile;

enum TLoudnessMode { lmNone = 0, lmTrackTags = 1, lmAlbumTags = 2, lmNormalise = 3 };
constexpr int kLoudnessModeCount = 4;

// English item texts of the loudness list, in TLoudnessMode order.
inline constexpr const char* kLoudnessModeItems[] = {"None", "ReplayGain tags: track",
                                                     "ReplayGain tags: track and album", "Normalise loudness"};
// The targets offered; the last item of the target list is the custom value.
inline constexpr double kLoudnessTargets[] = {-14.0, -16.0, -18.0, -23.0};
inline constexpr const char* kLoudnessTargetItems[] = {"-14 LUFS (streaming)", "-16 LUFS (podcasts)",
                                                       "-18 LUFS (ReplayGain reference)",
                                                       "-23 LUFS (EBU R128 broadcast)", "Custom"};
constexpr int kLoudnessTargetCustom = 4;
constexpr int kDefaultLoudnessTarget = 1;  // -16 LUFS
constexpr double kDefaultTruePeakCeiling = -1.0;
// The spin edits' ranges: a target or ceiling above full scale is refused.
constexpr double kLoudnessTargetMin = -70.0;
constexpr double kLoudnessTargetMax = 0.0;
constexpr double kTruePeakCeilingMin = -20.0;
constexpr double kTruePeakCeilingMax = 0.0;

struct TLoudnessControls {
  int cbLoudness = lmNone;                        // TLoudnessMode
  int cbLoudnessTarget = kDefaultLoudnessTarget;  // index into kLoudnessTargetItems
  double spedLoudnessTarget = -16.0;              // LUFS, the custom target
  double spedTruePeak = kDefaultTruePeakCeiling;  // dBTP
  bool chLoudnessAlbum = false;                   // normalise: one gain per album

  TLoudnessMode Mode() const;
  double TargetLufs() const;  // the chosen target, custom or not
  bool bAlbum() const;        // albums are measured as a whole
  bool bTags() const { return Mode() == lmTrackTags || Mode() == lmAlbumTags; }
  // Selects target lufs: its item when one is offered, else the custom value.
  void SetTarget(double lufs);
  bool operator==(const TLoudnessControls&) const = default;
};

// Section "LOUDNESS" of a profile: "Mode" (None, TrackTags, AlbumTags, Normalise), "Target",
// "Custom", "TruePeak", "Album". Files written before the setting existed have no such keys:
// they read as None, so that they keep their meaning.
void SaveLoudness(TIniFile& ini, const TLoudnessControls& lc);
void LoadLoudness(const TIniFile& ini, TLoudnessControls& lc);

// Numbers of the switches and the profile: "-16", "-16.5", "-1"; "." as the mark.
bool ParseDecibels(const QString& text, double& value);
QString DecibelText(double value);

}  // namespace sonarvo
