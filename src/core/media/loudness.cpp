/*
 * Wraps libebur128 in a meter that is set up for one channel layout, fed interleaved float frames
 * and read out as a TLoudness. The constructor maps FFmpeg's layout name to BS.1770 positions
 * through KnownLayouts, and falls back to DefaultPositions when the name is unknown or its channel
 * count differs. Result reads the ebur128 state held in the private TState, and AlbumLoudness
 * passes several meters' states to libebur128's multi-state calls, so those meters must still
 * exist during that call. The remaining functions turn a measured loudness into ReplayGain, Opus
 * R128 and normalisation gains, and build the FFmpeg arguments whose raw output feeds a meter.
 */
#include "media/loudness.h"

#include <ebur128.h>

#include <QHash>
#include <algorithm>
#include <cmath>
#include <limits>

namespace sonarvo {

namespace {

// FFmpeg's channel order of the layouts it names, as BS.1770's positions: the front pair
// at ±30°, the centre at 0°, surrounds (side or back) weighted +1.5 dB, LFE not counted.
const QHash<QString, QList<int>>& KnownLayouts() {
  static const int L = EBUR128_LEFT, R = EBUR128_RIGHT, C = EBUR128_CENTER, N = EBUR128_UNUSED,
                   LS = EBUR128_LEFT_SURROUND, RS = EBUR128_RIGHT_SURROUND, BC = EBUR128_Mp180;
  // Each list has one entry per channel in FFmpeg's order; an LFE gets N so that the later
  // channels keep their indices. In 7.0 and 7.1 both the side and the back pair are given the
  // surround positions.
  static const QHash<QString, QList<int>> map{
      {QStringLiteral("stereo"), {L, R}},
      {QStringLiteral("downmix"), {L, R}},
      {QStringLiteral("2.1"), {L, R, N}},
      {QStringLiteral("3.0"), {L, R, C}},
      {QStringLiteral("3.0(back)"), {L, R, BC}},
      {QStringLiteral("4.0"), {L, R, C, BC}},
      {QStringLiteral("quad"), {L, R, LS, RS}},
      {QStringLiteral("quad(side)"), {L, R, LS, RS}},
      {QStringLiteral("3.1"), {L, R, C, N}},
      {QStringLiteral("5.0"), {L, R, C, LS, RS}},
      {QStringLiteral("5.0(side)"), {L, R, C, LS, RS}},
      {QStringLiteral("4.1"), {L, R, C, N, BC}},
      {QStringLiteral("5.1"), {L, R, C, N, LS, RS}},
      {QStringLiteral("5.1(side)"), {L, R, C, N, LS, RS}},
      {QStringLiteral("6.0"), {L, R, C, BC, LS, RS}},
      {QStringLiteral("6.1"), {L, R, C, N, BC, LS, RS}},
      {QStringLiteral("7.0"), {L, R, C, LS, RS, LS, RS}},
      {QStringLiteral("7.1"), {L, R, C, N, LS, RS, LS, RS}},
  };
  return map;
}

// The positions of channels of a layout FFmpeg does not name: its usual layout of that count.
QList<int> DefaultPositions(int channels) {
  // Seven channels take 6.1 rather than a 7.0, and one channel never gets here because the
  // constructor handles mono first.
  switch (channels) {
    case 2: return KnownLayouts().value(QStringLiteral("stereo"));
    case 3: return KnownLayouts().value(QStringLiteral("3.0"));
    case 4: return KnownLayouts().value(QStringLiteral("quad"));
    case 5: return KnownLayouts().value(QStringLiteral("5.0"));
    case 6: return KnownLayouts().value(QStringLiteral("5.1"));
    case 7: return KnownLayouts().value(QStringLiteral("6.1"));
    case 8: return KnownLayouts().value(QStringLiteral("7.1"));
    default: break;
  }
  // No positions known at all: each channel as a front one.
  QList<int> p;
  // Nine channels, for example, alternate L, R, … and end on L.
  for (int c = 0; c < channels; ++c) p << (c % 2 == 0 ? EBUR128_LEFT : EBUR128_RIGHT);
  return p;
}

// Integrated loudness is always part of the mode, whatever bits are set in what.
int ModeOf(unsigned what) {
  int mode = EBUR128_MODE_I;
  if (what & lmeRange) mode |= EBUR128_MODE_LRA;
  if (what & lmeTruePeak) mode |= EBUR128_MODE_TRUE_PEAK;
  if (what & lmeSamplePeak) mode |= EBUR128_MODE_SAMPLE_PEAK;
  return mode;
}

// True peak wins over sample peak when both bits are set. With neither bit set, every channel
// gives an error code and the peak stays 0. Non-finite channel values are ignored, and the result
// is the largest of the channels.
double PeakOf(ebur128_state* st, unsigned what) {
  double peak = 0;
  for (unsigned c = 0; c < st->channels; ++c) {
    double p = 0;
    const int rc = (what & lmeTruePeak) ? ebur128_true_peak(st, c, &p)
                   : (what & lmeSamplePeak) ? ebur128_sample_peak(st, c, &p)
                                           : EBUR128_ERROR_INVALID_MODE;
    if (rc == EBUR128_SUCCESS && std::isfinite(p)) peak = std::max(peak, p);
  }
  return peak;
}

// A gated loudness is only a loudness when some block was above the absolute gate.
bool IsLoudness(double lufs) { return std::isfinite(lufs) && lufs >= kAbsoluteGateLufs; }

}  // namespace

// Owns the libebur128 state and frees it when the meter is destroyed. St stays null when the
// constructor rejected its input.
struct TLoudnessMeter::TState {
  ebur128_state* St = nullptr;
  ~TState() {
    if (St) ebur128_destroy(&St);
  }
};

// A TruePeak of 0.5 gives 20·log10(0.5) ≈ -6.02 dBTP.
double TLoudness::TruePeakDb() const {
  return TruePeak > 0 ? 20.0 * std::log10(TruePeak) : -std::numeric_limits<double>::infinity();
}

TLoudnessMeter::TLoudnessMeter(int channels, int sampleRate, const QString& layout, unsigned what)
    : F(std::make_unique<TState>()), FChannels(channels), FRate(sampleRate), FWhat(what) {
  // When rejected, St stays null: IsOk is false, and AddFrames and Result do nothing.
  if (channels < 1 || sampleRate < kMinLoudnessRate) return;
  F->St = ebur128_init(static_cast<unsigned>(channels), static_cast<unsigned long>(sampleRate), ModeOf(what));
  if (!F->St) return;
  const QString name = layout.trimmed().toLower();
  if (channels == 1) {
    // A mono file is played on both loudspeakers, and sounds as loud as its stereo twin.
    ebur128_set_channel(F->St, 0, EBUR128_DUAL_MONO);
    return;
  }
  // A "5.1" name with 6 channels uses its own list. A "5.1" name declared for 2 channels has the
  // wrong size and falls back to the stereo default.
  QList<int> positions = KnownLayouts().value(name);
  if (positions.size() != channels) positions = DefaultPositions(channels);
  for (int c = 0; c < channels; ++c) ebur128_set_channel(F->St, static_cast<unsigned>(c), positions[c]);
}

TLoudnessMeter::~TLoudnessMeter() = default;

bool TLoudnessMeter::IsOk() const { return F->St != nullptr; }

// frames counts per channel, so interleaved must hold frames × channels floats. FFrames grows
// whatever libebur128 returns.
void TLoudnessMeter::AddFrames(const float* interleaved, size_t frames) {
  if (!F->St || frames == 0) return;
  ebur128_add_frames_float(F->St, interleaved, frames);
  FFrames += frames;
}

TLoudness TLoudnessMeter::Result() const {
  TLoudness r;
  if (!F->St) return r;
  // 441 000 frames at 44 100 Hz give 10 s.
  r.DurationSec = FRate > 0 ? static_cast<double>(FFrames) / FRate : 0;
  double lufs = 0;
  // Silence or too short a signal leaves bValid false and Integrated at 0, but the duration and
  // peak are still filled in.
  if (ebur128_loudness_global(F->St, &lufs) == EBUR128_SUCCESS && IsLoudness(lufs)) {
    r.bValid = true;
    r.Integrated = lufs;
  }
  double lra = 0;
  if ((FWhat & lmeRange) && ebur128_loudness_range(F->St, &lra) == EBUR128_SUCCESS && std::isfinite(lra)) r.Range = lra;
  r.TruePeak = PeakOf(F->St, FWhat);
  return r;
}

TLoudness AlbumLoudness(const std::vector<const TLoudnessMeter*>& tracks) {
  std::vector<ebur128_state*> states;
  TLoudness r;
  for (const TLoudnessMeter* t : tracks) {
    if (!t || !t->F->St) continue;
    states.push_back(t->F->St);
    // The peak and duration are taken from every usable meter, whether or not the combined
    // loudness turns out valid.
    r.TruePeak = std::max(r.TruePeak, PeakOf(t->F->St, t->FWhat));
    r.DurationSec += t->FRate > 0 ? static_cast<double>(t->FFrames) / t->FRate : 0;
  }
  if (states.empty()) return r;
  double lufs = 0;
  if (ebur128_loudness_global_multiple(states.data(), states.size(), &lufs) == EBUR128_SUCCESS && IsLoudness(lufs)) {
    r.bValid = true;
    r.Integrated = lufs;
  }
  double lra = 0;
  bool bRange = true;
  // The combined range is only computed when every usable meter measured range.
  for (const TLoudnessMeter* t : tracks)
    if (t && t->F->St && !(t->FWhat & lmeRange)) bRange = false;
  if (bRange && ebur128_loudness_range_multiple(states.data(), states.size(), &lra) == EBUR128_SUCCESS &&
      std::isfinite(lra))
    r.Range = lra;
  return r;
}

// A track at -24 LUFS gets +6 dB.
double ReplayGainDb(double lufs) { return kReplayGainReferenceLufs - lufs; }

QString ReplayGainText(double gainDb) {
  // "-0.00 dB" reads oddly; a gain that rounds to zero is zero.
  if (std::fabs(gainDb) < 0.005) gainDb = 0;
  // A gain of -0.004 dB is written "0.00 dB".
  return QString::asprintf("%.2f dB", gainDb);
}

// Negative peaks are written as 0.000000.
QString ReplayGainPeakText(double peak) { return QString::asprintf("%.6f", std::max(peak, 0.0)); }

int R128GainQ78(double lufs) {
  // At -16 LUFS this gives (-23 + 16) × 256 = -1792.
  const double q = std::round((kR128ReferenceLufs - lufs) * 256.0);
  return static_cast<int>(std::clamp(q, -32768.0, 32767.0));
}

TNormaliseGain NormaliseGain(const TLoudness& l, double targetLufs, double ceilingDbtp) {
  TNormaliseGain g;
  if (!l.bValid) return g;
  g.GainDb = targetLufs - l.Integrated;
  const double peakDb = l.TruePeakDb();
  // With a target of -14, integrated -20 and a true peak of -3 dBTP under a -1 ceiling, the gain
  // is +6, but -3 + 6 > -1, so it is cut to 2 dB and flagged. An infinite peak (silence) never
  // limits.
  if (std::isfinite(peakDb) && peakDb + g.GainDb > ceilingDbtp) {
    g.GainDb = ceilingDbtp - peakDb;
    g.bPeakLimited = true;
  }
  return g;
}

QStringList LoudnessOutputArgs(const QStringList& shape, int channels, int sampleRate, const QString& path) {
  // Drops video and subtitles and forces 32-bit float little-endian raw samples at the meter's
  // channel count and rate, so the bytes can be fed to AddFrames unchanged.
  return shape + QStringList{QStringLiteral("-vn"), QStringLiteral("-sn"), QStringLiteral("-ac"),  QString::number(channels), QStringLiteral("-ar"),
                             QString::number(sampleRate), QStringLiteral("-c:a"), QStringLiteral("pcm_f32le"),
                             QStringLiteral("-f"),   QStringLiteral("f32le"),  path};
}

}  // namespace sonarvo
