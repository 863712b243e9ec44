#pragma once
// The FFmpeg arguments of one job, derived from the encoder controls, the analysed input and
// the file-list row: the audio arguments, the time range with its quick/slow seek split,
// the complete conversion command and the FFplay preview command. Every text comes with the
// matching argument vector (the runner starts the vector; the text is for display/scripts).
#include <QString>
#include <QStringList>
#include <limits>

#include "config/app_params.h"
#include "config/encoder_controls.h"
#include "media/video_file_info.h"

namespace sonarvo {

class TFileListModel;
class IRunView;

enum TMP3BitrateMode { bmCbr, bmAbr, bmPreset };

constexpr int QUICK_SEEK_MARGIN_MS = 40000;
inline const QString PARAMS_ERROR = QStringLiteral("ERROR");

// What the builder changed of the source to suit the output format; the run notes it.
struct TFormatAdjustments {
  bool bDownmixed = false;     // more channels than the format takes: a stereo downmix
  int SourceChannels = 0;
  bool bDepthReduced = false;  // deeper samples than the format holds
  int SourceBits = 0;          // the source's depth (lossless formats)
  int OutputBits = 0;          // the output's depth (lossless formats)
};

struct TEncodingParams {
  QString AudioCodec;
  int AudioBitrate = -1;
  int AudioQuality = -1;
  int AudioSampling = -1;
  int AudioChannels = -1;
  int AudioVolume = 100;
  int AudioTrack = -1;
  TMP3BitrateMode MP3BitrateMode = bmCbr;
  int LamePreset = -1;
  QString ParamsAudio;
  QString ParamsAdditional;
  QString ParamsALL;
  QString ffmpeg;
  QString ffplay;
  QString fIn;
  QString fOut;
  bool DisableSubtitles = true;
  QString Params_OnePass;
  QString ParamsFFplay;
  QString ParamsPreviewEncoding;
  int StartOffsetMs = -1;
  int EndOffsetMs = -1;
  int DurationMs = -1;
  int StartOffsetQuickMs = -1;
  int StartOffsetSlowMs = -1;
  QString OutputExt;
  TFormatAdjustments Adjusted;

  // The argument vectors of Params_OnePass and ParamsFFplay (without the program itself).
  QStringList ArgsAudio;       // ParamsAudio as arguments (empty for "ERROR")
  QStringList ArgsAdditional;  // ParamsAdditional as arguments
  QStringList ArgsOnePass;     // without audio arguments while ParamsAudio is "ERROR"
  QStringList ArgsFFplay;

  // The audio as the encoder gets it, for the loudness meter's raw output: the input's
  // arguments (seeks and "-i"), and the output's stream map, filters (without the loudness
  // gain) and time range; the channel count, rate and layout the samples have then.
  QStringList ArgsMeasureInput;
  QStringList ArgsMeasureSeek;  // the exact part of the start seek, an output option of each output
  QStringList ArgsMeasure;
  QStringList MeasureFilters;
  int MeasureChannels = 2;
  int MeasureRate = 48000;
  QString MeasureLayout;
};

extern TEncodingParams EncodingParams;
// The analysis of the input of the current job, preview or command-line display.
extern TVideoFileInfo CurrentFileInfo;

// Everything the builder reads besides the record it fills.
struct TEncodingInputs {
  const TEncoderControls* Controls = nullptr;
  const TVideoFileInfo* FileInfo = nullptr;  // CurrentFileInfo
  const TFileListModel* List = nullptr;      // for chapter rows; may be null
  TAppParams* App = nullptr;                 // tools located at each build; AppParams when null
  IRunView* View = nullptr;                  // warning boxes when ShowErrors
  QString AutoText = QStringLiteral("Auto");
  // Loudness normalisation's gain in dB, applied after every other filter; NaN: none.
  double LoudnessGainDb = std::numeric_limits<double>::quiet_NaN();
  QString AudioBitrateMustBeIntegerText = QStringLiteral("Audio bitrate: %s\\nBitrate must be an integer value!");
  QString AudioSamplingMustBeIntegerText =
      QStringLiteral("Audio sampling frequency: %s\\nFrequency must be an integer value!");
};

// Refills ep completely (fIn and fOut as the caller set them). Returns the number of
// validation errors (ParamsAudio is then "ERROR", except for stream extraction, whose
// "-c:a copy" reads no number).
int GetEncodingParams(TEncodingParams& ep, const TEncodingInputs& in, bool ShowErrors, int RowIndex);

QString GetAudioParamsStr(TEncodingParams& ep, const TEncodingInputs& in, bool ShowErrors, int* errorCount = nullptr);
QString GetAdditionalParamsStr(TEncodingParams& ep, const TEncodingInputs& in, int RowIndex);
QString GetMapParams(const TEncoderControls& ec, const TVideoFileInfo& vfi);
QString GetAudioCodecStr(const TEncoderControls& ec);
QString GetExt(bool bIncludeDot, const TEncoderControls& ec, const TVideoFileInfo& vfi);
QString GetFFplayParamsStr(TEncodingParams& ep, const TEncoderControls& ec);

// Extraction of a stream FFmpeg cannot copy into a file of its own (extension exactly ".WAV"):
// the first "-c:a copy" after the input name is removed from Params_OnePass and ArgsOnePass.
// True when removed.
bool ApplyCopyRemoval(TEncodingParams& ep, const TEncoderControls& ec, const QString& ext);

// Number texts of the arguments: "90.000", "1.50", "0090.000"; always "." as the mark.
QString TimeValueText(int64_t ms);
QString VolumeValueText(int percent);
QString FourDigitTimeValueText(int64_t ms);

}  // namespace sonarvo
