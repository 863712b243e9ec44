/*
 * Tests ParseFFmpegBanner, which walks the text FFmpeg prints about an input file one line at a
 * time into a TVideoFileInfo. The Duration line yields duration, start time, whole seconds and a
 * rough video bitrate. Each Stream line is kept as text in StreamsStr, and audio and video lines
 * are also parsed into AudioStreams and VideoStreams. ApplyDerivedStreamValues then fills sizes,
 * shares and rates from the parsed record. Alongside these, the tests check the same modules'
 * helpers for times, codec extensions, standard bitrates, tool-text numbers and rounding, as well
 * as locale independence and the handling of broken input.
 */
#include "media/banner_parser.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QRandomGenerator>
#include <clocale>
#include <string>

#include "media/number_text.h"

using namespace sonarvo;

namespace {

// Splits on LF only, so each line of a test string becomes one banner line. A fresh record per
// call keeps the cases from sharing state.
TVideoFileInfo Parse(const QString& text) {
  TVideoFileInfo vfi;
  ParseFFmpegBanner(text.split(QLatin1Char('\n')), vfi);
  return vfi;
}

// As ffmpeg 5.1 prints it for a WMA, with a guessed-layout notice in between.
const char* kWmaBanner = R"(Input #0, asf, from '/m/tagged.wma':
  Metadata:
    title           : Test Title
    comment         : Duration: 99:00:00.00, long, Stream #0:5: Audio: fake
  Duration: 00:00:10.03, start: 0.000000, bitrate: 138 kb/s
Guessed Channel Layout for Input Stream #0.0 : stereo
  Stream #0:0: Audio: wmav2 (a[1][0][0] / 0x0161), 44100 Hz, stereo, fltp, 128 kb/s
At least one output file must be specified)";

TEST(BannerParser, WmaBanner) {
  const TVideoFileInfo v = Parse(QString::fromUtf8(kWmaBanner));
  // The expected value is the one on the indented Duration line, not the 99-hour text inside the
  // comment tag above it.
  EXPECT_EQ(v.DurationStr, QStringLiteral("00:00:10.03"));
  EXPECT_DOUBLE_EQ(v.Duration, 10030);
  // 10.03 s gives 10030 ms. With a start of 0 it rounds to 10 whole seconds.
  EXPECT_EQ(v.Seconds, 10u);
  EXPECT_TRUE(v.StreamsStr[0].StreamExists);
  // The stored stream text is the whole line without its leading indent.
  EXPECT_EQ(v.StreamsStr[0].Str1,
            QStringLiteral("Stream #0:0: Audio: wmav2 (a[1][0][0] / 0x0161), 44100 Hz, stereo, fltp, 128 kb/s"));
  EXPECT_FALSE(v.StreamsStr[1].StreamExists);  // neither the Guess line nor the tag value
  ASSERT_EQ(v.NumberOfAudioStreams, 1);
  EXPECT_EQ(v.NumberOfVideoStreams, 0);
  const TAudioStreamInfo& a = v.AudioStreams[0];
  EXPECT_TRUE(a.Exists);
  // Codec keeps everything between Audio: and the first comma, while CodecFF keeps only its first
  // word.
  EXPECT_EQ(a.Codec, QStringLiteral("wmav2 (a[1][0][0] / 0x0161)"));
  EXPECT_EQ(a.CodecFF, QStringLiteral("wmav2"));
  EXPECT_EQ(a.Bitrate, 128);
  EXPECT_EQ(a.Channels, 2);
  EXPECT_EQ(a.BitsPerSample, 0);  // fltp
  EXPECT_EQ(a.StreamIndex, 0);
  EXPECT_EQ(a.SamplingRate, 0);  // not read from the banner
  EXPECT_EQ(v.VideoStreams[0].Bitrate, 78);  // 138 - 60: the rough estimate
}

TEST(BannerParser, DurationLine) {
  const struct {
    const char* line;
    uint32_t seconds, start;
    double durationMs;
    int32_t videoBitrate;
  } cases[] = {
      {"  Duration: 00:00:10.00, start: 1.500000, bitrate: 90 kb/s", 8, 2, 10000, 90},
      {"  Duration: 00:00:10.00, start: 0.000000, bitrate: 1000 kb/s", 10, 0, 10000, 940},
      {"  Duration: 00:00:10,50, start: 0,500000, bitrate: 101 kb/s", 10, 0, 10000, 41},  // "," ends a text
      {"  Duration: 00:00:03.01, start: -0.003000, bitrate: 209 kb/s", 3, 0, 3010, 149},
      {"  Duration: 00:00:02.00, start: 5.000000, bitrate: 40 kb/s", 0, 5, 2000, 40},  // clamped at 0
      {"  Duration: 00:01:00.00, bitrate: 50 kb/s", 60, 0, 60000, 50},
      {"  Duration: 00:00:07.50, start: N/A, bitrate: N/A", 8, 0, 7500, 0},
      {"  Duration: N/A, start: 0.000000, bitrate: N/A", 0, 0, 0, 0},
      {"  Duration: 00:00:09.00", 0, 0, 0, 0},  // no "," : nothing is read
      {"  Duration: 00:00:04.00, start: 1.0, bitrate: 12x kb/s", 3, 1, 4000, 0},
  };
  // Seconds is the duration minus the start, rounded half to even and held at 0. Start is the
  // start rounded the same way: 10.00 − 1.5 = 8.5 gives 8, and 1.5 gives 2. In these rows the
  // video estimate takes 60 off the overall rate from 101 upward (1000 → 940, 209 → 149, 101 → 41)
  // and keeps 90 and below whole.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const TVideoFileInfo v = Parse(QString::fromLatin1(c.line));
    // An unreadable rate such as 12x leaves the estimate at 0 without losing the duration or
    // start. N/A fields are read as 0.
    EXPECT_EQ(v.Seconds, c.seconds);
    EXPECT_EQ(v.Start, c.start);
    EXPECT_DOUBLE_EQ(v.Duration, c.durationMs);
    EXPECT_EQ(v.VideoStreams[0].Bitrate, c.videoBitrate);
  }
}

// The stream index is read from the digits after the colon up to a following colon, parenthesis or
// bracket, as 3(eng) and 0[0x1](und) show. A trailing (default) does not stop the bitrate from
// being read.
TEST(BannerParser, StreamIndexes) {
  const TVideoFileInfo v = Parse(QStringLiteral(
      "  Stream #0:12: Audio: aac (LC), 48000 Hz, 5.1, fltp, 384 kb/s\n"
      "  Stream #0:12: Video: h264 (High), yuv420p, 1920x1080, 25 fps\n"
      "  Stream #0:3(eng): Audio: ac3, 48000 Hz, stereo, fltp, 192 kb/s (default)\n"
      "  Stream #0:0[0x1](und): Audio: aac (LC) (mp4a / 0x6134706D), 44100 Hz, mono, fltp, 64 kb/s (default)\n"
      "  Stream #0:1[0x2](eng): Data: bin_data (text / 0x74786574), 0 kb/s\n"
      "  Stream #0:2: Subtitle: subrip"));
  // Data and subtitle lines count toward neither total.
  EXPECT_EQ(v.NumberOfAudioStreams, 3);
  EXPECT_EQ(v.NumberOfVideoStreams, 1);
  EXPECT_EQ(v.AudioStreams[0].StreamIndex, 12);
  EXPECT_EQ(v.VideoStreams[0].StreamIndex, 1);  // the video line reads one digit only
  EXPECT_EQ(v.AudioStreams[1].StreamIndex, 3);
  EXPECT_EQ(v.AudioStreams[1].Bitrate, 192);
  EXPECT_EQ(v.AudioStreams[2].StreamIndex, 0);
  EXPECT_EQ(v.AudioStreams[2].Bitrate, 64);
  EXPECT_EQ(v.AudioStreams[2].Channels, 1);
  EXPECT_EQ(v.AudioStreams[0].Channels, 0);  // "5.1" is not read from the banner
  EXPECT_TRUE(v.StreamsStr[5].StreamExists);  // data and subtitle lines are kept as text
}

// FPS comes from fps or, when that is absent, from tbr, wherever it stands on the line. Frames is
// the whole Seconds times FPS: 3.09 s at 15 fps gives 3 × 15 = 45, and 2 s at 29.97 gives 59.94,
// rounded to 60. With no Duration line, as for vp9, Seconds and Frames stay 0. A stream without
// its own kb/s takes the Duration estimate, 234 − 60 = 174.
TEST(BannerParser, VideoLine) {
  const struct {
    const char* lines;
    const char* codec;
    int32_t bitrate;
    uint16_t w, h;
    double fps;
    uint32_t frames;
  } cases[] = {
      // The Duration estimate (1000 - 60) stands against an MPEG-1 buffer ceiling.
      {"  Duration: 00:00:10.00, start: 0.000000, bitrate: 1000 kb/s\n"
       "  Stream #0:0: Video: mpeg1video, yuv420p(tv), 352x288 [SAR 1:1 DAR 11:9], 12000 kb/s, 25 fps, 25 tbr",
       "mpeg1video", 940, 352, 288, 25, 250},
      {"  Duration: 00:00:10.00, start: 0.000000, bitrate: 1000 kb/s\n"
       "  Stream #0:0: Video: mpeg2video, yuv420p, 720x576 [SAR 16:15 DAR 4:3], 12000 kb/s, 25 fps, 25 tbr",
       "mpeg2video", 12000, 720, 576, 25, 250},
      {"  Duration: 00:00:03.09, start: 0.000000, bitrate: 234 kb/s\n"
       "  Stream #0:0: Video: wmv2 (WMV2 / 0x32564D57), yuv420p, 160x120, SAR 1:1 DAR 4:3, 15 fps, 15 tbr, 1k tbn",
       "wmv2 (WMV2 / 0x32564D57)", 174, 160, 120, 15, 45},
      {"  Duration: 00:00:02.00, start: 0.000000, bitrate: 50 kb/s\n"
       "  Stream #0:0: Video: h264, yuv420p, 640x360, 29.97 tbr, 90k tbn",
       "h264", 50, 640, 360, 29.97, 60},
      {"  Stream #0:0: Video: vp9, yuv420p, 320x240, SAR 1:1 DAR 4:3, 1k tbn, 23.976 fps",
       "vp9", 0, 320, 240, 23.976, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    const TVideoFileInfo v = Parse(QString::fromLatin1(c.lines));
    ASSERT_EQ(v.NumberOfVideoStreams, 1);
    const TVideoStreamInfo& s = v.VideoStreams[0];
    EXPECT_TRUE(s.Exists);
    EXPECT_EQ(s.Codec, QLatin1String(c.codec));
    EXPECT_EQ(s.Bitrate, c.bitrate);
    EXPECT_EQ(s.Width, c.w);
    EXPECT_EQ(s.Height, c.h);
    EXPECT_DOUBLE_EQ(s.FPS, c.fps);
    EXPECT_EQ(s.Frames, c.frames);
  }
  const TVideoFileInfo v = Parse(QStringLiteral(
      "Stream #0:0: Video: h264, yuv420p, 100x100, 1000 kb/s, 10 fps"));
  EXPECT_EQ(v.VideoStreams[0].PixelFormat, QStringLiteral("yuv420p"));
  // BitsPerPixel is the bitrate in bit/s over the pixels per second: 1 000 000 / (100 × 100 × 10)
  // = 10.
  EXPECT_DOUBLE_EQ(v.VideoStreams[0].BitsPerPixel, 1000.0 * 1000 / (100 * 100 * 10));
}

// Bits per sample come from the sample format word: s16 and s32 give their number, s32 (24 bit)
// still gives 32, and float formats give 0. A line with no kb/s leaves the bitrate at 0.
TEST(BannerParser, AudioSampleFormatsAndChannels) {
  const struct {
    const char* line;
    uint8_t bits, channels;
    int32_t bitrate;
  } cases[] = {
      {"Stream #0:1(ger): Audio: flac, 48000 Hz, mono, s16", 16, 1, 0},
      {"Stream #0:0: Audio: pcm_s32le ([1][0][0][0] / 0x0001), 44100 Hz, stereo, s32, 2822 kb/s", 32, 2, 2822},
      {"Stream #0:0: Audio: pcm_s24le, 48000 Hz, stereo, s32 (24 bit), 2304 kb/s", 32, 2, 2304},
      {"Stream #0:0: Audio: vorbis, 44100 Hz, mono, fltp (default)", 0, 1, 0},
      {"Stream #0:0: Audio: mp3, 44100 Hz, stereo, fltp, 320 kb/s", 0, 2, 320},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const TVideoFileInfo v = Parse(QString::fromLatin1(c.line));
    EXPECT_EQ(v.AudioStreams[0].BitsPerSample, c.bits);
    EXPECT_EQ(v.AudioStreams[0].Channels, c.channels);
    EXPECT_EQ(v.AudioStreams[0].Bitrate, c.bitrate);
  }
}

// 110 stream lines stay within capacity: all 11 video and 99 audio streams are kept, and the 98th
// audio stream carries index 97 + 11 = 108.
TEST(BannerParser, CapacitiesOfStreamsAndLines) {
  QStringList lines;
  for (int i = 0; i < 11; ++i) lines << QStringLiteral("  Stream #0:%1: Video: h264, yuv420p, 64x64, 25 fps").arg(i);
  for (int i = 0; i < 99; ++i) lines << QStringLiteral("  Stream #0:%1: Audio: aac, 44100 Hz, stereo").arg(i + 11);
  TVideoFileInfo v;
  ParseFFmpegBanner(lines, v);
  EXPECT_EQ(v.NumberOfVideoStreams, 11);
  EXPECT_EQ(v.NumberOfAudioStreams, 99);
  EXPECT_EQ(v.VideoStreams[9].StreamIndex, 9);
  EXPECT_EQ(v.AudioStreams[97].StreamIndex, 108);
  EXPECT_EQ(v.AudioStreams[97].Channels, 2);

  lines.clear();
  // Past capacity, lines after the 255th are dropped both as text and as audio streams, so both
  // counts stop at 255.
  for (int i = 0; i < 300; ++i) lines << QStringLiteral("Stream #0:%1: Audio: aac").arg(i);
  TVideoFileInfo w;
  ParseFFmpegBanner(lines, w);
  EXPECT_TRUE(w.StreamsStr[254].StreamExists);
  EXPECT_FALSE(w.StreamsStr[255].StreamExists);  // the last entry stays empty
  EXPECT_EQ(w.NumberOfAudioStreams, 255);
  EXPECT_EQ(w.AudioStreams[97].StreamIndex, 97);
}

// The single video stream gets what the audio streams leave of the file: 1000 − 150 − 100 = 750
// bytes, which is 75 percent.
TEST(BannerParser, DerivedStreamValues) {
  TVideoFileInfo v;
  v.FileSize = 1000;
  v.NumberOfVideoStreams = 1;
  v.NumberOfAudioStreams = 2;
  v.AudioStreams[0].StreamSize = 150;
  v.AudioStreams[1].StreamSize = 100;
  ApplyDerivedStreamValues(v);
  EXPECT_EQ(v.VideoStreams[0].StreamSize, 750);
  EXPECT_EQ(v.VideoStreams[0].StreamSizeStr, QStringLiteral("750 bytes"));
  EXPECT_EQ(v.VideoStreams[0].StreamSizeInPercent, 75);

  // Audio sizes beyond the file size (a damaged file): no negative share.
  TVideoFileInfo bad;
  bad.NumberOfVideoStreams = 1;
  bad.NumberOfAudioStreams = 1;
  bad.AudioStreams[0].StreamSize = 5000;
  bad.FileSize = 0;
  ApplyDerivedStreamValues(bad);
  // The video size goes negative here while its percentage is held at 100.
  EXPECT_EQ(bad.VideoStreams[0].StreamSize, -5000);
  EXPECT_EQ(bad.VideoStreams[0].StreamSizeInPercent, 100);

  // One audio stream and nothing else: the overall rate is the stream's.
  TVideoFileInfo one;
  one.NumberOfAudioStreams = 1;
  one.NumberOfDataStreams = 1;
  one.OverallBitrate = 129;
  one.AudioStreams[0].Bitrate = 128;
  ApplyDerivedStreamValues(one);
  // The stream's 128 is replaced by the overall 129. The second call shows that a lower overall
  // rate of 100 does not pull it back down.
  EXPECT_EQ(one.AudioStreams[0].Bitrate, 129);
  one.OverallBitrate = 100;
  ApplyDerivedStreamValues(one);
  EXPECT_EQ(one.AudioStreams[0].Bitrate, 129);
}

// Three colon fields are read as hours, minutes and seconds (01:02:03.5 = 3600 + 120 + 3.5), two
// fields as hours and minutes (10:00 = 36000), and a single field gives 0. An unreadable field
// counts as 0, spaces inside fields are dropped, a decimal comma works, and a leading minus does
// not make the result negative.
TEST(BannerParser, TimeStrToSeconds) {
  const struct {
    const char* text;
    double seconds;
  } cases[] = {
      {"01:02:03.5", 3723.5}, {"10:00", 36000}, {"12.5", 0},          {"", 0},
      {"00:00:10,25", 10.25}, {"x:01:02", 62},  {"1:2:x", 3720},      {"0 1:0 2:0 3", 3723},
      {"-00:00:01.50", 1.5}, {"N/A", 0},       {"1:2:3:4", 3720},  // "3:4" is no number
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(TimeStrToSeconds(QString::fromLatin1(c.text)), c.seconds) << c.text;
}

// Matching ignores letter case and surrounding spaces. Big-endian 16-bit PCM maps to aiff while
// the other PCM forms map to wav, and an unknown or empty codec returns the default passed in.
TEST(BannerParser, CodecToExt) {
  const struct {
    const char* codec;
    const char* ext;
  } cases[] = {
      {"pcm_s16be", "aiff"}, {"PCM_S24LE", "wav"},  {"pcm_u8", "wav"},   {"pcm_f32le", "wav"},
      {"mp3float", "mp3"},   {"TrueHD", "thd"},     {"liba52", "ac3"},   {"ac3", "ac3"},
      {"e-ac-3", "ac3"},     {"wmav2", "wma"},      {"wmapro", "wma"},   {" AAC ", "m4a"},
      {"libfdk_aac", "m4a"}, {"mp4a", "m4a"},       {"mp2", "mp2"},      {"mp1", "mpa"},
      {"flac", "flac"},      {"vorbis", "ogg"},     {"alac", "m4a"},     {"dts-hd", "dts"},
      {"amr_nb", "amr"},     {"wavpack", "wv"},     {"opus", "UNSUPPORTED"}, {"", "UNSUPPORTED"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CodecToExt(QString::fromLatin1(c.codec), QStringLiteral("UNSUPPORTED")), QLatin1String(c.ext))
        << c.codec;
}

// A rate between two standard rates moves up to the higher one (129 → 160, 1400 → 1408, 33 → 40).
// The result is then held within min and max (20 → 64, 321 → 320).
TEST(BannerParser, RoundToStdBitrate) {
  const struct {
    int value, min, max, result;
  } cases[] = {
      {129, 64, 320, 160}, {500, 64, 320, 320}, {20, 64, 320, 64},      {128, 64, 320, 128},
      {64, 64, 320, 64},   {321, 64, 320, 320}, {70000, 64, 320, 320},  {1400, 32, 2000, 1408},
      {1500, 32, 2000, 1500}, {33, 0, 1472, 40},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RoundToStdBitrate(c.value, c.min, c.max), c.result) << c.value << " " << c.min << ".." << c.max;
}

// Float text accepts a comma or a dot and surrounding spaces, but rejects nan, inf, hex, units and
// repeated separators. Integer text must fit int32 exactly and allows no leading space.
// RoundHalfEven sends halves to the even neighbour, the unsigned rounding clamps to 0 and
// UINT32_MAX, and NaN rounds to 0.
TEST(BannerParser, ToolNumbersAndRounding) {
  double d = 0;
  EXPECT_TRUE(TryToolTextToFloat(QStringLiteral("1,5"), d));
  EXPECT_DOUBLE_EQ(d, 1.5);
  EXPECT_TRUE(TryToolTextToFloat(QStringLiteral(" 2.25 "), d));
  EXPECT_DOUBLE_EQ(d, 2.25);
  for (const char* bad : {"", "1.2.3", "nan", "inf", "12 kb", "1,2,3", "0x10"})
    EXPECT_FALSE(TryToolTextToFloat(QString::fromLatin1(bad), d)) << bad;
  int32_t i = 0;
  EXPECT_TRUE(TryToolTextToInt(QStringLiteral("-2147483648"), i));
  EXPECT_EQ(i, INT32_MIN);
  for (const char* bad : {"", "-", "2147483648", " 1", "1.0", "99999999999999999999999"})
    EXPECT_FALSE(TryToolTextToInt(QString::fromLatin1(bad), i)) << bad;
  EXPECT_EQ(RoundHalfEven(8.5), 8);
  EXPECT_EQ(RoundHalfEven(1.5), 2);
  EXPECT_EQ(RoundHalfEven(-2.5), -2);
  EXPECT_EQ(RoundToUInt32(-3), 0u);
  EXPECT_EQ(RoundToUInt32(1e30), UINT32_MAX);
  EXPECT_EQ(RoundToInt32(std::numeric_limits<double>::quiet_NaN()), 0);
}

// A user locale with a decimal comma changes nothing in how tool output is read.
TEST(BannerParser, DecimalCommaLocale) {
  // Both the Qt default locale and the C LC_NUMERIC locale are switched, since either could change
  // how numbers are read. The C name is copied into a std::string because the pointer setlocale
  // returns may be overwritten by the next call.
  const QLocale old;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  const char* oldC = std::setlocale(LC_NUMERIC, nullptr);
  const std::string savedC = oldC ? oldC : "C";
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // may be missing; the Qt default still differs
  const TVideoFileInfo v = Parse(QStringLiteral("  Duration: 00:00:10.00, start: 1.500000, bitrate: 90 kb/s\n"
                                                "  Stream #0:0: Video: h264, yuv420p, 64x64, 29.97 fps"));
  // These are the same values as the comma-free Duration row above, 8 seconds and a start of 2, so
  // the locale has no effect.
  EXPECT_EQ(v.Seconds, 8u);
  EXPECT_EQ(v.Start, 2u);
  EXPECT_DOUBLE_EQ(v.VideoStreams[0].FPS, 29.97);
  EXPECT_DOUBLE_EQ(TimeStrToSeconds(QStringLiteral("00:00:01,25")), 1.25);
  // Both locales are restored so that later tests in the same binary run with the locales they
  // started with.
  std::setlocale(LC_NUMERIC, savedC.c_str());
  QLocale::setDefault(old);
}

// Cut-off, garbage, huge and non-UTF-8 banners end in quiet defaults.
TEST(BannerParser, BadInputIsSurvived) {
  const QByteArray raw[] = {
      "  Duration: 00:00:10.03, sta",
      "  Duration:",
      "  Duration: ,,,,, start: ,, bitrate: kb/s",
      "  Duration: 99999999999:99999999:1e308, start: -1e308, bitrate: 99999999999 kb/s",
      "  Stream #",
      "  Stream #0",
      "  Stream #0:",
      "  Stream #0:0: Video:",
      "  Stream #0:0: Audio:",
      "  Stream #0:0: Video: x, y, 99999x99999 [, -5 kb/s, nan fps, inf tbr",
      "  Stream #0:999999999999: Audio: a, b, c, s999, -1 kb/s",
      "  Stream #\xff\xfe:\x80: Audio: \xc3\x28, \xe2\x82, mono",
      QByteArray("\0\0Stream #0:0: Audio: \0x", 23),
  };
  for (const QByteArray& r : raw) {
    SCOPED_TRACE(r.toStdString());
    TVideoFileInfo v = Parse(QString::fromUtf8(r));
    ApplyDerivedStreamValues(v);
    EXPECT_LE(v.NumberOfAudioStreams + v.NumberOfVideoStreams, 1);
  }
  // A very long line, and a long run of random fragments.
  TVideoFileInfo v;
  // 200000 commas on one stream line still give exactly one video stream.
  ParseFFmpegBanner({QStringLiteral("Stream #0:0: Video: ") + QString(200000, QLatin1Char(','))}, v);
  EXPECT_EQ(v.NumberOfVideoStreams, 1);
  const char* fragments[] = {"Stream #", "Duration:", "0:1", ", ", "Audio:", "Video:", "kb/s", "fps", "tbr",
                             "start:", "bitrate:", "x", "[", "(", "s16", "stereo", "12", ".5", ":", "\xff"};
  // A fixed seed makes the 2000 random rounds the same on every run, so a crash can be reproduced.
  // These rounds check only that parsing finishes.
  QRandomGenerator rng(1234);
  for (int round = 0; round < 2000; ++round) {
    QStringList lines;
    for (int l = 0; l < 4; ++l) {
      QByteArray line;
      for (int k = rng.bounded(12); k >= 0; --k) line += fragments[rng.bounded(int(std::size(fragments)))];
      lines << QString::fromUtf8(line);
    }
    TVideoFileInfo r;
    ParseFFmpegBanner(lines, r);
    ApplyDerivedStreamValues(r);
  }
}

// The layout and sample format words are kept as FFmpeg gives them: the newer output formats
// read the channel count and bit depth from them.
TEST(BannerStreamWords, LayoutAndSampleFormat) {
  const struct {
    const char* line;
    const char* layout;
    const char* sampleFormat;
    int channels;  // StreamChannelCount
    int storedChannels;  // Channels, as the banner has always filled it
  } cases[] = {
      {"  Stream #0:0: Audio: wmav2 (a[1][0][0] / 0x0161), 44100 Hz, stereo, fltp, 128 kb/s", "stereo", "fltp", 2, 2},
      {"  Stream #0:0: Audio: pcm_s24le ([1][0][0][0] / 0x0001), 48000 Hz, 5.1(side), s32 (24 bit), 6912 kb/s",
       "5.1(side)", "s32 (24 bit)", 6, 0},
      {"  Stream #0:0: Audio: pcm_f32le ([3][0][0][0] / 0x0003), 48000 Hz, 10 channels, flt, 15360 kb/s",
       "10 channels", "flt", 10, 0},
      {"  Stream #0:1(eng): Audio: flac, 96000 Hz, mono, s16", "mono", "s16", 1, 1},
  };
  for (const auto& c : cases) {
    TVideoFileInfo vfi;
    ClearVideoFileInfo(vfi);
    // ParseAudioStreamLine is called directly on a cleared record and fills its first audio
    // stream.
    ParseAudioStreamLine(QString::fromLatin1(c.line), vfi);
    const TAudioStreamInfo& a = vfi.AudioStreams[0];
    EXPECT_EQ(a.ChannelLayout, QLatin1String(c.layout)) << c.line;
    EXPECT_EQ(a.SampleFormat, QLatin1String(c.sampleFormat)) << c.line;
    // StreamChannelCount reads the layout word, so 5.1(side) gives 6 and 10 channels gives 10.
    // Channels is filled here only for mono and stereo, so it stays 0 for both of those lines.
    EXPECT_EQ(StreamChannelCount(a), c.channels) << c.line;
    EXPECT_EQ(a.Channels, c.storedChannels) << c.line;
  }
  for (const char* words : {"", "downmix?", "0 channels", "-3 channels", "many channels"})
    EXPECT_EQ(ChannelCountOfLayout(QLatin1String(words)), 0) << words;
  // A layout of two numbers is read as their sum, 22 + 2 = 24. Words without a positive count give
  // 0.
  EXPECT_EQ(ChannelCountOfLayout(QStringLiteral("22.2")), 24);
}

}  // namespace
