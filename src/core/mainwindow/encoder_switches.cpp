/*
 * Applies the command line's format, bitrate, quality and loudness values to a copy of the encoder
 * controls, and writes that copy back only when every given value is accepted.
 * ApplyEncoderSwitches sets the format first. It then looks up that format's first bitrate-reading
 * mode and first quality-reading mode, checks the bitrate and then the quality, and hands loudness
 * to ApplyLoudnessSwitches. Last, it runs FitEncoderControls before committing. Every refusal
 * stores a message when error is non-null and returns false, and the caller's record stays as it
 * was.
 */
#include "mainwindow/encoder_switches.h"

#include <algorithm>
#include <iterator>

#include "config/ini_file.h"

namespace sonarvo {

namespace {

// The first mode of the format that reads the bitrate (bQuality false) or the quality.
int FirstModeReading(const TOutputFormat& f, bool bQuality) {
  // SelectedMode may yield null for an index, and that index is skipped. The result is -1 when no
  // mode reads the wanted value.
  const QStringList modes = ModeItemsOf(f);
  for (int i = 0; i < modes.size(); ++i) {
    const TBitrateModeItem* m = SelectedMode(f, i);
    if (m && (bQuality ? m->bQuality : m->bBitrate)) return i;
  }
  return -1;
}

QString FormatName(const TOutputFormat& f) { return QLatin1String(f.SwitchName); }

// The bitrates MP3 takes: its list's numbers.
QString ListedBitrates(const TListControl& list) {
  QStringList numbers;
  // Item 0 is left out of the accepted values that the message lists.
  for (int i = 1; i < list.Count(); ++i) numbers << list.Items[i];
  return numbers.join(QStringLiteral(", "));
}

}  // namespace

bool ApplyLoudnessSwitches(TLoudnessControls& lc, const TRunParams& rp, QString* error) {
  const auto fail = [&](const QString& message) {
    if (error) *error = message;
    return false;
  };
  // Works on a copy, so a refused -NORMALIZE leaves lc unchanged even when -REPLAYGAIN in the same
  // call was accepted.
  TLoudnessControls out = lc;
  // Starts from the current album setting, so -NORMALIZE without -REPLAYGAIN keeps chLoudnessAlbum
  // as lc had it.
  bool bAlbum = out.bAlbum();
  if (!rp.ReplayGainParam.isEmpty()) {
    static const struct {
      const char* Word;
      TLoudnessMode Mode;
    } kWords[] = {{"OFF", lmNone}, {"TRACK", lmTrackTags}, {"ALBUM", lmAlbumTags}};
    const auto* it = std::find_if(std::begin(kWords), std::end(kWords), [&](const auto& w) {
      // The match ignores letter case, so "album" and "Album" both select lmAlbumTags. Any other
      // word fails.
      return rp.ReplayGainParam.compare(QLatin1String(w.Word), Qt::CaseInsensitive) == 0;
    });
    if (it == std::end(kWords))
      return fail(QStringLiteral("-REPLAYGAIN=%1: use OFF, TRACK or ALBUM").arg(rp.ReplayGainParam));
    out.cbLoudness = it->Mode;
    bAlbum = it->Mode == lmAlbumTags;
  }
  if (!rp.TruePeakParam.isEmpty()) {
    double dbtp = 0;
    if (!ParseDecibels(rp.TruePeakParam, dbtp))
      return fail(QStringLiteral("-TRUEPEAK=%1: not a number of dBTP").arg(rp.TruePeakParam));
    // Only values strictly outside the two limits fail, so each limit itself is accepted.
    if (dbtp > kTruePeakCeilingMax || dbtp < kTruePeakCeilingMin)
      return fail(QStringLiteral("-TRUEPEAK=%1: the ceiling must lie from %2 to %3 dBTP")
                      .arg(rp.TruePeakParam, DecibelText(kTruePeakCeilingMin), DecibelText(kTruePeakCeilingMax)));
    out.spedTruePeak = dbtp;
  }
  if (!rp.NormalizeParam.isEmpty()) {
    double lufs = 0;
    if (!ParseDecibels(rp.NormalizeParam, lufs))
      return fail(QStringLiteral("-NORMALIZE=%1: not a number of LUFS, e.g. -16").arg(rp.NormalizeParam));
    if (lufs > kLoudnessTargetMax || lufs < kLoudnessTargetMin)
      return fail(QStringLiteral("-NORMALIZE=%1: the target must lie from %2 to %3 LUFS")
                      .arg(rp.NormalizeParam, DecibelText(kLoudnessTargetMin), DecibelText(kLoudnessTargetMax)));
    // Runs after -REPLAYGAIN and replaces its mode. For example, -REPLAYGAIN=TRACK -NORMALIZE=-16
    // ends in lmNormalise with chLoudnessAlbum false.
    out.cbLoudness = lmNormalise;
    out.SetTarget(lufs);
    // With -REPLAYGAIN=ALBUM an album gets one gain.
    out.chLoudnessAlbum = bAlbum;
  }
  lc = out;
  return true;
}

bool ApplyEncoderSwitches(TEncoderControls& ec, const TRunParams& rp, QString* error) {
  const auto fail = [&](const QString& message) {
    if (error) *error = message;
    return false;
  };
  TEncoderControls out = ec;

  if (!rp.FormatParam.isEmpty()) {
    const TOutputFormat* f = OutputFormatBySwitch(rp.FormatParam);
    if (!f)
      return fail(QStringLiteral("-FORMAT=%1: not an output format; use one of %2")
                      .arg(rp.FormatParam, OutputFormatSwitchNames()));
    // The format changes before bitrate and quality are checked, so those values are judged
    // against the new format.
    SelectOutputFormat(out, f->Id);
  }
  const TOutputFormat& f = OutputFormatOf(out);
  // A format without an encoder gets -1 for both modes, so any -BITRATE= or -QUALITY= is refused
  // for it.
  const int bitrateMode = f.bEncoder ? FirstModeReading(f, false) : -1;
  const int qualityMode = f.bEncoder ? FirstModeReading(f, true) : -1;

  // MP3 and Vorbis read a bitrate or a quality, by mode: both at once would leave one unused.
  if (!rp.BitrateParam.isEmpty() && !rp.QualityParam.isEmpty() && bitrateMode >= 0 && qualityMode >= 0)
    return fail(QStringLiteral("-BITRATE= and -QUALITY=: %1 takes one or the other, not both").arg(FormatName(f)));

  if (!rp.BitrateParam.isEmpty()) {
    int kbps = 0;
    if (!TryStrToInt(rp.BitrateParam, kbps))
      return fail(QStringLiteral("-BITRATE=%1: not a number of kbit/s").arg(rp.BitrateParam));
    if (bitrateMode < 0) return fail(QStringLiteral("-BITRATE=%1: %2 has no bitrate").arg(rp.BitrateParam, FormatName(f)));
    int at = -1;
    // With an empty Bitrates list, only a number already in the control's list is taken. For
    // example, 192 needs a "192" item, and zero or a negative value fails without a lookup.
    if (f.Bitrates.empty()) {
      // MP3 keeps its standard bitrates: LAME rounds any other.
      at = kbps > 0 ? out.cbAudioBitrate.IndexOf(QString::number(kbps)) : -1;
      if (at < 0)
        return fail(QStringLiteral("-BITRATE=%1: %2 takes %3 kbit/s")
                        .arg(rp.BitrateParam, FormatName(f), ListedBitrates(out.cbAudioBitrate)));
    } else {
      // A negative index means refusal; the message then names the format's MinBitrate to
      // MaxBitrate.
      at = InsertBitrateItem(out.cbAudioBitrate, kbps, f);
      if (at < 0)
        return fail(QStringLiteral("-BITRATE=%1: %2 takes %3 to %4 kbit/s")
                        .arg(rp.BitrateParam, FormatName(f))
                        .arg(f.MinBitrate)
                        .arg(f.MaxBitrate));
    }
    out.cbAudioBitrate.Select(at);
    // The mode changes only when the current one reads no bitrate, so a chosen mode that already
    // reads a bitrate is kept.
    const TBitrateModeItem* mode = SelectedMode(f, out.cbBitrateMode.ItemIndex);
    if (!mode || !mode->bBitrate) out.cbBitrateMode.Select(bitrateMode);
  }

  if (!rp.QualityParam.isEmpty()) {
    int number = 0;
    const QString range = QualityRangeText(f);
    if (qualityMode < 0 || range.isEmpty())
      return fail(QStringLiteral("-QUALITY=%1: %2 has no quality setting%3")
                      .arg(rp.QualityParam, FormatName(f),
                           bitrateMode >= 0 ? QStringLiteral("; use -BITRATE=") : QString()));
    // A value that is not a number skips QualityIndexOf and fails with the format's range text.
    const int at = TryStrToInt(rp.QualityParam, number) ? QualityIndexOf(f, number) : -1;
    if (at < 0) return fail(QStringLiteral("-QUALITY=%1: %2 takes %3").arg(rp.QualityParam, FormatName(f), range));
    out.cbPresets.Select(at);
    // A quality always switches to the first quality-reading mode.
    out.cbBitrateMode.Select(qualityMode);
  }

  // On failure, error already holds the loudness message, and ec has not been touched.
  if (!ApplyLoudnessSwitches(out.Loudness, rp, error)) return false;

  // Runs on the finished copy, just before it replaces ec.
  FitEncoderControls(out);
  ec = out;
  return true;
}

}  // namespace sonarvo
