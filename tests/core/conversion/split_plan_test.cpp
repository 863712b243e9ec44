// Which jobs are split, into how many segments, and the sample counts each segment trims to.
#include <gtest/gtest.h>

#include "config/output_formats.h"
#include "conversion/encoding_params.h"
#include "conversion/split_plan.h"

namespace {

using namespace sonarvo;

constexpr double kMinute = 60000;

struct TCase {
  const char* name;
  TOutputFormatId format = ofFLAC;
  QString input = QStringLiteral("/in/long.wav");
  QString codec = QStringLiteral("pcm_s16le");
  double durationMs = 30 * kMinute;
  int streamDurationMs = 0;
  int processes = 2;
  int startSec = 0, endSec = 0;
  QString sampling = QStringLiteral("Auto");
  int segments = 0;  // expected; 0: not split
  int rate = 44100;  // the source's
};

TSplitPlan Plan(const TCase& c, TEncodingParams& ep) {
  TEncoderControls ec;
  SetDefaultParams(ec, nullptr);
  SelectOutputFormat(ec, c.format);
  ec.cbAudioSampling.Select(ec.cbAudioSampling.IndexOf(c.sampling));
  if (c.startSec > 0) ec.TimeStart = TTimeOffsetControls{true, 0, c.startSec / 60, c.startSec % 60, 0};
  if (c.endSec > 0) ec.TimeEnd = TTimeOffsetControls{true, 0, c.endSec / 60, c.endSec % 60, 0};
  TVideoFileInfo info;
  info.Duration = c.durationMs;
  info.Seconds = static_cast<uint32_t>(c.durationMs / 1000);
  info.NumberOfAudioStreams = 1;
  TAudioStreamInfo& a = info.AudioStreams[0];
  a.Exists = true;
  a.CodecFF = c.codec;
  a.SamplingRate = c.rate;
  a.Channels = 2;
  a.DurationMs = c.streamDurationMs;
  TEncodingInputs in;
  in.Controls = &ec;
  in.FileInfo = &info;
  ep.fIn = c.input;
  ep.fOut = QStringLiteral("/out/long.x");
  GetEncodingParams(ep, in, false, -1);
  TSplitInputs si;
  si.Params = &ep;
  si.Controls = &ec;
  si.Info = &info;
  si.Processes = c.processes;
  return PlanSplit(si);
}

TEST(SplitPlan, WhenAJobIsSplit) {
  const TCase cases[] = {
      {.name = "flac from wav", .segments = 2},
      {.name = "wav", .format = ofWAV, .segments = 2},
      {.name = "four processes", .processes = 4, .segments = 4},
      // No segment under half the threshold: 30 minutes make 6 at most.
      {.name = "sixteen processes", .processes = 16, .segments = 6},
      {.name = "one process", .processes = 1},
      {.name = "ten minutes exactly", .durationMs = 10 * kMinute},
      {.name = "range end makes it short", .endSec = 9 * 60},
      {.name = "range end", .endSec = 20 * 60, .segments = 2},
      // Its first frame need not be stamped 0: FFmpeg ends "-t" on a whole frame of its encoder.
      {.name = "range end from a wma", .input = QStringLiteral("/in/long.wma"), .codec = QStringLiteral("wmav2"),
       .endSec = 20 * 60},
      {.name = "range start", .startSec = 60, .segments = 2},
      {.name = "range start leaves it short", .startSec = 21 * 60},
      {.name = "unknown duration", .durationMs = 0},
      {.name = "stream and container disagree", .streamDurationMs = 20 * 60000},
      {.name = "stream and container agree", .streamDurationMs = 30 * 60000 - 500, .segments = 2},
      {.name = "resampled", .sampling = QStringLiteral("48000")},
      {.name = "same rate named", .sampling = QStringLiteral("44100"), .segments = 2},
      {.name = "mp3", .format = ofMP3, .segments = 2},
      {.name = "mp3 resampled", .format = ofMP3, .sampling = QStringLiteral("48000")},
      // MPEG-2 and 2.5 layer III: frames of 576 samples.
      {.name = "mp3 at 22.05 kHz", .format = ofMP3, .segments = 2, .rate = 22050},
      {.name = "mp3 at 8 kHz", .format = ofMP3, .segments = 2, .rate = 8000},
      // No layer III rate: LAME would resample it.
      {.name = "mp3 at 7 kHz", .format = ofMP3, .rate = 7000},
      {.name = "aac", .format = ofAAC},
      {.name = "opus", .format = ofOpus},
      {.name = "vorbis", .format = ofVorbis},
      {.name = "stream copy", .format = ofExtract},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TEncodingParams ep;
    const TSplitPlan plan = Plan(c, ep);
    EXPECT_EQ(plan.IsSplit(), c.segments > 0);
    if (c.segments > 0) {
      EXPECT_EQ(plan.Segments.size(), c.segments);
    }
  }
}

TEST(SplitPlan, SegmentsCutOnWholeBlocksBySampleCounts) {
  TEncodingParams ep;
  const TSplitPlan plan = Plan({.name = "", .processes = 3, .endSec = 25 * 60}, ep);
  ASSERT_EQ(plan.Segments.size(), 3);
  EXPECT_EQ(plan.PlannedSamples, 25 * 60 * 44100);
  EXPECT_TRUE(plan.bRangeEnd);
  EXPECT_TRUE(plan.bRawCopy);
  int64_t previousEnd = 0;
  for (const TSplitSegment& s : plan.Segments) {
    EXPECT_EQ(s.StartSample, previousEnd);
    EXPECT_EQ(s.StartSample % SPLIT_SAMPLE_GRID, 0);
    previousEnd = s.EndSample;
  }
  EXPECT_EQ(plan.Segments.last().EndSample, plan.PlannedSamples);
  // A WAV source seeks exactly: to a whole second before the cut, the rest by atrim. "-t" is
  // replaced by the last segment's end.
  const QStringList second = SegmentArgs(plan, 1, "/out/.s2.flac", "/out/.s2.pcm");
  const int64_t cut = plan.Segments[1].StartSample, seek = cut / 44100 - 1;
  const QStringList expectedHead{"-y", "-ss", QString::number(seek), "-i", "/in/long.wav"};
  EXPECT_EQ(second.mid(0, 5), expectedHead);
  EXPECT_FALSE(second.contains("-t"));
  const QString trim = QStringLiteral("atrim=start_sample=%1:end_sample=%2,asetpts=PTS-STARTPTS")
                           .arg(cut - seek * 44100)
                           .arg(plan.Segments[1].EndSample - seek * 44100);
  EXPECT_EQ(second.count(trim), 2) << second.join(' ').toStdString();  // the FLAC and its raw copy
  EXPECT_EQ(second.last(), "/out/.s2.pcm");
  EXPECT_TRUE(second.contains("/out/.s2.flac"));
  EXPECT_TRUE(second.contains("s16le"));
  const QStringList last = SegmentArgs(plan, 2, "/o", "/r");
  EXPECT_TRUE(last.join(' ').contains(QStringLiteral(":end_sample=%1,").arg(plan.PlannedSamples - (plan.Segments[2].StartSample / 44100 - 1) * 44100)));
}

// MP3 segments encode whole frames more than their share: 40 before (but the first), 8 after
// (but the last), all on multiples of a frame from the range's start.
TEST(SplitPlan, Mp3SegmentsEncodeFramesBeforeAndAfterTheirShare) {
  TEncodingParams ep;
  const TSplitPlan plan = Plan({.name = "", .format = ofMP3, .processes = 3, .endSec = 25 * 60}, ep);
  ASSERT_EQ(plan.Kind, skMP3);
  ASSERT_EQ(plan.Segments.size(), 3);
  EXPECT_FALSE(plan.bRawCopy);
  for (qsizetype k = 0; k < plan.Segments.size(); ++k) {
    const TSplitSegment& s = plan.Segments[k];
    EXPECT_EQ(s.StartSample % MP3_FRAME_SAMPLES, 0);
    EXPECT_EQ(s.EncodeStart, k == 0 ? 0 : s.StartSample - MP3_PREROLL_FRAMES * MP3_FRAME_SAMPLES);
    EXPECT_EQ(s.EncodeEnd, k + 1 < plan.Segments.size() ? s.EndSample + MP3_POSTROLL_FRAMES * MP3_FRAME_SAMPLES
                                                        : plan.PlannedSamples);
  }
  const QStringList second = SegmentArgs(plan, 1, "/o.mp3", "/r");
  const TSplitSegment& s = plan.Segments[1];
  const int64_t seek = s.EncodeStart / 44100 - 1;
  EXPECT_EQ(second.mid(0, 3), (QStringList{"-y", "-ss", QString::number(seek)}));
  EXPECT_TRUE(second.contains(QStringLiteral("atrim=start_sample=%1:end_sample=%2,asetpts=PTS-STARTPTS")
                                  .arg(s.EncodeStart - seek * 44100)
                                  .arg(s.EncodeEnd - seek * 44100)))
      << second.join(' ').toStdString();
  EXPECT_TRUE(second.contains("libmp3lame"));
  EXPECT_EQ(second.last(), "/o.mp3");
}

// A source that does not seek exactly, to WAV or FLAC: later segments are sought to a whole second
// at least SPLIT_SEEK_LEAD samples before their cut and keep all they decode (the join finds
// where they start); earlier ones run SPLIT_OVERLAP samples past their cut. With a range end, or
// to MP3, later segments decode from the range's start and count off the samples before them.
TEST(SplitPlan, SourceThatSeeksInexactly) {
  const struct {
    const char* name;
    TOutputFormatId format;
    int endSec, processes;
    bool bMatched;
    const char* codec = "wmav2";
    int startSec = 0;
  } cases[] = {
      {"wav", ofWAV, 0, 2, true},
      {"flac", ofFLAC, 0, 3, true},
      {"flac with a range (a chapter row)", ofFLAC, 25 * 60, 2, false, "wmav2", 30},
      {"mp3", ofMP3, 0, 2, false},
      // Its decoder after a seek never gives the samples of a decode from the start.
      {"flac from opus", ofFLAC, 0, 2, false, "opus"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TEncodingParams ep;
    const TSplitPlan plan = Plan({.name = "", .format = c.format, .input = QStringLiteral("/in/long.wma"),
                                  .codec = QString::fromLatin1(c.codec), .processes = c.processes,
                                  .startSec = c.startSec, .endSec = c.endSec},
                                 ep);
    ASSERT_EQ(plan.Segments.size(), c.processes);
    EXPECT_EQ(plan.bMatchSeams, c.bMatched);
    EXPECT_EQ(plan.bRawCopy, c.format == ofFLAC);
    for (qsizetype k = 1; k < plan.Segments.size(); ++k) {
      const TSplitSegment& s = plan.Segments[k];
      const QStringList args = SegmentArgs(plan, static_cast<int>(k), "/o", "/r");
      const QString chain = args[args.indexOf("-af") + 1];
      if (!c.bMatched) {
        EXPECT_FALSE(args.contains("-ss"));
        // A range end is cut by time first, as "-t" cuts it (the source's timestamps need not
        // count its samples); the last segment runs to that end.
        const QString rangeTrim = c.endSec > 0 ? QStringLiteral("atrim=start=%1.000:duration=%2.000,asetpts=PTS-STARTPTS,")
                                                     .arg(c.startSec)
                                                     .arg(c.endSec - c.startSec)
                                               : QString();
        const bool bLast = k + 1 == plan.Segments.size();
        EXPECT_EQ(chain, rangeTrim + QStringLiteral("atrim=start_sample=%1").arg(s.EncodeStart) +
                             (bLast ? QString() : QStringLiteral(":end_sample=%1").arg(s.EncodeEnd)) +
                             QStringLiteral(",asetpts=PTS-STARTPTS"));
        if (bLast) {
          EXPECT_EQ(s.EndSample, -1);
        }
        continue;
      }
      // A later segment decodes little more than its own share: WAV's are equal, FLAC's grow
      // a little, for the join that catches up with each after the one before has ended.
      const double at = static_cast<double>(s.StartSample) / plan.PlannedSamples;
      if (c.format == ofWAV) {
        EXPECT_NEAR(at, static_cast<double>(k) / c.processes, 0.02);
      } else {
        EXPECT_LT(at, static_cast<double>(k) / c.processes);
        EXPECT_GT(at, static_cast<double>(k) / c.processes - 0.1);
      }
      const int64_t seek = (s.StartSample - SPLIT_SEEK_LEAD) / 44100;
      EXPECT_EQ(args.mid(0, 3), (QStringList{"-y", "-ss", QString::number(seek)}));
      EXPECT_EQ(s.EncodeStart, seek * 44100);
      EXPECT_GE(s.StartSample - s.EncodeStart, SPLIT_SEEK_LEAD);
      const bool bLast = k + 1 == plan.Segments.size();
      EXPECT_EQ(s.EncodeEnd, bLast ? -1 : plan.Segments[k + 1].StartSample + SPLIT_OVERLAP);
      EXPECT_EQ(chain, bLast ? QStringLiteral("asetpts=PTS-STARTPTS")
                             : QStringLiteral("atrim=end_sample=%1,asetpts=PTS-STARTPTS").arg(s.EncodeEnd - s.EncodeStart));
      if (c.format == ofFLAC) {
        EXPECT_EQ(args.count(chain), 2);  // the FLAC and its raw copy
      }
    }
    if (c.bMatched) {
      const QStringList first = SegmentArgs(plan, 0, "/o", "/r");
      EXPECT_TRUE(first.contains(
          QStringLiteral("atrim=end_sample=%1,asetpts=PTS-STARTPTS").arg(plan.Segments[1].StartSample + SPLIT_OVERLAP)));
      EXPECT_FALSE(first.contains("-ss"));
    }
  }
}

// A range that starts later: a source that seeks exactly is sought for every segment from the
// range's first sample; any other decodes the range as the one process does (sought in the input
// to 40 s before it, the rest dropped by time), and only its later matched segments are sought.
TEST(SplitPlan, RangeThatStartsLater) {
  const struct {
    const char* name;
    TOutputFormatId format;
    const char* input;
    const char* codec;
    int startSec, endSec;
    const char* head;       // segment 0's arguments up to its input
    const char* rangeTrim;  // what begins the chains that are not sought, or ""
  } cases[] = {
      {"flac from wav", ofFLAC, "/in/long.wav", "pcm_s16le", 100, 0, "-y -ss 99 -i /in/long.wav", ""},
      {"wav from wav, a chapter", ofWAV, "/in/long.wav", "pcm_s16le", 100, 25 * 60, "-y -ss 99 -i /in/long.wav", ""},
      {"flac from wma", ofFLAC, "/in/long.wma", "wmav2", 100, 0, "-y -ss 60.000 -i /in/long.wma",
       "atrim=start=40.000,asetpts=PTS-STARTPTS,"},
      {"flac from wma, start under the margin", ofFLAC, "/in/long.wma", "wmav2", 20, 0, "-y -i /in/long.wma",
       "atrim=start=20.000,asetpts=PTS-STARTPTS,"},
      {"mp3 from wma", ofMP3, "/in/long.wma", "wmav2", 100, 0, "-y -ss 60.000 -i /in/long.wma",
       "atrim=start=40.000,asetpts=PTS-STARTPTS,"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TEncodingParams ep;
    const TSplitPlan plan = Plan({.name = "", .format = c.format, .input = QString::fromLatin1(c.input),
                                  .codec = QString::fromLatin1(c.codec), .startSec = c.startSec, .endSec = c.endSec},
                                 ep);
    ASSERT_EQ(plan.Segments.size(), 2);
    const int64_t rangeStart = c.startSec * int64_t{44100};
    EXPECT_EQ(plan.PlannedSamples, (c.endSec > 0 ? c.endSec * int64_t{44100} : 30 * 60 * int64_t{44100}) - rangeStart);
    const QStringList first = SegmentArgs(plan, 0, "/o", "/r");
    const QString firstLine = first.join(' ');
    EXPECT_TRUE(firstLine.startsWith(QString::fromLatin1(c.head) + ' ')) << firstLine.toStdString();
    // The time "-ss" after the input is the one process's; here it is the range trim.
    EXPECT_EQ(first.count("-ss"), QString::fromLatin1(c.head).count("-ss")) << firstLine.toStdString();
    const bool bExact = QString::fromLatin1(c.codec).startsWith("pcm_");
    const QString chain0 = first[first.indexOf("-af") + 1];
    if (bExact) {
      EXPECT_TRUE(chain0.startsWith(QStringLiteral("atrim=start_sample=%1:").arg(rangeStart - 99 * 44100)))
          << chain0.toStdString();
    } else {
      EXPECT_TRUE(chain0.startsWith(QString::fromLatin1(c.rangeTrim) + "atrim=end_sample=")) << chain0.toStdString();
    }
    const TSplitSegment& s = plan.Segments[1];
    const QStringList second = SegmentArgs(plan, 1, "/o", "/r");
    const QString chain1 = second[second.indexOf("-af") + 1];
    if (plan.bMatchSeams) {
      const int64_t seek = (rangeStart + s.StartSample - SPLIT_SEEK_LEAD) / 44100;
      EXPECT_EQ(second.mid(0, 3), (QStringList{"-y", "-ss", QString::number(seek)}));
      EXPECT_EQ(s.EncodeStart, seek * 44100 - rangeStart);
      EXPECT_EQ(chain1, QStringLiteral("asetpts=PTS-STARTPTS"));
    } else if (bExact) {
      const int64_t seek = (rangeStart + s.EncodeStart) / 44100 - 1;
      EXPECT_EQ(second.mid(0, 3), (QStringList{"-y", "-ss", QString::number(seek)}));
      EXPECT_TRUE(chain1.startsWith(QStringLiteral("atrim=start_sample=%1").arg(rangeStart + s.EncodeStart - seek * 44100)))
          << chain1.toStdString();
    } else {
      EXPECT_EQ(second.mid(0, 3), first.mid(0, 3));
      EXPECT_TRUE(chain1.startsWith(QString::fromLatin1(c.rangeTrim) +
                                    QStringLiteral("atrim=start_sample=%1,").arg(s.EncodeStart)))
          << chain1.toStdString();
    }
  }
}

// At 8 to 24 kHz (MPEG-2 and 2.5) an MP3 frame holds 576 samples: the frames encoded before and
// after a segment's share are counted in those.
TEST(SplitPlan, Mp3AtTheLowerRatesCountsFramesOfHalfTheSamples) {
  TEncodingParams ep;
  const TSplitPlan plan = Plan({.name = "", .format = ofMP3, .processes = 2, .rate = 22050}, ep);
  ASSERT_EQ(plan.Segments.size(), 2);
  EXPECT_EQ(Mp3FrameSamples(22050), 576);
  EXPECT_EQ(plan.Segments[0].EncodeEnd, plan.Segments[0].EndSample + MP3_POSTROLL_FRAMES * 576);
  EXPECT_EQ(plan.Segments[1].EncodeStart, plan.Segments[1].StartSample - MP3_PREROLL_FRAMES * 576);
}

}  // namespace
