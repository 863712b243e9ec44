/*
 * Holds the state of the encoder settings controls as plain item lists with a selected index and
 * as clamped numbers, so their rules run without widgets. A TListControl keeps its items and an
 * index that is either valid or -1. The constructor starts on MP3's lists,
 * ApplyEncoderControlTexts puts in translated texts, and SetDefaultParams returns each control to
 * its default. The audio-track list is rebuilt from a file's stream information and keeps the
 * earlier choice where it still fits.
 */
#include "config/encoder_controls.h"

#include <algorithm>

#include "config/settings_records.h"
#include "media/video_file_info.h"

namespace sonarvo {

QString TListControl::Text() const {
  // An index of -1 or past the end reads as an empty text.
  return ItemIndex >= 0 && ItemIndex < Items.size() ? Items[ItemIndex] : QString();
}

// Any index outside the items, including one past the end, becomes -1, meaning nothing is
// selected.
void TListControl::Select(int index) { ItemIndex = index >= 0 && index < Items.size() ? index : -1; }

int TListControl::IndexOf(const QString& text) const { return static_cast<int>(Items.indexOf(text)); }

// Each time field is clamped to zero and its own maximum; e.g. SetMinutes(75) stores
// kTimeMinutesMax.
void TTimeOffsetControls::SetHours(int v) { Hours = std::clamp(v, 0, kTimeHoursMax); }
void TTimeOffsetControls::SetMinutes(int v) { Minutes = std::clamp(v, 0, kTimeMinutesMax); }
void TTimeOffsetControls::SetSeconds(int v) { Seconds = std::clamp(v, 0, kTimeSecondsMax); }
void TTimeOffsetControls::SetMilliseconds(int v) { Milliseconds = std::clamp(v, 0, kTimeMillisecondsMax); }

QStringList ItemsOf(const char* const* items, int count) {
  QStringList out;
  out.reserve(count);
  for (int i = 0; i < count; ++i) out << QString::fromUtf8(items[i]);
  return out;
}

namespace {

TListControl MakeList(const QStringList& items, int index) {
  TListControl l;
  l.Items = items;
  l.Select(index);
  return l;
}

// An empty list gets the text as its only item instead of having it replaced.
void ReplaceFirstItem(TListControl& list, const QString& text) {
  if (list.Items.isEmpty())
    list.Items << text;
  else
    list.Items[0] = text;
}

// The first item of each of these five lists is the "Auto" choice, so a new language changes only
// that item.
void ReplaceAutoItems(TEncoderControls& ec, const QString& autoText) {
  for (TListControl* l : {&ec.cbAudioBitrate, &ec.cbAudioSampling, &ec.cbAudioChannels, &ec.cbAudioStereoMode,
                          &ec.cbAudioAlgoQuality})
    ReplaceFirstItem(*l, autoText);
}

}  // namespace

TEncoderControls::TEncoderControls()
    : cbOutputFormat(MakeList(OutputFormatCaptions(), ofMP3)),
      cbBitrateMode(MakeList(ModeItemsOf(OutputFormat(ofMP3)), 0)),
      cbPresets(MakeList(QualityItemsOf(OutputFormat(ofMP3)), kDefaultPresetIndex)),
      cbAudioBitrate(MakeList(ItemsOf(kAudioBitrateItems), 0)),
      cbAudioSampling(MakeList(ItemsOf(kAudioSamplingItems), 0)),
      cbAudioChannels(MakeList(ItemsOf(kAudioChannelsItems), 0)),
      cbAudioStereoMode(MakeList(ItemsOf(kAudioStereoModeItems), 0)),
      cbAudioAlgoQuality(MakeList(ItemsOf(kAudioAlgoQualityItems), 0)),
      cbAudioTrackNo(MakeList({kEnglishAutoText + QLatin1Char(' ') + kEnglishFirstAudioTrackText}, 0)) {}

void TEncoderControls::SetAudioLowpass(int hz) { spedAudioLowpass = std::clamp(hz, kAudioLowpassMin, kAudioLowpassMax); }

void TEncoderControls::SetAudioVolume(int pos) { tbAudioVolume = std::clamp(pos, kAudioVolumeMin, kAudioVolumeMax); }

void ApplyEncoderControlTexts(TEncoderControls& ec, const QString& autoText, const QString& extractAudioStreamText) {
  ReplaceAutoItems(ec, autoText);
  // The extract caption is written only when the format list is long enough to contain the
  // ofExtract index.
  if (ec.cbOutputFormat.Items.size() > ofExtract) ec.cbOutputFormat.Items[ofExtract] = extractAudioStreamText;
}

void ApplyEncoderControlTexts(TEncoderControls& ec, const QString& autoText, const QStringList& formatCaptions) {
  ReplaceAutoItems(ec, autoText);
  // Stops at the shorter of the two lists; an empty caption keeps the current text.
  for (qsizetype i = 0; i < formatCaptions.size() && i < ec.cbOutputFormat.Items.size(); ++i)
    if (!formatCaptions[i].isEmpty()) ec.cbOutputFormat.Items[i] = formatCaptions[i];
}

void SetDefaultParams(TEncoderControls& ec, TOutputControls* oc, const QString& autoText) {
  // MP3's lists first, so that the defaults below select in them.
  SelectOutputFormat(ec, ofMP3);
  ReplaceFirstItem(ec.cbAudioBitrate, autoText);
  ec.cbAudioBitrate.Select(0);
  ec.cbBitrateMode.Select(0);
  ec.cbPresets.Select(kDefaultPresetIndex);
  ReplaceFirstItem(ec.cbAudioSampling, autoText);
  ec.cbAudioSampling.Select(0);
  ec.cbAudioChannels.Select(0);
  ec.cbAudioStereoMode.Select(0);
  ec.cbAudioAlgoQuality.Select(0);
  ec.chAudioLowpass = false;
  ec.spedAudioLowpass = kDefaultAudioLowpass;
  ec.tbAudioVolume = kDefaultAudioVolume;
  ec.cbAudioTrackNo.Select(0);
  // The output controls are optional; a null pointer leaves the after-conversion choice as it is.
  if (oc) oc->cbAfterConversion = 0;
  ec.TimeStart = TTimeOffsetControls{};
  ec.TimeEnd = TTimeOffsetControls{};
  ec.Loudness = TLoudnessControls{};
}

QString AudioTrackItemText(const TVideoFileInfo& info, int i, const TAudioTrackListTexts& texts) {
  const TAudioStreamInfo& s = info.AudioStreams[static_cast<size_t>(i)];
  QString codec = s.Codec;
  // Any codec text containing "(MP3)" is shown as just "MP3".
  if (codec.contains(QLatin1String("(MP3)"))) codec = QStringLiteral("MP3");
  const QString language = s.Language.isEmpty() ? texts.AudioLanguageUndefined : s.Language;
  QString line = QString::number(i + 1) + QStringLiteral(": ") + codec + QStringLiteral(" - ") +
                 QString::number(s.Bitrate) + QStringLiteral(" kbit/s") + QStringLiteral(" - ") + texts.AudioChannels +
                 QLatin1Char(' ') + QString::number(s.Channels) + QStringLiteral(" - ") + texts.AudioLanguage +
                 QLatin1Char(' ') + language;
  // A stream of bitrate 0 shows no bitrate.
  line.replace(QLatin1String(" - 0 kbit/s"), QString());
  return line;
}

void UpdateCbAudioTrackNo(TListControl& list, const TVideoFileInfo& info, const TAudioTrackListTexts& texts) {
  const int previous = list.ItemIndex;
  list.Items.clear();
  list.Items << texts.Auto + QLatin1Char(' ') + texts.FirstAudioTrack;
  const int n = StoredAudioStreams(info);
  for (int i = 0; i < n; ++i) list.Items << AudioTrackItemText(info, i, texts);
  // The earlier index is kept when it still falls inside the new list; e.g. track 3 of a file with
  // only one stream falls back to item 0, "Auto".
  list.Select(previous >= 0 && previous < list.Items.size() ? previous : 0);
}

}  // namespace sonarvo
