#pragma once
// The encoder controls of the Audio and Additional panels as plain values: what each list,
// check box, spin edit and the volume track bar holds. The GUI copies its widgets into a
// TEncoderControls and back; the argument builder, the profiles and the defaults work on the
// record alone.
#include <QString>
#include <QStringList>

#include "config/loudness_controls.h"
#include "config/output_formats.h"

namespace sonarvo {

struct TVideoFileInfo;
struct TOutputControls;

// A fixed drop-down list: its items and the selected index (-1: nothing selected).
struct TListControl {
  QStringList Items;
  int ItemIndex = -1;

  // The shown text: the selected item's text, empty without a selection.
  QString Text() const;
  // Selects index; an index outside the list leaves the list without a selection.
  void Select(int index);
  // The first item whose text equals text exactly, or -1.
  int IndexOf(const QString& text) const;
  int Count() const { return static_cast<int>(Items.size()); }
};

// The English item texts of the lists every format shares. Item 0 of the bitrate, sampling,
// channels, stereo-mode and quality lists is the translatable "Auto"; the output formats, their
// bitrate modes and qualities are the records of output_formats.h.
inline constexpr const char* kAudioBitrateItems[] = {"Auto", "8",   "16",  "24",  "32",  "40",
                                                     "48",   "56",  "64",  "80",  "96",  "112",
                                                     "128",  "160", "192", "224", "256", "320"};
inline constexpr const char* kAudioSamplingItems[] = {"Auto",  "8000",  "11025", "12000", "16000",
                                                      "22050", "24000", "32000", "44100", "48000"};
inline constexpr const char* kAudioChannelsItems[] = {"Auto", "1 - Mono", "2 - Stereo"};
inline constexpr const char* kAudioStereoModeItems[] = {"Auto", "L/R stereo", "Mid/Side stereo (Joint stereo)"};
inline constexpr const char* kAudioAlgoQualityItems[] = {
    "Auto", "0 - Highest quality", "1",  "2 - Recommended",    "3",           "4", "5 - LAME default",
    "6 - Good quality", "7 - Medium quality", "8 - Low quality", "9 - Poor quality"};

inline const QString kEnglishAutoText = QStringLiteral("Auto");
inline const QString kEnglishExtractAudioStreamText = QStringLiteral("Try extract original audio stream");
inline const QString kEnglishFirstAudioTrackText = QStringLiteral("(first audio track)");

// Defaults and the ranges of the spin edits and the track bar.
constexpr int kDefaultPresetIndex = 3;  // "-V 2 : 170-210 kbit/s - Standard"
constexpr int kAudioLowpassMin = 1000;
constexpr int kAudioLowpassMax = 32000;
constexpr int kAudioLowpassStep = 10;
constexpr int kDefaultAudioLowpass = 16000;
constexpr int kAudioVolumeMin = 1;
constexpr int kAudioVolumeMax = 300;
constexpr int kDefaultAudioVolume = 100;
constexpr int kTimeHoursMax = 24;
constexpr int kTimeMinutesMax = 60;
constexpr int kTimeSecondsMax = 60;
constexpr int kTimeMillisecondsMax = 999;

// The output formats every profile has always known (TOutputFormatId).
constexpr int kOutputFormatMP3 = ofMP3;
constexpr int kOutputFormatWAV = ofWAV;
constexpr int kOutputFormatExtract = ofExtract;

// One time offset: the check box and its four spin edits.
struct TTimeOffsetControls {
  bool bChecked = false;
  int Hours = 0;         // 0 to 24
  int Minutes = 0;       // 0 to 60
  int Seconds = 0;       // 0 to 60
  int Milliseconds = 0;  // 0 to 999

  // Values outside the spin edits' ranges are brought to the nearest limit.
  void SetHours(int v);
  void SetMinutes(int v);
  void SetSeconds(int v);
  void SetMilliseconds(int v);
};

struct TEncoderControls {
  TEncoderControls();  // every control at its default, English texts

  TListControl cbOutputFormat;
  TListControl cbBitrateMode;
  TListControl cbPresets;
  TListControl cbAudioBitrate;
  TListControl cbAudioSampling;
  TListControl cbAudioChannels;
  TListControl cbAudioStereoMode;
  TListControl cbAudioAlgoQuality;
  bool chAudioLowpass = false;
  int spedAudioLowpass = kDefaultAudioLowpass;  // Hz, 1000 to 32000
  int tbAudioVolume = kDefaultAudioVolume;      // percent, 1 to 300
  TListControl cbAudioTrackNo;
  TTimeOffsetControls TimeStart;  // chTimeStart, spedTimeStartH/M/S/Ms
  TTimeOffsetControls TimeEnd;    // chTimeEnd, spedTimeEndH/M/S/Ms
  TLoudnessControls Loudness;     // cbLoudness and its target and ceiling

  void SetAudioLowpass(int hz);   // kept within the spin edit's range
  void SetAudioVolume(int pos);   // kept within the track bar's range
};

QStringList ItemsOf(const char* const* items, int count);
template <int N>
QStringList ItemsOf(const char* const (&items)[N]) {
  return ItemsOf(items, N);
}

// Puts the active language's texts into the translatable items: item 0 of the five "Auto"
// lists and item 2 of the output formats. Selections stay as they are.
void ApplyEncoderControlTexts(TEncoderControls& ec, const QString& autoText, const QString& extractAudioStreamText);
// The same with every output format's caption (index order; a missing or empty one keeps the
// item's text).
void ApplyEncoderControlTexts(TEncoderControls& ec, const QString& autoText, const QStringList& formatCaptions);

// Every encoder control to its default, with autoText as the "Auto" item; the after-conversion
// choice of the Additional panel goes back to "Do nothing" when oc is given.
void SetDefaultParams(TEncoderControls& ec, TOutputControls* oc, const QString& autoText = kEnglishAutoText);

// Texts the audio-track list is built from (the active language's).
struct TAudioTrackListTexts {
  QString Auto = kEnglishAutoText;
  QString FirstAudioTrack = kEnglishFirstAudioTrackText;
  QString AudioChannels = QStringLiteral("Channels:");
  QString AudioLanguage = QStringLiteral("Language:");
  QString AudioLanguageUndefined = QStringLiteral("(undefined)");
};

// One line of the audio-track list for stream i (0-based), e.g.
// "1: wmav2 - 128 kbit/s - Channels: 2 - Language: (undefined)".
QString AudioTrackItemText(const TVideoFileInfo& info, int i, const TAudioTrackListTexts& texts);

// Rebuilds the audio-track list from the analysis of the selected row's file: item 0 is
// "Auto (first audio track)", then one line per audio stream. The previous selection is kept
// when it is still inside the list, else item 0 is selected.
void UpdateCbAudioTrackNo(TListControl& list, const TVideoFileInfo& info, const TAudioTrackListTexts& texts);

}  // namespace sonarvo
