// Loudness measured through FFmpeg's raw output against EBU Tech 3341 / 3342 style signals
// generated with lavfi: integrated loudness, gating, channel weighting, loudness range, true
// peak, albums, and the signals that have no loudness at all.
#include <gtest/gtest.h>

#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>

#include "conversion/console_runner.h"
#include "media/banner_parser.h"
#include "media/file_info_report.h"
#include "media/loudness.h"
#include "test_util.h"

using namespace sonarvo;

namespace {

const QString kFFmpeg = QStringLiteral("ffmpeg");

// Amplitude of a sine whose peak is at dbfs.
QString Amp(double dbfs) { return QString::number(std::pow(10.0, dbfs / 20.0), 'g', 9); }
QString Sine(double dbfs, int hz = 1000) { return QStringLiteral("%1*sin(2*PI*%2*t)").arg(Amp(dbfs)).arg(hz); }

struct TSignal {
  const char* Name;
  QString Expr;  // aevalsrc expression, channels separated by "|"
  int Rate;
  double Seconds;
  const char* Layout;  // aevalsrc channel layout; empty: one per expression
};

class LoudnessMeasure : public ::testing::Test {
 protected:
  static QTemporaryDir* Dir;
  static void SetUpTestSuite() { Dir = new QTemporaryDir; }
  static void TearDownTestSuite() {
    delete Dir;
    Dir = nullptr;
  }

  // A WAV of the signal (float, so no dither or clipping changes it).
  static QString Make(const TSignal& s) {
    const QString path = Dir->path() + "/" + s.Name + ".wav";
    if (QFileInfo::exists(path)) return path;
    // Commas inside the expression would end it in a filter graph.
    QString expr = s.Expr;
    expr.replace(",", "\\,");
    QString src = QStringLiteral("aevalsrc=%1:s=%2:d=%3").arg(expr).arg(s.Rate).arg(s.Seconds);
    if (*s.Layout) src += QStringLiteral(":c=") + s.Layout;
    QStringList out;
    const uint32_t rc = RunConsoleProcess(
        kFFmpeg, {"-hide_banner", "-nostdin", "-y", "-f", "lavfi", "-i", src, "-c:a", "pcm_f32le", path}, &out);
    EXPECT_EQ(rc, 0u) << out.join("\n").toStdString();
    return path;
  }

  static TLoudness Measure(const QString& path, int channels, int rate, const QString& layout) {
    uint32_t rc = 0;
    const auto meter = MeasureLoudness(kFFmpeg, {"-i", path}, {}, channels, rate, layout, &rc);
    EXPECT_EQ(rc, 0u);
    return meter ? meter->Result() : TLoudness{};
  }
};
QTemporaryDir* LoudnessMeasure::Dir = nullptr;

struct TCase {
  TSignal Signal;
  int Channels;
  const char* Layout;
  double Lufs;       // NAN: no loudness
  double Tolerance;
};

TEST_F(LoudnessMeasure, IntegratedLoudnessOfTestSignals) {
  const QString s23 = Sine(-23), s33 = Sine(-33);
  // -36 dBFS outside 10..70 s and -23 dBFS inside: the relative gate leaves the quiet parts out.
  const QString gated = QStringLiteral("if(between(t,10,70),%1,%2)*sin(2*PI*1000*t)").arg(Amp(-23), Amp(-36));
  const QString gated2 = QStringLiteral("if(lt(t,10)+gt(t,80),%1,if(lt(t,20)+gt(t,70),%2,%3))*sin(2*PI*1000*t)")
                             .arg(Amp(-72), Amp(-36), Amp(-23));
  const QString front = Sine(-28), surround = Sine(-24.5);
  const TCase cases[] = {
      {{"stereo_-23", s23 + "|" + s23, 48000, 20, ""}, 2, "stereo", -23.0, 0.1},
      {{"stereo_-33", s33 + "|" + s33, 48000, 20, ""}, 2, "stereo", -33.0, 0.1},
      {{"gate_relative", gated + "|" + gated, 48000, 80, ""}, 2, "stereo", -23.0, 0.1},
      {{"gate_absolute", gated2 + "|" + gated2, 48000, 90, ""}, 2, "stereo", -23.0, 0.1},
      {{"stereo_44k", s23 + "|" + s23, 44100, 20, ""}, 2, "stereo", -23.0, 0.1},
      // Played on both loudspeakers: as loud as the stereo signal of the same level.
      {{"mono_-23", s23, 48000, 20, ""}, 1, "mono", -23.0, 0.1},
      // L, R, C at -28 dBFS, LFE loud but not counted, Ls and Rs at -24.5 dBFS weighted +1.5 dB:
      // -0.691 + 10 log10(3 z(-28) + 2 * 1.41 z(-24.5)) = -21.3 LUFS (-22.4 without the surround
      // weight, louder than -10 with the LFE counted).
      {{"surround_5_1", front + "|" + front + "|" + front + "|" + Sine(-6, 60) + "|" + surround + "|" + surround,
        48000, 20, "5.1"},
       6, "5.1", -21.3, 0.1},
      {{"silence", "0|0", 48000, 5, ""}, 2, "stereo", NAN, 0},
      {{"clip_300ms", s23 + "|" + s23, 48000, 0.3, ""}, 2, "stereo", NAN, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Signal.Name);
    const TLoudness l = Measure(Make(c.Signal), c.Channels, c.Signal.Rate, c.Layout);
    if (std::isnan(c.Lufs)) {
      EXPECT_FALSE(l.bValid) << l.Integrated;
      EXPECT_TRUE(std::isfinite(l.Integrated));
    } else {
      ASSERT_TRUE(l.bValid);
      EXPECT_NEAR(l.Integrated, c.Lufs, c.Tolerance);
    }
  }
}

TEST_F(LoudnessMeasure, LoudnessRangeAndTruePeak) {
  // Tech 3342: 20 s at -20 dBFS then 20 s at -30 dBFS has a range of 10 LU.
  const QString steps = QStringLiteral("if(lt(t,20),%1,%2)*sin(2*PI*1000*t)").arg(Amp(-20), Amp(-30));
  const TLoudness range = Measure(Make({"range_10", steps + "|" + steps, 48000, 40, ""}), 2, 48000, "stereo");
  EXPECT_NEAR(range.Range, 10.0, 1.0);

  // A sine at a quarter of the rate with a 45 degree phase: its samples never reach the peak
  // of the wave between them, the true peak does.
  const QString quarter = QStringLiteral("%1*sin(2*PI*12000*t+PI/4)").arg(Amp(-6));
  const TLoudness tp = Measure(Make({"truepeak_-6", quarter + "|" + quarter, 48000, 5, ""}), 2, 48000, "stereo");
  EXPECT_NEAR(tp.TruePeakDb(), -6.0, 0.4);
}

TEST_F(LoudnessMeasure, AlbumIsMeasuredOverAllBlocksNotAveraged) {
  const QString loud = Sine(-14) + "|" + Sine(-14), quiet = Sine(-30) + "|" + Sine(-30);
  const QString both = QStringLiteral("if(lt(t,10),%1,%2)*sin(2*PI*1000*t)").arg(Amp(-14), Amp(-30));
  uint32_t rc = 0;
  const auto a = MeasureLoudness(kFFmpeg, {"-i", Make({"album_loud", loud, 48000, 10, ""})}, {}, 2, 48000, "stereo", &rc);
  const auto b = MeasureLoudness(kFFmpeg, {"-i", Make({"album_quiet", quiet, 48000, 10, ""})}, {}, 2, 48000, "stereo", &rc);
  ASSERT_TRUE(a && b);
  const TLoudness album = AlbumLoudness({a.get(), b.get(), nullptr});
  const TLoudness whole = Measure(Make({"album_whole", both + "|" + both, 48000, 20, ""}), 2, 48000, "stereo");
  ASSERT_TRUE(album.bValid);
  // The quiet track is under the album's relative gate: the album reads as its loud part.
  EXPECT_NEAR(album.Integrated, whole.Integrated, 0.1);
  EXPECT_NEAR(album.Integrated, -14.0, 0.2);
  EXPECT_GT(std::fabs(album.Integrated - (a->Result().Integrated + b->Result().Integrated) / 2), 5.0);
  EXPECT_NEAR(album.TruePeak, std::max(a->Result().TruePeak, b->Result().TruePeak), 1e-9);
}

TEST_F(LoudnessMeasure, FileReportShowsLoudnessRangeAndTruePeak) {
  const QString ffmpeg = QStandardPaths::findExecutable("ffmpeg");
  const QString s23 = Sine(-23);
  const QString report = LoudnessReportText(ffmpeg, GetVideoFileInfo(Make({"stereo_-23", s23 + "|" + s23, 48000, 20, ""}), ffmpeg));
  EXPECT_TRUE(report.contains("Integrated loudness: -23.0 LUFS")) << report.toStdString();
  EXPECT_TRUE(report.contains("Loudness range: 0.0 LU"));
  EXPECT_TRUE(report.contains("True peak: -23.0 dBTP"));
  const QString silent = LoudnessReportText(ffmpeg, GetVideoFileInfo(Make({"silence", "0|0", 48000, 5, ""}), ffmpeg));
  EXPECT_TRUE(silent.contains("Integrated loudness: none (silent or shorter than 400 ms)")) << silent.toStdString();
  EXPECT_TRUE(silent.contains("True peak: -inf dBTP"));
}

TEST_F(LoudnessMeasure, ABrokenInputFailsAndNamesItsExitCode) {
  const QString path = Dir->path() + "/broken.wav";
  ASSERT_TRUE(test::WriteFile(path, QByteArray("RIFF\x10\0\0\0WAVEjunkjunk", 20)));
  uint32_t rc = 0;
  EXPECT_EQ(MeasureLoudness(kFFmpeg, {"-i", path}, {}, 2, 48000, "stereo", &rc), nullptr);
  EXPECT_NE(rc, 0u);
}

}  // namespace

TEST(LoudnessTexts, GainsAndPeaksInTheirConventionalForms) {
  EXPECT_EQ(ReplayGainText(ReplayGainDb(-11.47)), "-6.53 dB");
  EXPECT_EQ(ReplayGainText(ReplayGainDb(-20.1)), "2.10 dB");
  EXPECT_EQ(ReplayGainText(-0.001), "0.00 dB");
  EXPECT_EQ(ReplayGainPeakText(0.9885531), "0.988553");
  // Opus: Q7.8 relative to -23 LUFS, within 16 bits.
  EXPECT_EQ(R128GainQ78(-23.0), 0);
  EXPECT_EQ(R128GainQ78(-14.0), -2304);
  EXPECT_EQ(R128GainQ78(-200.0), 32767);
}

TEST(LoudnessTexts, NormaliseGainStaysUnderTheCeiling) {
  TLoudness l;
  l.bValid = true;
  l.Integrated = -20.0;
  l.TruePeak = std::pow(10.0, -10.0 / 20);  // -10 dBTP
  TNormaliseGain g = NormaliseGain(l, -16.0, -1.0);
  EXPECT_NEAR(g.GainDb, 4.0, 1e-9);
  EXPECT_FALSE(g.bPeakLimited);
  l.TruePeak = std::pow(10.0, -3.0 / 20);  // -3 dBTP: +4 dB would reach +1 dBTP
  g = NormaliseGain(l, -16.0, -1.0);
  EXPECT_NEAR(g.GainDb, 2.0, 1e-9);
  EXPECT_TRUE(g.bPeakLimited);
  l.bValid = false;  // no loudness: no gain
  EXPECT_EQ(NormaliseGain(l, -16.0, -1.0).GainDb, 0.0);
}
