/*
 * Holds the table of output formats, one per cbOutputFormat index, and the helpers that build the
 * encoder lists from it and keep a TEncoderControls consistent with the chosen format. A format
 * with no modes or qualities of its own borrows MP3's through ModesOf and QualitiesOf, so MP3, WAV
 * and stream copy show the same lists. SelectOutputFormat switches the format and replaces only
 * the lists that differ. It ends with FitEncoderControls, which moves a sampling rate or bitrate
 * the new format cannot take to an allowed item and reports each move in a TFormatFit.
 */
#include "config/output_formats.h"

#include <algorithm>
#include <cstdlib>

#include "config/encoder_controls.h"
#include "config/ini_file.h"

namespace sonarvo {

namespace {

// MP3: the LAME encoder's modes and presets, as they have always been.
constexpr TBitrateModeItem kMP3Modes[] = {
    {"CBR - Constant bitrate", true, false, abStdBitrate, nullptr, nullptr},
    {"ABR - Average bitrate", true, false, abSource, "-abr", "1"},
    {"VBR - Variable / LAME preset", false, true, abSource, nullptr, nullptr},
};
// The first preset carries kNoQualityValue, so QualityIndexOf never finds it and QualityRangeText
// skips it. Index 3 is kDefaultPresetIndex.
constexpr TQualityItem kMP3Presets[] = {
    {"320 kbit/s CBR - Insane", "-b:a", "320k", kNoQualityValue},
    {"-V 0 : 220-260 kbit/s - Extreme", "-q:a", "0", 0},
    {"-V 1 : 190-250 kbit/s", "-q:a", "1", 1},
    {"-V 2 : 170-210 kbit/s - Standard", "-q:a", "2", 2},
    {"-V 3 : 150-195 kbit/s", "-q:a", "3", 3},
    {"-V 4 : 140-185 kbit/s - Medium", "-q:a", "4", 4},
    {"-V 5 : 120-150 kbit/s", "-q:a", "5", 5},
    {"-V 6 : 100-130 kbit/s", "-q:a", "6", 6},
    {"-V 7 :  80-120 kbit/s", "-q:a", "7", 7},
    {"-V 8 :  70-105 kbit/s", "-q:a", "8", 8},
    {"-V 9 :  45-85 kbit/s", "-q:a", "9", 9},
};

// AAC: FFmpeg's own encoder in its default mode, which holds the bitrate.
constexpr TBitrateModeItem kAACModes[] = {{"CBR - Constant bitrate", true, false, abFormatList, nullptr, nullptr}};
// BitrateItemsOf replaces item 0 with the active Auto text. The numbers must rise, because
// AutoBitrate and InsertBitrateItem search them in order.
constexpr const char* kAACBitrates[] = {"Auto", "32",  "40",  "48",  "56",  "64",  "80",  "96",
                                        "112",  "128", "160", "192", "224", "256", "320"};

// Opus: libopus varies the bitrate by default; constrained and hard CBR for streaming.
constexpr TBitrateModeItem kOpusModes[] = {
    {"VBR - Variable bitrate", true, false, abFormatList, nullptr, nullptr},
    {"CVBR - Constrained variable bitrate", true, false, abFormatList, "-vbr", "constrained"},
    {"CBR - Constant bitrate", true, false, abFormatList, "-vbr", "off"},
};
constexpr const char* kOpusBitrates[] = {"Auto", "6",   "8",   "12",  "16",  "24",  "32",  "40",
                                         "48",   "56",  "64",  "80",  "96",  "112", "128", "160",
                                         "192",  "224", "256", "320", "384", "448", "510"};
// This is the only rate Opus takes. With bAutoSampling false, FitEncoderControls moves both Auto
// and any other rate to 48000.
constexpr int kOpusRates[] = {48000};

// Vorbis: a quality level (VBR), or a bitrate that the encoder averages.
constexpr TBitrateModeItem kVorbisModes[] = {
    {"VBR - Quality", false, true, abFormatList, nullptr, nullptr},
    {"ABR - Average bitrate", true, false, abFormatList, nullptr, nullptr},
};
constexpr const char* kVorbisBitrates[] = {"Auto", "48",  "64",  "80",  "96",  "112", "128",
                                           "160",  "192", "224", "256", "320", "400", "500"};
// The bitrates are libvorbis's nominal ones for 44.1 kHz stereo.
constexpr TQualityItem kVorbisQualities[] = {
    {"-1 : ~45 kbit/s", "-flags:a", "+qscale", -1, "-global_quality:a", "-118"},
    {"0 : ~64 kbit/s", "-q:a", "0", 0},
    {"1 : ~80 kbit/s", "-q:a", "1", 1},
    {"2 : ~96 kbit/s", "-q:a", "2", 2},
    {"3 : ~112 kbit/s", "-q:a", "3", 3},
    {"4 : ~128 kbit/s", "-q:a", "4", 4},
    {"5 : ~160 kbit/s - Default", "-q:a", "5", 5},
    {"6 : ~192 kbit/s", "-q:a", "6", 6},
    {"7 : ~224 kbit/s", "-q:a", "7", 7},
    {"8 : ~256 kbit/s", "-q:a", "8", 8},
    {"9 : ~320 kbit/s", "-q:a", "9", 9},
    {"10 : ~500 kbit/s", "-q:a", "10", 10},
};

// FLAC: lossless at every level; a higher level only takes longer to make a smaller file.
constexpr TBitrateModeItem kFLACModes[] = {{"Lossless", false, true, abFormatList, nullptr, nullptr}};
// Number equals the level, so QualityRangeText gives "0 to 12", and DefaultQuality 5 selects "5 -
// Default".
constexpr TQualityItem kFLACLevels[] = {
    {"0 - Fastest", "-compression_level", "0", 0},
    {"1", "-compression_level", "1", 1},
    {"2", "-compression_level", "2", 2},
    {"3", "-compression_level", "3", 3},
    {"4", "-compression_level", "4", 4},
    {"5 - Default", "-compression_level", "5", 5},
    {"6", "-compression_level", "6", 6},
    {"7", "-compression_level", "7", 7},
    {"8 - Best", "-compression_level", "8", 8},
    {"9", "-compression_level", "9", 9},
    {"10", "-compression_level", "10", 10},
    {"11", "-compression_level", "11", 11},
    {"12 - Smallest, slowest", "-compression_level", "12", 12},
};

// Order = cbOutputFormat index.
const TOutputFormat kFormats[kOutputFormatCount] = {
    {.Id = ofMP3, .Caption = "MP3 - MPEG-1 Layer 3", .CaptionKey = nullptr, .ProfileName = "MP3", .SwitchName = "MP3", .Ext = "mp3",
     .Codec = "libmp3lame", .bEncoder = true, .bMP3Options = true, .bSettings = true, .Modes = kMP3Modes,
     .Bitrates = {}, .Qualities = kMP3Presets, .DefaultMode = 0, .DefaultQuality = kDefaultPresetIndex,
     .QualityLabel = qlLamePreset, .MinBitrate = 8, .MaxBitrate = 320, .DefaultBitrate = 128, .AutoMinBitrate = 64,
     .AutoMaxBitrate = 320, .SampleRates = {}, .bAutoSampling = true, .DefaultSampleRate = 0, .MaxChannels = 0,
     .bSourceDepth = false, .Tags = tsID3},
    {.Id = ofWAV, .Caption = "WAV - Uncompressed audio", .CaptionKey = nullptr, .ProfileName = "WAV", .SwitchName = "WAV", .Ext = "wav",
     .Codec = "", .bEncoder = false, .bMP3Options = false, .bSettings = true, .Modes = {}, .Bitrates = {},
     .Qualities = {}, .DefaultMode = 0, .DefaultQuality = kDefaultPresetIndex, .QualityLabel = qlLamePreset,
     .MinBitrate = 0, .MaxBitrate = 0, .DefaultBitrate = 0, .AutoMinBitrate = 0, .AutoMaxBitrate = 0,
     .SampleRates = {}, .bAutoSampling = true, .DefaultSampleRate = 0, .MaxChannels = 0, .bSourceDepth = false,
     .Tags = tsNone},
    {.Id = ofExtract, .Caption = "Try extract original audio stream", .CaptionKey = "ExtractAudioStream", .ProfileName = "extract", .SwitchName = "COPY",
     .Ext = "", .Codec = "copy", .bEncoder = false, .bMP3Options = false, .bSettings = false, .Modes = {},
     .Bitrates = {}, .Qualities = {}, .DefaultMode = 0, .DefaultQuality = kDefaultPresetIndex,
     .QualityLabel = qlLamePreset, .MinBitrate = 0, .MaxBitrate = 0, .DefaultBitrate = 0, .AutoMinBitrate = 0,
     .AutoMaxBitrate = 0, .SampleRates = {}, .bAutoSampling = true, .DefaultSampleRate = 0, .MaxChannels = 0,
     .bSourceDepth = false, .Tags = tsStream},
    // AAC matches the source's bitrate like MP3, a little lower at the top: 256 kbit/s AAC is
    // already transparent.
    {.Id = ofAAC, .Caption = "AAC - Advanced Audio Coding (.m4a)", .CaptionKey = "OutputFormatAAC", .ProfileName = "AAC", .SwitchName = "AAC",
     .Ext = "m4a", .Codec = "aac", .bEncoder = true, .bMP3Options = false, .bSettings = true, .Modes = kAACModes,
     .Bitrates = kAACBitrates, .Qualities = {}, .DefaultMode = 0, .DefaultQuality = kDefaultPresetIndex,
     .QualityLabel = qlLamePreset, .MinBitrate = 32, .MaxBitrate = 320, .DefaultBitrate = 192, .AutoMinBitrate = 64,
     .AutoMaxBitrate = 256, .SampleRates = {}, .bAutoSampling = true, .DefaultSampleRate = 0, .MaxChannels = 8,
     .bSourceDepth = false, .Tags = tsMP4},
    // Opus reaches the quality of a WMA or MP3 source at its bitrate, and more than 192 kbit/s
    // buys nothing audible.
    {.Id = ofOpus, .Caption = "Opus - Ogg Opus (.opus)", .CaptionKey = "OutputFormatOpus", .ProfileName = "Opus", .SwitchName = "OPUS", .Ext = "opus",
     .Codec = "libopus", .bEncoder = true, .bMP3Options = false, .bSettings = true, .Modes = kOpusModes,
     .Bitrates = kOpusBitrates, .Qualities = {}, .DefaultMode = 0, .DefaultQuality = kDefaultPresetIndex,
     .QualityLabel = qlLamePreset, .MinBitrate = 6, .MaxBitrate = 510, .DefaultBitrate = 128, .AutoMinBitrate = 32,
     .AutoMaxBitrate = 192, .SampleRates = kOpusRates, .bAutoSampling = false, .DefaultSampleRate = 48000,
     .MaxChannels = 8, .bSourceDepth = false, .Tags = tsVorbisComment},
    {.Id = ofVorbis, .Caption = "Vorbis - Ogg Vorbis (.ogg)", .CaptionKey = "OutputFormatVorbis", .ProfileName = "Vorbis", .SwitchName = "VORBIS",
     .Ext = "ogg", .Codec = "libvorbis", .bEncoder = true, .bMP3Options = false, .bSettings = true,
     .Modes = kVorbisModes, .Bitrates = kVorbisBitrates, .Qualities = kVorbisQualities, .DefaultMode = 0,
     .DefaultQuality = 6, .QualityLabel = qlQuality, .MinBitrate = 32, .MaxBitrate = 500, .DefaultBitrate = 160,
     .AutoMinBitrate = 64, .AutoMaxBitrate = 256, .SampleRates = {}, .bAutoSampling = true, .DefaultSampleRate = 0,
     .MaxChannels = 8, .bSourceDepth = false, .Tags = tsVorbisComment},
    {.Id = ofFLAC, .Caption = "FLAC - Free Lossless Audio Codec", .CaptionKey = "OutputFormatFLAC", .ProfileName = "FLAC", .SwitchName = "FLAC",
     .Ext = "flac", .Codec = "flac", .bEncoder = true, .bMP3Options = false, .bSettings = true, .Modes = kFLACModes,
     .Bitrates = {}, .Qualities = kFLACLevels, .DefaultMode = 0, .DefaultQuality = 5,
     .QualityLabel = qlCompressionLevel, .MinBitrate = 0, .MaxBitrate = 0, .DefaultBitrate = 0, .AutoMinBitrate = 0,
     .AutoMaxBitrate = 0, .SampleRates = {}, .bAutoSampling = true, .DefaultSampleRate = 0, .MaxChannels = 8,
     .bSourceDepth = true, .Tags = tsVorbisComment},
};

// Indexes kFormats by the id, which relies on each entry sitting at the index of its Id.
const TOutputFormat& MP3Format() { return kFormats[ofMP3]; }

std::span<const TBitrateModeItem> ModesOf(const TOutputFormat& f) {
  // WAV and stream copy have empty Modes and Qualities, so they get MP3's lists. This is what lets
  // SelectOutputFormat keep the choices when moving among those three.
  return f.Modes.empty() ? MP3Format().Modes : f.Modes;
}
std::span<const TQualityItem> QualitiesOf(const TOutputFormat& f) {
  return f.Qualities.empty() ? MP3Format().Qualities : f.Qualities;
}

// Gives -1 for "Auto" or any text that is not a whole integer; "1 - Mono" is not read as 1, since
// TryStrToInt needs the whole text.
int ItemNumber(const QString& text) {
  int v = 0;
  return TryStrToInt(text.trimmed(), v) ? v : -1;
}

// The item of a bitrate list nearest to kbps (the higher one on a tie); 0 when the list has
// no numbers.
int NearestBitrateItem(const QStringList& items, int kbps) {
  // Item 0, the Auto item, is skipped. The <= makes the later item win a tie: in 8, 16, 24 with
  // kbps 20, both 16 and 24 are 4 away, and 24 wins.
  int best = -1;
  for (int i = 1; i < items.size(); ++i) {
    const int v = ItemNumber(items[i]);
    if (v <= 0) continue;
    if (best < 0 || std::abs(v - kbps) <= std::abs(ItemNumber(items[best]) - kbps)) best = i;
  }
  // With no numeric item, best stays -1 and becomes 0, the Auto item.
  return std::max(best, 0);
}

}  // namespace

// Without a selection the builder has always made a plain WAV (no codec, ".wav").
const TOutputFormat& OutputFormat(int index) {
  // A negative or too large index, including -1 for no selection, gives WAV.
  return index >= 0 && index < kOutputFormatCount ? kFormats[index] : kFormats[ofWAV];
}

const TOutputFormat& OutputFormatOf(const TEncoderControls& ec) { return OutputFormat(ec.cbOutputFormat.ItemIndex); }

std::span<const TOutputFormat> OutputFormats() { return kFormats; }

const TOutputFormat* OutputFormatBySwitch(const QString& name) {
  for (const TOutputFormat& f : kFormats)
    if (name.trimmed().compare(QLatin1String(f.SwitchName), Qt::CaseInsensitive) == 0) return &f;
  return nullptr;
}

const TOutputFormat* OutputFormatByProfileName(const QString& name) {
  for (const TOutputFormat& f : kFormats)
    if (name.trimmed().compare(QLatin1String(f.ProfileName), Qt::CaseInsensitive) == 0) return &f;
  return nullptr;
}

// The switch names in table order, e.g. "MP3|WAV|COPY|..."; OutputFormatBySwitch compares against
// the same names, trimmed and without regard to case.
QString OutputFormatSwitchNames() {
  QStringList names;
  for (const TOutputFormat& f : kFormats) names << QLatin1String(f.SwitchName);
  return names.join(QLatin1Char('|'));
}

QStringList OutputFormatCaptions() {
  QStringList out;
  for (const TOutputFormat& f : kFormats) out << QString::fromUtf8(f.Caption);
  return out;
}

QStringList ModeItemsOf(const TOutputFormat& f) {
  QStringList out;
  for (const TBitrateModeItem& m : ModesOf(f)) out << QString::fromUtf8(m.Caption);
  return out;
}

QStringList QualityItemsOf(const TOutputFormat& f) {
  QStringList out;
  for (const TQualityItem& q : QualitiesOf(f)) out << QString::fromUtf8(q.Caption);
  return out;
}

QStringList BitrateItemsOf(const TOutputFormat& f, const QString& autoText) {
  // A format without its own bitrate list uses the shared kAudioBitrateItems. Item 0 always
  // becomes autoText, so an empty autoText gives an empty first item.
  QStringList out = f.Bitrates.empty() ? ItemsOf(kAudioBitrateItems) : ItemsOf(f.Bitrates.data(),
                                                                                static_cast<int>(f.Bitrates.size()));
  out[0] = autoText;
  return out;
}

const TBitrateModeItem* SelectedMode(const TOutputFormat& f, int modeIndex) {
  const auto modes = ModesOf(f);
  // Returns nullptr for an index outside the mode list, which may be MP3's borrowed list, e.g. -1.
  return modeIndex >= 0 && modeIndex < static_cast<int>(modes.size()) ? &modes[static_cast<size_t>(modeIndex)]
                                                                       : nullptr;
}

const TBitrateModeItem& ModeOrLast(const TOutputFormat& f, int modeIndex) {
  const TBitrateModeItem* m = SelectedMode(f, modeIndex);
  // An invalid index falls back to the last mode; for MP3 that is the VBR preset mode.
  return m ? *m : ModesOf(f).back();
}

const TQualityItem* SelectedQuality(const TOutputFormat& f, int qualityIndex) {
  const auto items = QualitiesOf(f);
  return qualityIndex >= 0 && qualityIndex < static_cast<int>(items.size())
             ? &items[static_cast<size_t>(qualityIndex)]
             : nullptr;
}

int QualityIndexOf(const TOutputFormat& f, int number) {
  // kNoQualityValue is never looked up, so an item that carries it cannot be found by number.
  if (number == kNoQualityValue) return -1;
  const auto items = QualitiesOf(f);
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].Number == number) return static_cast<int>(i);
  return -1;
}

QString QualityRangeText(const TOutputFormat& f) {
  if (!f.bEncoder) return QString();
  bool bUses = false;
  for (const TBitrateModeItem& m : ModesOf(f)) bUses = bUses || m.bQuality;
  // WAV, stream copy and any encoder whose modes never use a quality level get an empty text.
  if (!bUses) return QString();
  int lo = 0, hi = 0;
  bool bAny = false;
  for (const TQualityItem& q : QualitiesOf(f)) {
    if (q.Number == kNoQualityValue) continue;
    lo = bAny ? std::min(lo, q.Number) : q.Number;
    hi = bAny ? std::max(hi, q.Number) : q.Number;
    bAny = true;
  }
  // Vorbis gives "-1 to 10", and MP3 "0 to 9", because its 320 kbit/s CBR preset is skipped.
  return bAny ? QStringLiteral("%1 to %2").arg(lo).arg(hi) : QString();
}

int AutoBitrate(const TOutputFormat& f, int sourceKbps) {
  // An unknown source bitrate (0 or less) gives the format's default, e.g. 192 for AAC.
  if (sourceKbps < 1) return f.DefaultBitrate;
  const QStringList items = BitrateItemsOf(f, QString());
  int value = f.AutoMaxBitrate;
  // Takes the first item at or above the source, then clamps it to the auto limits. For AAC, a 100
  // kbit/s source finds 112, which is kept. A 300 kbit/s source finds 320, which is clamped to
  // 256. With no item high enough, value stays at AutoMaxBitrate. Where both limits are 0 (WAV,
  // FLAC), the result is 0.
  for (int i = 1; i < items.size(); ++i) {
    const int v = ItemNumber(items[i]);
    if (v >= sourceKbps) {
      value = v;
      break;
    }
  }
  return std::clamp(value, f.AutoMinBitrate, f.AutoMaxBitrate);
}

int InsertBitrateItem(TListControl& list, int kbps, const TOutputFormat& f) {
  // Returns -1 outside the format's range and for any format without bitrates (MaxBitrate 0).
  if (kbps < f.MinBitrate || kbps > f.MaxBitrate || f.MaxBitrate <= 0) return -1;
  const QString text = QString::number(kbps);
  const int at = list.IndexOf(text);
  // An item with the same text is reused, not duplicated.
  if (at >= 0) return at;
  int pos = static_cast<int>(list.Items.size());
  // Inserts before the first larger number so the list stays rising, or at the end; e.g. 100 goes
  // between 96 and 112.
  for (int i = 1; i < list.Items.size(); ++i) {
    if (ItemNumber(list.Items[i]) > kbps) {
      pos = i;
      break;
    }
  }
  const int was = list.ItemIndex;
  list.Items.insert(pos, text);
  // The selection is shifted with its item, so it keeps pointing at the same text.
  if (was >= pos) list.Select(was + 1);
  return pos;
}

bool SampleRateAllowed(const TOutputFormat& f, int hz) {
  // No list of rates means every rate is allowed.
  if (f.SampleRates.empty()) return true;
  return std::find(f.SampleRates.begin(), f.SampleRates.end(), hz) != f.SampleRates.end();
}

int NearestSampleRate(const TOutputFormat& f, int hz) {
  if (f.SampleRates.empty()) return hz;
  int best = f.SampleRates.front();
  for (const int r : f.SampleRates)
    if (std::abs(r - hz) <= std::abs(best - hz)) best = r;
  return best;
}

TFormatFit FitEncoderControls(TEncoderControls& ec) {
  TFormatFit fit;
  const TOutputFormat& f = OutputFormatOf(ec);

  // Sampling: a rate the encoder cannot take, or "Auto" where the format has a fixed rate.
  const QString rateText = ec.cbAudioSampling.Text();
  const int rate = ItemNumber(rateText);
  // Index 0 (Auto) and no selection (-1) both count as Auto.
  const bool bAuto = ec.cbAudioSampling.ItemIndex <= 0;
  int wanted = -1;
  // E.g. Opus with Auto wants 48000.
  if (bAuto && !f.bAutoSampling) wanted = f.DefaultSampleRate;
  if (!bAuto && rate > 0 && !SampleRateAllowed(f, rate)) wanted = NearestSampleRate(f, rate);
  if (wanted > 0) {
    const int at = ec.cbAudioSampling.IndexOf(QString::number(wanted));
    // Only a change the list can show is made and reported. If the wanted rate is not an item, or
    // is already selected, nothing changes.
    if (at >= 0 && at != ec.cbAudioSampling.ItemIndex) {
      ec.cbAudioSampling.Select(at);
      fit.bSampling = true;
      fit.OldSampling = rateText;
      fit.NewSampling = ec.cbAudioSampling.Text();
    }
  }

  // Bitrate: a number outside the format's range (a hand-written profile) becomes its nearest item.
  if (f.MaxBitrate > 0 && ec.cbAudioBitrate.ItemIndex > 0) {
    const QString text = ec.cbAudioBitrate.Text();
    const int kbps = ItemNumber(text);
    if (kbps > 0 && (kbps < f.MinBitrate || kbps > f.MaxBitrate)) {
      // The value is clamped first and then matched to the nearest item; e.g. 400 for AAC becomes
      // 320, which selects the item "320".
      ec.cbAudioBitrate.Select(NearestBitrateItem(ec.cbAudioBitrate.Items, std::clamp(kbps, f.MinBitrate,
                                                                                      f.MaxBitrate)));
      fit.bBitrate = true;
      fit.OldBitrate = text;
      fit.NewBitrate = ec.cbAudioBitrate.Text();
    }
  }
  return fit;
}

TFormatFit SelectOutputFormat(TEncoderControls& ec, int index) {
  const TOutputFormat& from = OutputFormatOf(ec);
  const TOutputFormat& to = OutputFormat(index);
  ec.cbOutputFormat.Select(index);
  // The rate a format forced (Opus: 48000) is not the user's choice: the next format gets
  // "Auto" back, so that FLAC of a 44.1 kHz source stays at 44.1 kHz.
  if (!from.bAutoSampling && to.bAutoSampling && ec.cbAudioSampling.Text() == QString::number(from.DefaultSampleRate))
    ec.cbAudioSampling.Select(0);

  // Only a list that changes is put in: MP3, WAV and stream copy share theirs, choices and all.
  const QStringList modes = ModeItemsOf(to);
  // Replaces the list when the two formats' lists differ, or when the control does not yet hold
  // the new list, e.g. on the first fill. The choice then returns to the format's default.
  if (modes != ModeItemsOf(from) || ec.cbBitrateMode.Items != modes) {
    ec.cbBitrateMode.Items = modes;
    ec.cbBitrateMode.Select(to.DefaultMode);
  }
  const QStringList qualities = QualityItemsOf(to);
  if (qualities != QualityItemsOf(from) || ec.cbPresets.Items != qualities) {
    ec.cbPresets.Items = qualities;
    ec.cbPresets.Select(to.DefaultQuality);
  }
  // Item 0 holds the active language's Auto text, so it is carried into the new list.
  const QString autoText = ec.cbAudioBitrate.Items.isEmpty() ? kEnglishAutoText : ec.cbAudioBitrate.Items[0];
  const QStringList bitrates = BitrateItemsOf(to, autoText);
  if (bitrates != ec.cbAudioBitrate.Items) {
    const QString was = ec.cbAudioBitrate.Text();
    const int at = bitrates.indexOf(was);
    ec.cbAudioBitrate.Items = bitrates;
    // A text found in the new list keeps its item, and Auto or no selection selects Auto. A
    // bitrate missing from the new list moves to its nearest item; e.g. MP3's 8 kbit/s in the AAC
    // list becomes 32.
    if (at >= 0 || ec.cbAudioBitrate.ItemIndex <= 0)
      ec.cbAudioBitrate.Select(std::max(at, 0));
    else
      ec.cbAudioBitrate.Select(NearestBitrateItem(bitrates, ItemNumber(was)));
  }
  // Any rate or bitrate the new format still cannot take is then moved, and the moves are returned
  // for the caller to report.
  return FitEncoderControls(ec);
}

}  // namespace sonarvo
