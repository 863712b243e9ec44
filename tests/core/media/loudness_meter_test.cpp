// The meter on samples handed to it directly: rates a damaged header may declare; the tap's
// reader on a pipe written here.
#include <gtest/gtest.h>

#include <QFile>
#include <algorithm>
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

// A tap told to meter part of what is written: the frames of [from, until) reach the meter,
// margin frames on either side are kept aside exactly, the rest is dropped, however the writes
// fall across those places; frames added after Stop follow in the meter.
TEST(LoudnessTap, MetersOnlyItsPartAndKeepsTheMargins) {
  TLoudnessTap tap(2, 44100, QStringLiteral("stereo"), lmeIntegrated | lmeSamplePeak);
  ASSERT_TRUE(tap.IsOk());
  tap.MeterOnly(1000, 5000, 300);
  std::vector<float> all(2 * 7000);
  for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<float>(i / 2) / 10000.0f;
  {
    QFile pipe(tap.Path());
    ASSERT_TRUE(pipe.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    // Pieces that end inside frames and across every boundary.
    const char* bytes = reinterpret_cast<const char*>(all.data());
    const qint64 total = static_cast<qint64>(all.size() * sizeof(float));
    for (qint64 at = 0; at < total; at += 3107) ASSERT_GT(pipe.write(bytes + at, std::min<qint64>(3107, total - at)), 0);
  }
  tap.Stop();
  ASSERT_EQ(tap.KeptBefore().size(), 2u * 300);
  ASSERT_EQ(tap.KeptAfter().size(), 2u * 300);
  EXPECT_EQ(tap.KeptBefore().front(), all[2 * 700]);
  EXPECT_EQ(tap.KeptBefore().back(), all[2 * 1000 - 1]);
  EXPECT_EQ(tap.KeptAfter().front(), all[2 * 5000]);
  EXPECT_EQ(tap.KeptAfter().back(), all[2 * 5300 - 1]);
  tap.AddFrames(tap.KeptAfter().data(), 10);
  const std::unique_ptr<TLoudnessMeter> m = tap.Finish();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Frames(), 4010u);
  EXPECT_NEAR(m->Result().TruePeak, all[2 * 5009], 1e-7);
}

}  // namespace
