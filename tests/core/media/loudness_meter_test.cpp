// The meter on samples handed to it directly: rates a damaged header may declare.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "media/loudness.h"

using namespace sonarvo;

namespace {

std::vector<float> Sine(int rate, double seconds, double hz, int channels) {
  const size_t frames = static_cast<size_t>(rate * seconds);
  std::vector<float> s(frames * static_cast<size_t>(channels));
  for (size_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      s[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] =
          static_cast<float>(0.5 * std::sin(2 * M_PI * hz * static_cast<double>(i) / rate));
  return s;
}

// libebur128 read outside its buffers at 16 and 17 Hz; no rate below a real audio rate is
// measured, and feeding such a meter does nothing.
TEST(LoudnessMeter, RatesBelowAudioAreRefusedNotMeasured) {
  for (const int rate : {0, 1, 15, 16, 17, 18, 1000, kMinLoudnessRate - 1}) {
    for (const unsigned what : {unsigned(lmeIntegrated), unsigned(lmeAll), unsigned(lmeSamplePeak | lmeIntegrated)}) {
      TLoudnessMeter m(1, rate, QString(), what);
      EXPECT_FALSE(m.IsOk()) << rate;
      const std::vector<float> s = Sine(48000, 0.5, 1000, 1);
      m.AddFrames(s.data(), s.size());
      EXPECT_FALSE(m.Result().bValid) << rate;
    }
  }
  TLoudnessMeter ok(2, kMinLoudnessRate, QStringLiteral("stereo"));
  ASSERT_TRUE(ok.IsOk());
  const std::vector<float> s = Sine(kMinLoudnessRate, 3, 997, 2);
  ok.AddFrames(s.data(), s.size() / 2);
  const TLoudness l = ok.Result();
  EXPECT_TRUE(l.bValid);
  EXPECT_TRUE(std::isfinite(l.Integrated));
}

}  // namespace
