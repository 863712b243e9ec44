#pragma once
// Every output format as one record: its caption and names, the extension and FFmpeg encoder,
// the lists its encoder controls offer, which controls apply, its limits and where its tags
// go. The windows, the argument builder, the profiles, the command line and the tag step ask
// the record; nothing else knows what a format index means.
#include <QString>
#include <QStringList>
#include <span>

namespace sonarvo {

struct TEncoderControls;
struct TListControl;

// Item indexes of cbOutputFormat. The first three are the formats profiles and settings files
// have always held; the others follow them.
enum TOutputFormatId { ofMP3 = 0, ofWAV = 1, ofExtract = 2, ofAAC = 3, ofOpus = 4, ofVorbis = 5, ofFLAC = 6 };
constexpr int kOutputFormatCount = 7;

// Where a format's tags go after the conversion.
enum TTagScheme {
  tsNone,           // no tags at all (WAV)
  tsID3,            // ID3v1 and ID3v2, the MP3 choice of the Metadata panel
  tsStream,         // an extracted stream: whatever its container holds (ID3/APEv2 for raw streams)
  tsMP4,            // MP4 atoms
  tsVorbisComment,  // Vorbis comments (Ogg Vorbis, Ogg Opus, FLAC)
};

// What "Auto" bitrate gives in a mode.
enum TAutoBitrateRule {
  abStdBitrate,   // the source stream's bitrate up to a standard MP3 bitrate, 64 to 320 (MP3 CBR)
  abSource,       // the source stream's bitrate as it is (MP3 ABR)
  abFormatList,   // AutoBitrate: the format's own list and limits
};

// One item of a format's bitrate-mode list: which of the two value lists it reads, what "Auto"
// means in it, and the encoder option it adds (after the bitrate when it reads one).
struct TBitrateModeItem {
  const char* Caption;
  bool bBitrate;        // cbAudioBitrate applies
  bool bQuality;        // cbPresets applies
  TAutoBitrateRule Auto;
  const char* Option;   // nullptr: none
  const char* Value;
};

// One item of a format's quality list (cbPresets): its caption, the encoder option it adds, and
// the number -QUALITY= names it by (kNoQualityValue: no number names it).
constexpr int kNoQualityValue = -1000;
struct TQualityItem {
  const char* Caption;
  const char* Option;
  const char* Value;
  int Number;
  // A second option, or nullptr: FFmpeg's "-q:a" ignores a negative quality, so Vorbis -1 is
  // given as the encoder's global quality instead.
  const char* Option2 = nullptr;
  const char* Value2 = nullptr;
};

// The label of cbPresets, by what its list holds.
enum TQualityLabel { qlLamePreset, qlQuality, qlCompressionLevel };

struct TOutputFormat {
  TOutputFormatId Id;
  const char* Caption;      // English item text of cbOutputFormat
  const char* CaptionKey;   // its translatable text in section MAIN; nullptr: fixed
  const char* ProfileName;  // "OutputFormat=" of a profile (read in any letter case)
  const char* SwitchName;   // "-FORMAT=" value
  const char* Ext;          // output extension without the dot; empty: the extracted stream's own
  const char* Codec;        // "-c:a" value; empty: the container's default codec (WAV)
  bool bEncoder;            // the bitrate-mode, bitrate and quality lists apply at all
  bool bMP3Options;         // stereo mode, algorithm quality and low-pass apply
  bool bSettings;           // sampling, channels and volume apply (everything but stream copy)
  // Its own lists; an empty one means the MP3 list, which then keeps its choice.
  std::span<const TBitrateModeItem> Modes;
  std::span<const char* const> Bitrates;  // item 0 is the translatable "Auto"
  std::span<const TQualityItem> Qualities;
  int DefaultMode;
  int DefaultQuality;  // index into Qualities
  TQualityLabel QualityLabel;
  int MinBitrate, MaxBitrate;  // kbit/s a bitrate may have; 0: no bitrate
  int DefaultBitrate;          // what "Auto" gives for a source of unknown bitrate
  int AutoMinBitrate, AutoMaxBitrate;
  std::span<const int> SampleRates;  // the only rates it takes; empty: every rate of the list
  bool bAutoSampling;                // "Auto" may stand; otherwise DefaultSampleRate is used
  int DefaultSampleRate;
  int MaxChannels;     // channels it takes at most; 0: as many as FFmpeg gives it
  bool bSourceDepth;   // lossless: the source's bit depth, 16 or 24 (FLAC)
  TTagScheme Tags;
};

// The record of a cbOutputFormat index; an index outside the list reads as WAV.
const TOutputFormat& OutputFormat(int index);
const TOutputFormat& OutputFormatOf(const TEncoderControls& ec);
std::span<const TOutputFormat> OutputFormats();
// By "-FORMAT=" value or profile name, any letter case; nullptr when none matches.
const TOutputFormat* OutputFormatBySwitch(const QString& name);
const TOutputFormat* OutputFormatByProfileName(const QString& name);
// "MP3|WAV|COPY|AAC|OPUS|VORBIS|FLAC"
QString OutputFormatSwitchNames();

// The English captions of cbOutputFormat, in index order.
QStringList OutputFormatCaptions();

// The lists the format offers: its own, or the MP3 ones.
QStringList ModeItemsOf(const TOutputFormat& f);
QStringList QualityItemsOf(const TOutputFormat& f);
// autoText: item 0.
QStringList BitrateItemsOf(const TOutputFormat& f, const QString& autoText);
// The mode item selected, or nullptr without a selection that the format has.
const TBitrateModeItem* SelectedMode(const TOutputFormat& f, int modeIndex);
// The same, but an index outside the list reads as the last mode (MP3: the preset).
const TBitrateModeItem& ModeOrLast(const TOutputFormat& f, int modeIndex);
const TQualityItem* SelectedQuality(const TOutputFormat& f, int qualityIndex);
int QualityIndexOf(const TOutputFormat& f, int number);
// The quality numbers -QUALITY= accepts for the format, as "0 to 9"; empty: none.
QString QualityRangeText(const TOutputFormat& f);

// "Auto" bitrate of a lossy format other than MP3: the source stream's bitrate rounded up to an
// item of the format's list, within AutoMin..AutoMax; DefaultBitrate for an unknown bitrate.
int AutoBitrate(const TOutputFormat& f, int sourceKbps);

// The bitrate list's item of kbps, put in its place by value when the list lacks it; -1 (and
// the list unchanged) when kbps is outside the format's range.
int InsertBitrateItem(TListControl& list, int kbps, const TOutputFormat& f);

// The allowed rate nearest to hz (the higher one on a tie).
int NearestSampleRate(const TOutputFormat& f, int hz);
bool SampleRateAllowed(const TOutputFormat& f, int hz);

// What FitEncoderControls changed, for the window to point out.
struct TFormatFit {
  bool bSampling = false;
  bool bBitrate = false;
  QString OldSampling, NewSampling, OldBitrate, NewBitrate;
};

// Selects format index and puts the format's lists into the controls. A choice that stays
// valid stays (a list the old and the new format share, a bitrate the new list holds); a
// bitrate the new list lacks becomes its nearest item, other choices the format's defaults.
// Then FitEncoderControls.
TFormatFit SelectOutputFormat(TEncoderControls& ec, int index);

// Brings the controls within the selected format's limits: a sampling rate it cannot take
// becomes the nearest one it can, a bitrate outside its range the nearest item of its list.
// MP3, WAV and stream copy take every item of their lists, so nothing changes for them.
TFormatFit FitEncoderControls(TEncoderControls& ec);

}  // namespace sonarvo
