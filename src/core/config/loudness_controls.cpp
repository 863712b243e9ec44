/*
 * Turns a TLoudnessControls record into the values it means, and stores the record in the LOUDNESS
 * section of a profile. Mode() and TargetLufs() read the raw list indices defensively, so a bad
 * index falls back to None or to the clamped custom value. SaveLoudness erases the section when
 * every field is at its default. LoadLoudness starts from the defaults and takes only what parses
 * and lies in range.
 */
#include "config/loudness_controls.h"

#include <algorithm>
#include <cmath>

#include "config/ini_file.h"

namespace sonarvo {

namespace {

const QString kSection = QStringLiteral("LOUDNESS");
// Indexed by TLoudnessMode, so the order must match the enum. SaveLoudness writes
// kModeWords[Mode()], and LoadLoudness matches the words without regard to case.
const char* const kModeWords[] = {"None", "TrackTags", "AlbumTags", "Normalise"};

}  // namespace

TLoudnessMode TLoudnessControls::Mode() const {
  return cbLoudness >= 0 && cbLoudness < kLoudnessModeCount ? static_cast<TLoudnessMode>(cbLoudness) : lmNone;
}

double TLoudnessControls::TargetLufs() const {
  // The custom index 4 and any invalid index use the spin value, clamped to -70..0; e.g. a
  // spedLoudnessTarget of 5.0 gives 0.0.
  if (cbLoudnessTarget >= 0 && cbLoudnessTarget < kLoudnessTargetCustom) return kLoudnessTargets[cbLoudnessTarget];
  return std::clamp(spedLoudnessTarget, kLoudnessTargetMin, kLoudnessTargetMax);
}

bool TLoudnessControls::bAlbum() const {
  return Mode() == lmAlbumTags || (Mode() == lmNormalise && chLoudnessAlbum);
}

void TLoudnessControls::SetTarget(double lufs) {
  // A preset counts as matching within 1e-9, so -18.0 selects index 2. -17.5 matches none and
  // becomes the custom value, unclamped here.
  for (int i = 0; i < kLoudnessTargetCustom; ++i)
    if (std::fabs(kLoudnessTargets[i] - lufs) < 1e-9) {
      cbLoudnessTarget = i;
      return;
    }
  cbLoudnessTarget = kLoudnessTargetCustom;
  spedLoudnessTarget = lufs;
}

bool ParseDecibels(const QString& text, double& value) {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);  // C locale: "." whatever the user's locale
  if (!ok || !std::isfinite(v)) return false;
  value = v;
  return true;
}

QString DecibelText(double value) { return QString::number(value, 'f', 1); }

void SaveLoudness(TIniFile& ini, const TLoudnessControls& lc) {
  // Untouched, the section is left out: such a profile reads exactly as one written before the
  // setting existed, by this program and by older ones.
  if (lc == TLoudnessControls{}) {
    ini.EraseSection(kSection);
    return;
  }
  ini.WriteString(kSection, QStringLiteral("Mode"), QLatin1String(kModeWords[lc.Mode()]));
  // The index and the custom value are both written, whichever is in use, so a profile keeps a
  // custom value while a preset is selected.
  ini.WriteInteger(kSection, QStringLiteral("Target"), lc.cbLoudnessTarget);
  ini.WriteString(kSection, QStringLiteral("Custom"), DecibelText(lc.spedLoudnessTarget));
  ini.WriteString(kSection, QStringLiteral("TruePeak"), DecibelText(lc.spedTruePeak));
  ini.WriteBool(kSection, QStringLiteral("Album"), lc.chLoudnessAlbum);
}

void LoadLoudness(const TIniFile& ini, TLoudnessControls& lc) {
  TLoudnessControls out;  // every key that is missing reads as the default: None
  const QString mode = ini.ReadString(kSection, QStringLiteral("Mode"), QString()).trimmed();
  for (int i = 0; i < kLoudnessModeCount; ++i)
    if (mode.compare(QLatin1String(kModeWords[i]), Qt::CaseInsensitive) == 0) out.cbLoudness = i;
  const int target = ini.ReadInteger(kSection, QStringLiteral("Target"), out.cbLoudnessTarget);
  // An index outside 0..4 keeps the default index 1 (-16 LUFS).
  if (target >= 0 && target <= kLoudnessTargetCustom) out.cbLoudnessTarget = target;
  double v = 0;
  if (ParseDecibels(ini.ReadString(kSection, QStringLiteral("Custom"), QString()), v))
    out.spedLoudnessTarget = std::clamp(v, kLoudnessTargetMin, kLoudnessTargetMax);
  if (ParseDecibels(ini.ReadString(kSection, QStringLiteral("TruePeak"), QString()), v))
    out.spedTruePeak = std::clamp(v, kTruePeakCeilingMin, kTruePeakCeilingMax);
  out.chLoudnessAlbum = ini.ReadBool(kSection, QStringLiteral("Album"), false);
  lc = out;
}

}  // namespace sonarvo
