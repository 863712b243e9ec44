// Arbitrary bytes as the raw float audio FFmpeg hands the loudness meter (NaN, infinities,
// denormals and huge values included), with the channel count, rate, layout name and measures
// taken from the first bytes. Whatever the samples, a valid loudness is a finite level above
// the gate, the peak is finite, and the tag texts and gains derived from them are numbers.
#include <QString>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "media/loudness.h"

namespace {

void CheckResult(const sonarvo::TLoudness& l) {
  if (l.bValid && (!std::isfinite(l.Integrated) || l.Integrated < sonarvo::kAbsoluteGateLufs)) std::abort();
  if (!std::isfinite(l.Range) || !std::isfinite(l.TruePeak) || l.TruePeak < 0) std::abort();
  const QString peak = sonarvo::ReplayGainPeakText(l.TruePeak);
  if (peak.contains(QLatin1String("nan"), Qt::CaseInsensitive) || peak.contains(QLatin1String("inf"), Qt::CaseInsensitive))
    std::abort();
  if (!l.bValid) return;
  const double gain = sonarvo::ReplayGainDb(l.Integrated);
  if (!std::isfinite(gain) || sonarvo::ReplayGainText(gain).contains(QLatin1String("nan"), Qt::CaseInsensitive))
    std::abort();
  const int q = sonarvo::R128GainQ78(l.Integrated);
  if (q < -32768 || q > 32767) std::abort();
  if (!std::isfinite(sonarvo::NormaliseGain(l, -16.0, -1.0).GainDb)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Low rates make a 400 ms gating block out of a few samples, so short inputs reach the gates.
  // A meter at a real rate allocates megabytes of history that the sanitizer's allocator maps
  // and faults in afresh each time (two thirds of an execution's time): those rates come up
  // in 3 of 32 inputs, and the silent meter beside the signal's in 1 of 4.
  static const int kRates[] = {16, 50, 100, 400, 8000, 44100, 48000, 0,  16, 50, 100, 400, 1000, 2000, 16, 0,
                               16, 50, 100, 400, 1000, 2000, 16,    50, 16, 50, 100, 400, 1000, 2000, 16, 0};
  static const QString kLayouts[] = {QString(), QStringLiteral("stereo"), QStringLiteral("5.1(side)"),
                                     QStringLiteral("mono"), QStringLiteral("7.1"), QStringLiteral(" Quad "),
                                     QStringLiteral("no such layout"), QStringLiteral("downmix")};
  if (size < 4) return 0;
  const int rate = kRates[data[1] % 32];
  // At real rates, one or two channels: the history grows with each, and channel layouts take
  // the same paths at the low rates.
  const int channels = rate >= 8000 && data[0] % 9 > 2 ? 1 + data[0] % 2 : data[0] % 9;  // 0: refused
  const QString& layout = kLayouts[data[2] % 8];
  const unsigned what = data[3] % 16;
  const bool withSilent = (data[3] & 48) == 48;
  const int repeats = 1 + (data[2] >> 3);  // the samples again, up to 32 times: longer signals
  data += 4;
  size -= 4;
  std::vector<float> samples(size / sizeof(float));
  if (!samples.empty()) std::memcpy(samples.data(), data, samples.size() * sizeof(float));

  sonarvo::TLoudnessMeter track(channels, rate, layout, what);
  std::optional<sonarvo::TLoudnessMeter> silent;
  if (withSilent) silent.emplace(channels, rate, layout, what);
  if (track.IsOk() && channels > 0) {
    const size_t frames = samples.size() / static_cast<size_t>(channels);
    for (int i = 0; i < repeats; ++i) track.AddFrames(samples.data(), frames);
    if (silent) {
      std::vector<float> zeros(frames * static_cast<size_t>(channels), 0.0f);
      silent->AddFrames(zeros.data(), frames);
    }
  }
  CheckResult(track.Result());
  if (silent) CheckResult(silent->Result());
  CheckResult(sonarvo::AlbumLoudness({&track, silent ? &*silent : nullptr, nullptr}));
  return 0;
}
