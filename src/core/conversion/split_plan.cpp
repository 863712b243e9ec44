#include "conversion/split_plan.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

#include "config/output_formats.h"
#include "media/banner_parser.h"

namespace sonarvo {

namespace {

// Demuxers that seek to the exact sample asked for (their timestamps count samples): a segment
// of such a source is sought to a whole second before its start and trimmed from there. Other
// sources (ASF, MP3, MP4 ...) land a few hundred samples off after a seek, so their segments
// decode from the range's start and drop what lies before by counting samples.
bool SeeksExactly(const QString& input, const TAudioStreamInfo& a) {
  static const QStringList kExts{QStringLiteral("wav"), QStringLiteral("flac"), QStringLiteral("aif"),
                                 QStringLiteral("aiff"), QStringLiteral("w64")};
  const QString ext = QFileInfo(input).suffix().toLower();
  return kExts.contains(ext) && (a.CodecFF.startsWith(QLatin1String("pcm_")) || a.CodecFF == QLatin1String("flac"));
}

int64_t RoundedSamples(double ms, int rate) { return static_cast<int64_t>(std::llround(ms * rate / 1000.0)); }

// Options of the encoded output that the raw copy needs to see the same samples.
bool KeptForRaw(const QString& option) {
  static const QStringList kKept{QStringLiteral("-vn"), QStringLiteral("-sn"), QStringLiteral("-map"),
                                 QStringLiteral("-af"), QStringLiteral("-ac"), QStringLiteral("-sample_fmt")};
  return kKept.contains(option);
}

// The shares of the range (summing to 1) of count segments whose processes take equally long
// when segment k first decodes everything before it at decodeCost of the time per sample that
// decoding and encoding take together (negative: a cost after the segment before has ended, as
// the FLAC join's). Segments that would get almost nothing are left out.
QList<double> SegmentShares(int count, double decodeCost) {
  QList<double> lengths;
  double before = 0;
  for (int k = 0; k < count; ++k) {
    const double l = 1.0 - decodeCost * before;  // with the first segment's length as 1
    if (l < 0.1) break;
    lengths << l;
    before += l;
  }
  for (double& l : lengths) l /= before;
  return lengths;
}

}  // namespace

TSplitPlan PlanSplit(const TSplitInputs& in) {
  TSplitPlan none;
  if (!in.Params || !in.Controls || !in.Info || in.Processes < 2) return none;
  const TEncodingParams& ep = *in.Params;
  const TVideoFileInfo& info = *in.Info;
  TSplitKind kind = skNone;
  switch (OutputFormatOf(*in.Controls).Id) {
    case ofWAV:
      kind = skWAV;
      break;
    case ofFLAC:
      kind = skFLAC;
      break;
    case ofMP3:
      kind = skMP3;
      break;
    default:
      return none;
  }
  if (ep.ParamsAudio == PARAMS_ERROR || info.NumberOfAudioStreams == 0) return none;
  const int track = std::clamp(in.Controls->cbAudioTrackNo.ItemIndex, 1, static_cast<int>(info.NumberOfAudioStreams));
  if (track > MAX_AUDIO_STREAMS) return none;
  const TAudioStreamInfo& a = info.AudioStreams[static_cast<size_t>(track - 1)];
  const int rate = StreamSamplingRate(info, track);
  // A resampler's state would show at every seam.
  if (rate <= 0 || (ep.AudioSampling > 0 && ep.AudioSampling != rate)) return none;
  // The rates of MPEG-1, 2 and 2.5 layer III (LAME resamples any other, which would show at seams).
  static const int kMp3Rates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
  if (kind == skMP3 && std::find(std::begin(kMp3Rates), std::end(kMp3Rates), rate) == std::end(kMp3Rates)) return none;
  const int64_t mp3Frame = Mp3FrameSamples(rate);
  // An unknown duration, or one the stream and the container disagree on, says nothing about
  // where the segments are.
  if (info.Duration <= 0) return none;
  if (a.DurationMs > 0 && std::abs(a.DurationMs - info.Duration) > 1000 + info.Duration / 100) return none;

  // ArgsOnePass: -y [-ss QUICK] -i INPUT [-ss SLOW] [output options] OUTPUT; a start offset is
  // sought in the input to QUICK and decoded on for SLOW more.
  const QStringList& all = ep.ArgsOnePass;
  qsizetype inputAt = -1;
  for (qsizetype i = 0; i + 1 < all.size(); ++i)
    if (all[i] == QLatin1String("-i") && all[i + 1] == ep.fIn) {
      inputAt = i;
      break;
    }
  const bool bStart = ep.StartOffsetMs > 0;
  const bool bQuickSeek = bStart && ep.StartOffsetQuickMs > 0;
  if (inputAt != (bQuickSeek ? 3 : 1) || all.size() < inputAt + 3) return none;
  const QStringList quickSeek = all.mid(1, inputAt - 1);
  QStringList outOpts = all.mid(inputAt + 2, all.size() - inputAt - 3);
  if (bStart) {
    if (outOpts.size() < 2 || outOpts[0] != QLatin1String("-ss") || ep.StartOffsetSlowMs <= 0) return none;
    outOpts.remove(0, 2);
  }
  bool bRangeEnd = false;
  QString filters;
  for (qsizetype i = 0; i < outOpts.size();) {
    const QString& o = outOpts[i];
    if (o == QLatin1String("-c:a") && i + 1 < outOpts.size() && outOpts[i + 1] == QLatin1String("copy")) return none;
    if (o == QLatin1String("-ss")) return none;
    if (o == QLatin1String("-t") && i + 1 < outOpts.size()) {
      bRangeEnd = true;
      outOpts.remove(i, 2);
      continue;
    }
    if (o == QLatin1String("-af") && i + 1 < outOpts.size()) {
      filters = outOpts[i + 1];
      outOpts.remove(i, 2);
      continue;
    }
    ++i;
  }
  if (bRangeEnd && ep.DurationMs < 0) return none;
  const double startMs = bStart ? ep.StartOffsetMs : 0;
  const double leftMs = info.Duration - startMs;
  const double rangeMs = bRangeEnd ? std::min<double>(ep.DurationMs, leftMs) : leftMs;
  if (rangeMs <= in.MinRangeMs) return none;

  TSplitPlan plan;
  plan.Kind = kind;
  plan.SampleRate = rate;
  plan.bRangeEnd = bRangeEnd && ep.DurationMs < leftMs;
  // FFmpeg starts "-ss" and ends "-t" at the samples nearest to the times.
  const int64_t rangeStart = RoundedSamples(startMs, rate);
  plan.PlannedSamples =
      plan.bRangeEnd ? RoundedSamples(ep.DurationMs, rate) : RoundedSamples(info.Duration, rate) - rangeStart;
  plan.bRawCopy = kind == skFLAC;
  // A RIFF file holds 4 GiB: FFmpeg alone writes a larger one as best it can, a join cannot.
  const int channels = ep.AudioChannels > 0 ? ep.AudioChannels : std::max<int>(a.Channels, 2);
  if (kind == skWAV && plan.PlannedSamples * channels * 4 >= int64_t{0xFFFFFFFF}) return none;

  // No segment shorter than half the threshold: starting a process and joining cost something.
  const int64_t minSegmentSamples = std::max<int64_t>(RoundedSamples(in.MinRangeMs / 2.0, rate), SPLIT_SAMPLE_GRID);
  const int count = static_cast<int>(std::min<int64_t>(in.Processes, plan.PlannedSamples / minSegmentSamples));
  if (count < 2) return none;
  const bool bExactSeek = SeeksExactly(ep.fIn, a);
  // WAV and FLAC segments of any other source are sought near their cut as well and matched
  // against the segment before. MP3's encoder needs its input on the frame grid from its start,
  // and a range end must end on an exact sample: those decode from the range's start. So does
  // Opus, whose decoder after a seek never again gives the samples of a decode from the start
  // (measured; WMA, MP3, AAC and Vorbis do after at most 2,731 samples).
  plan.bMatchSeams = !bExactSeek && kind != skMP3 && !plan.bRangeEnd && a.CodecFF != QLatin1String("opus");
  // A segment that decodes from the range's start spends part of its time on what lies before
  // it: later segments get less, so that all end together. The part is what decoding costs
  // of decoding and encoding (measured for WMA: about 0.3 against FLAC, 0.8 against WAV).
  // FLAC segments that decode only their own share are joined as they are written, one after
  // the other: the join passes to a segment when the one before has ended and then catches up
  // with it, so later segments get more (the join costs about a fifth of the encoding).
  const bool bOwnShare = bExactSeek || plan.bMatchSeams;
  const QList<double> shares = SegmentShares(
      count, bOwnShare ? (kind == skFLAC ? -0.2 : 0.0) : kind == skWAV ? 0.8 : kind == skMP3 ? 0.15 : 0.3);
  QList<int64_t> cuts{0};
  double at = 0;
  for (qsizetype k = 0; k + 1 < shares.size(); ++k) {
    at += shares[k];
    const int64_t c = static_cast<int64_t>(plan.PlannedSamples * at) / SPLIT_SAMPLE_GRID * SPLIT_SAMPLE_GRID;
    if (c > cuts.last() && c + SPLIT_SAMPLE_GRID < plan.PlannedSamples) cuts << c;
  }
  if (cuts.size() < 2) return none;

  // A segment that is not sought decodes the range as the one process does: the input sought to
  // QUICK, then SLOW dropped by the same time-based trim that "-ss" after the input makes (it
  // comes before the job's filters here, which change no sample's place), so that the counts
  // below start at the range's first sample. A source that does not seek exactly has timestamps
  // that need not count its samples (ASF's are in milliseconds): there the trim also ends the
  // range, by time as "-t" does, and the last segment runs to its end.
  const bool bTimedEnd = plan.bRangeEnd && !bExactSeek;
  // Without a seek such a source's timestamps need not start at 0 (a WMA's first frame is
  // stamped 92 ms): FFmpeg then ends "-t" on a whole frame of its encoder, which no segment
  // can foresee. After a seek they start at 0, and the time-based trim decides alone.
  if (bTimedEnd && !bStart) return none;
  QStringList rangeTrims;
  if (bStart) rangeTrims << QStringLiteral("start=") + QString::number(ep.StartOffsetSlowMs / 1000.0, 'f', 3);
  if (bTimedEnd) rangeTrims << QStringLiteral("duration=") + QString::number(ep.DurationMs / 1000.0, 'f', 3);
  const QString rangeTrim = rangeTrims.isEmpty() ? QString()
                                                 : QStringLiteral("atrim=") + rangeTrims.join(QLatin1Char(':')) +
                                                       QStringLiteral(",asetpts=PTS-STARTPTS,");
  const int rawBits = ep.Adjusted.OutputBits > 16 ? 24 : 16;
  for (qsizetype k = 0; k < cuts.size(); ++k) {
    TSplitSegment s;
    s.StartSample = cuts[k];
    s.EndSample = k + 1 < cuts.size() ? cuts[k + 1] : (plan.bRangeEnd && !bTimedEnd ? plan.PlannedSamples : -1);
    s.EncodeStart = s.StartSample;
    s.EncodeEnd = s.EndSample;
    if (kind == skMP3) {
      // Whole frames more on either side keep the segment's frames on the grid of one process's.
      if (k > 0) s.EncodeStart -= MP3_PREROLL_FRAMES * mp3Frame;
      if (k + 1 < cuts.size()) s.EncodeEnd += MP3_POSTROLL_FRAMES * mp3Frame;
    }
    // The file's sample where the segment's decode starts (whole seconds sit on exact samples,
    // whatever the rate), and that place counted in the range (negative: before the range).
    int64_t seekSec = 0;
    bool bSought = false;
    if (bExactSeek) {
      const int64_t at = rangeStart + s.EncodeStart;
      seekSec = at > 0 ? std::max<int64_t>(at / rate - 1, 0) : 0;
      bSought = true;
    }
    if (plan.bMatchSeams) {
      if (k > 0) {
        seekSec = std::max<int64_t>((rangeStart + s.StartSample - SPLIT_SEEK_LEAD) / rate, 0);
        s.EncodeStart = seekSec * rate - rangeStart;
        bSought = true;
      }
      if (k + 1 < cuts.size()) s.EncodeEnd += SPLIT_OVERLAP;
    }
    const int64_t origin = bSought ? seekSec * rate - rangeStart : 0;
    QStringList trims;
    // A matched segment takes everything from where its seek lands: its start is found later.
    const bool bMatched = plan.bMatchSeams && k > 0;
    if (s.EncodeStart > origin && !bMatched) trims << QStringLiteral("start_sample=%1").arg(s.EncodeStart - origin);
    if (s.EncodeEnd >= 0) trims << QStringLiteral("end_sample=%1").arg(s.EncodeEnd - origin);
    QString chain = bSought ? QString() : rangeTrim;
    chain += trims.isEmpty() ? QStringLiteral("asetpts=PTS-STARTPTS")
                             : QStringLiteral("atrim=") + trims.join(QLatin1Char(':')) +
                                   QStringLiteral(",asetpts=PTS-STARTPTS");
    if (!filters.isEmpty()) chain += QLatin1Char(',') + filters;

    QStringList args{QStringLiteral("-y")};
    if (bSought) {
      if (seekSec > 0) args << QStringLiteral("-ss") << QString::number(seekSec);
    } else {
      args << quickSeek;
    }
    args << QStringLiteral("-i") << ep.fIn << outOpts << QStringLiteral("-af") << chain << SPLIT_OUT_MARK;
    if (plan.bRawCopy) {
      for (qsizetype i = 0; i < outOpts.size(); ++i) {
        if (!KeptForRaw(outOpts[i])) continue;
        args << outOpts[i];
        if (outOpts[i] != QLatin1String("-vn") && outOpts[i] != QLatin1String("-sn") && i + 1 < outOpts.size())
          args << outOpts[++i];
      }
      args << QStringLiteral("-af") << chain << QStringLiteral("-c:a")
           << (rawBits == 24 ? QStringLiteral("pcm_s24le") : QStringLiteral("pcm_s16le")) << QStringLiteral("-f")
           << (rawBits == 24 ? QStringLiteral("s24le") : QStringLiteral("s16le")) << SPLIT_RAW_MARK;
    }
    s.Args = args;
    s.Filters = chain;
    plan.Segments << s;
  }
  return plan;
}

QStringList SegmentArgs(const TSplitPlan& plan, int k, const QString& output, const QString& raw) {
  QStringList args = plan.Segments.value(k).Args;
  for (QString& a : args) {
    if (a == SPLIT_OUT_MARK) a = output;
    else if (a == SPLIT_RAW_MARK) a = raw;
  }
  return args;
}

}  // namespace sonarvo
