#pragma once
// Loudness as broadcasters measure it (ITU-R BS.1770-4 / EBU R128): K-weighting, the absolute
// and relative gates over 400 ms blocks, loudness range and true peak, fed with interleaved
// float samples. An album's loudness is taken over the gated blocks of all its tracks
// together. Backed by libebur128.
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace sonarvo {

// The level ReplayGain 2.0 gains lead to, and the one Opus's R128 gains are relative to.
constexpr double kReplayGainReferenceLufs = -18.0;
constexpr double kR128ReferenceLufs = -23.0;
// Below the absolute gate nothing counts: such a measurement has no loudness.
constexpr double kAbsoluteGateLufs = -70.0;
// The lowest sample rate measured. The K-weighting's shelf at about 1.7 kHz needs a rate above
// twice that to mean anything, and libebur128 reads outside its buffers at 16 and 17 Hz, which a
// damaged header can declare.
constexpr int kMinLoudnessRate = 4000;

struct TLoudness {
  // False for digital silence or a signal shorter than one gating block: no loudness, so no
  // gain may be derived from it.
  bool bValid = false;
  double Integrated = 0;  // LUFS
  double Range = 0;       // LU
  double TruePeak = 0;    // linear, 1.0 = full scale (the sample peak when only that is measured)
  double DurationSec = 0;

  double TruePeakDb() const;  // dBTP; -inf for a true peak of 0
};

// What is measured; true peak needs four-times oversampling and costs the most.
enum TLoudnessMeasure : unsigned { lmeIntegrated = 1, lmeRange = 2, lmeTruePeak = 4, lmeSamplePeak = 8, lmeAll = 7 };

class TLoudnessMeter {
 public:
  // layout: FFmpeg's name of the channel layout ("stereo", "5.1(side)", "mono"); unknown or
  // empty: the usual layout of that many channels. LFE channels do not count, surround
  // channels weigh +1.5 dB, and a mono signal counts as played on both loudspeakers.
  TLoudnessMeter(int channels, int sampleRate, const QString& layout = QString(), unsigned what = lmeAll);
  ~TLoudnessMeter();
  TLoudnessMeter(const TLoudnessMeter&) = delete;
  TLoudnessMeter& operator=(const TLoudnessMeter&) = delete;

  bool IsOk() const;  // false for a channel count or rate that cannot be measured (see kMinLoudnessRate)
  int Channels() const { return FChannels; }
  int SampleRate() const { return FRate; }
  void AddFrames(const float* interleaved, size_t frames);
  size_t Frames() const { return FFrames; }
  TLoudness Result() const;

 private:
  friend TLoudness AlbumLoudness(const std::vector<const TLoudnessMeter*>& tracks);
  struct TState;
  std::unique_ptr<TState> F;
  int FChannels = 0;
  int FRate = 0;
  unsigned FWhat = 0;
  size_t FFrames = 0;
};

// The album as a whole: the integrated loudness of every track's gated blocks together (never
// an average of the tracks' values), the highest true peak. Null entries are left out. Also a
// track measured in parts (segments encoded by processes of their own): only the few blocks
// across a seam are lost.
TLoudness AlbumLoudness(const std::vector<const TLoudnessMeter*>& tracks);

// ReplayGain 2.0: the gain that brings lufs to -18 LUFS, and the tags' text forms
// ("-6.53 dB", "0.988553").
double ReplayGainDb(double lufs);
QString ReplayGainText(double gainDb);
QString ReplayGainPeakText(double peak);
// Opus R128_TRACK_GAIN / R128_ALBUM_GAIN: the gain to -23 LUFS in 1/256 dB (Q7.8), kept
// within a 16-bit integer.
int R128GainQ78(double lufs);

// The one gain of loudness normalisation: target - integrated, lowered so that the true peak
// stays at or under the ceiling (no limiter). bPeakLimited when the target could not be reached.
struct TNormaliseGain {
  double GainDb = 0;
  bool bPeakLimited = false;
};
TNormaliseGain NormaliseGain(const TLoudness& l, double targetLufs, double ceilingDbtp);

// The arguments of FFmpeg's raw output the meter reads: the audio as the encoder gets it
// (shape: stream map, filters, channel count, time range), as 32-bit float samples of a
// fixed channel count and rate, written to path.
QStringList LoudnessOutputArgs(const QStringList& shape, int channels, int sampleRate, const QString& path);

// Reads FFmpeg's raw output through a named pipe into a meter while FFmpeg runs: a reader
// thread of its own, so FFmpeg never waits for the measurement longer than it takes.
class TLoudnessTap {
 public:
  TLoudnessTap(int channels, int sampleRate, const QString& layout = QString(), unsigned what = lmeAll);
  ~TLoudnessTap();  // stops the reader and removes the pipe
  TLoudnessTap(const TLoudnessTap&) = delete;
  TLoudnessTap& operator=(const TLoudnessTap&) = delete;

  bool IsOk() const;      // the pipe and the reader exist
  QString Path() const;   // where FFmpeg writes
  // Before the writer starts: of the frames it writes (counted from its first) only those of
  // [from, until) are metered (until -1: to its end); margin frames on either side of them are
  // kept aside, the rest dropped. For a stream whose frames just outside the measured part are
  // known only later to belong to the measurement.
  void MeterOnly(int64_t from, int64_t until, int64_t margin);
  // Once the writer has ended: what it left in the pipe is read, the reader stops. The meter
  // then holds everything written (of the part MeterOnly chose).
  void Stop();
  // After Stop: the frames kept aside before from and from until on (interleaved), and frames
  // that follow what the meter holds.
  const std::vector<float>& KeptBefore() const;
  const std::vector<float>& KeptAfter() const;
  void AddFrames(const float* interleaved, size_t frames);
  int Channels() const;
  // Stop, and the meter.
  std::unique_ptr<TLoudnessMeter> Finish();

 private:
  struct TImpl;
  std::unique_ptr<TImpl> F;
};

// A decode-only pass: ffmpeg reads input (its options up to and including "-i FILE") and
// hands the shaped audio to a meter. Null with exitCode set when ffmpeg failed; raises
// EOSError only when it cannot be started. Safe on any thread: it leaves the runner's single
// child and its hooks alone.
std::unique_ptr<TLoudnessMeter> MeasureLoudness(const QString& ffmpeg, const QStringList& input,
                                                const QStringList& shape, int channels, int sampleRate,
                                                const QString& layout, uint32_t* exitCode = nullptr,
                                                unsigned what = lmeAll);

}  // namespace sonarvo
