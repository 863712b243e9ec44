// The MediaInfo rules on parameter tables as the library reports them.
#include <gtest/gtest.h>

#include <QHash>
#include <QTemporaryDir>

#include "test_util.h"

#include "media/mediainfo_reader.h"

using namespace sonarvo;

namespace {

// "kind/number/name" -> text, as MediaInfo_Get returns it (empty when absent).
struct TFakeMediaInfo {
  // The values are keyed as "kind/number/name". A key that was never set returns an empty QString
  // from value(), which stands for the library's empty answer for an absent parameter.
  QHash<QString, QString> Values;
  // Returns *this so calls can be chained. Setting the same key again replaces the earlier value,
  // which VideoStream relies on when it adds Bits-(Pixel*Frame) before a second pass.
  TFakeMediaInfo& Set(int kind, int n, const char* name, const QString& value) {
    Values.insert(QStringLiteral("%1/%2/%3").arg(kind).arg(n).arg(QLatin1String(name)), value);
    return *this;
  }
  // The lambda captures this, so the TFakeMediaInfo must outlive every call made through the
  // getter. With Wma().Getter(), the temporary lives until the end of that full statement, so the
  // getter can only be used inside it.
  TMediaInfoGet Getter() const {
    return [this](int kind, int n, const QString& name) {
      // The name arrives as a QString here, but the key is built in the same "%1/%2/%3" form that
      // Set builds from a char*, so both sides produce the same key.
      return Values.value(QStringLiteral("%1/%2/%3").arg(kind).arg(n).arg(name));
    };
  }
};

// An audio-only WMA as libmediainfo 23.04 reports it.
TFakeMediaInfo Wma() {
  TFakeMediaInfo m;
  m.Set(misGeneral, 0, "StreamCount", QStringLiteral("1"))
      .Set(misGeneral, 0, "Format", QStringLiteral("Windows Media"))
      .Set(misGeneral, 0, "OverallBitRate", QStringLiteral("129500"))
      .Set(misGeneral, 0, "Encoded_Library", QStringLiteral("Lavf59.27.100"))
      .Set(misAudio, 0, "StreamCount", QStringLiteral("1"))
      .Set(misAudio, 0, "Format", QStringLiteral("WMA"))
      .Set(misAudio, 0, "Format_Version", QStringLiteral("Version 2"))
      .Set(misAudio, 0, "CodecID", QStringLiteral("161"))
      .Set(misAudio, 0, "CodecID/Info", QStringLiteral("Windows Media Audio"))
      .Set(misAudio, 0, "Duration", QStringLiteral("10030"))
      .Set(misAudio, 0, "BitRate", QStringLiteral("128000"))
      .Set(misAudio, 0, "Channel(s)", QStringLiteral("2"))
      .Set(misAudio, 0, "Channel(s)/String", QStringLiteral("2 channels"))
      .Set(misAudio, 0, "SamplingRate", QStringLiteral("44100"))
      .Set(misAudio, 0, "StreamSize", QStringLiteral("160480"))
      .Set(misAudio, 0, "StreamSize/String", QStringLiteral("157 KiB (92%)"));
  return m;
}

// A single audio stream with general parameters. The expected fields show how the raw texts are
// turned into numbers, strings and sizes.
TEST(MediaInfoValues, AudioOnlyWma) {
  TVideoFileInfo v;
  ApplyMediaInfoValues(Wma().Getter(), v);
  EXPECT_EQ(v.NumberOfDataStreams, 1);
  EXPECT_EQ(v.NumberOfAudioStreams, 1);
  EXPECT_EQ(v.NumberOfVideoStreams, 0);
  EXPECT_FALSE(v.MenuExists);
  EXPECT_EQ(v.Format, QStringLiteral("Windows Media"));
  // An OverallBitRate of 129500 bits per second is expected as 129.
  EXPECT_EQ(v.OverallBitrate, 129);
  EXPECT_EQ(v.EncodedApplication, QStringLiteral("Lavf59.27.100"));
  const TAudioStreamInfo& a = v.AudioStreams[0];
  EXPECT_EQ(a.Codec, QStringLiteral("WMA - Version 2 (Windows Media Audio)"));
  EXPECT_EQ(a.CodecID, QStringLiteral("161"));
  // The stream's own BitRate of 128000 is set aside in favour of the overall rate.
  EXPECT_EQ(a.Bitrate, 129);  // the overall rate of a single-stream file
  EXPECT_EQ(a.Channels, 2);
  EXPECT_EQ(a.ChannelsStr, QStringLiteral("2 channels"));
  EXPECT_EQ(a.SamplingRate, 44100);
  EXPECT_EQ(a.StreamSize, 160480);
  // "157 KiB (92%)" splits into the text "157 KB" and the percentage 92.
  EXPECT_EQ(a.StreamSizeStr, QStringLiteral("157 KB"));
  EXPECT_EQ(a.StreamSizeInPercent, 92);
  EXPECT_DOUBLE_EQ(v.Duration, 10030);
  // The audio Duration of 10030 ms becomes the file's duration, and the long form of its text
  // keeps the milliseconds.
  EXPECT_EQ(v.DurationStr, QStringLiteral("00:00:10.030"));
  EXPECT_EQ(a.DurationMs, 10030);
}

// Expected bitrate rules, case by case. 127000 with CBR, in either letter case, gives 128, while
// VBR gives 127. "128000 / 64000" averages to 96. A text that does not parse, a negative rate, or
// a rate under 1000 gives 0. 1411200 with CBR gives 1412.
TEST(MediaInfoValues, BitrateRules) {
  const struct {
    const char* bitrate;
    const char* mode;
    int32_t kbps;
  } cases[] = {
      {"127000", "CBR", 128}, {"127000", "cbr", 128}, {"127000", "VBR", 127}, {"128000 / 64000", "", 96},
      {"128000 / x", "", 0},  {"-5000", "", 0},       {"999", "", 0},         {"1411200", "CBR", 1412},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bitrate);
    TFakeMediaInfo m;
    // Two streams, so the overall-rate rule stays out of the way.
    m.Set(misGeneral, 0, "StreamCount", QStringLiteral("1"))
        .Set(misAudio, 0, "StreamCount", QStringLiteral("2"))
        .Set(misAudio, 0, "BitRate", QLatin1String(c.bitrate))
        .Set(misAudio, 0, "BitRate_Mode", QLatin1String(c.mode));
    TVideoFileInfo v;
    ApplyMediaInfoValues(m.Getter(), v);
    EXPECT_EQ(v.AudioStreams[0].Bitrate, c.kbps);
    // Two data streams come from the audio StreamCount. The general StreamCount of 1 is not added
    // to them.
    EXPECT_EQ(v.NumberOfDataStreams, 2);
  }
}

// Expected size texts. Binary unit names become KB, MB or GB, whatever their letter case. The
// percentage in parentheses is read only when it is a number, and is otherwise 0. An empty text
// stays empty.
TEST(MediaInfoValues, StreamSizeTexts) {
  const struct {
    const char* text;
    const char* str;
    uint8_t pct;
  } cases[] = {
      {"3.25 MiB (95%)", "3.25 MB", 95}, {"1.20 GiB (100%)", "1.20 GB", 100}, {"512 kib", "512 KB", 0},
      {"2 Bytes (0%)", "2 Bytes", 0},    {"5 MiB (x%)", "5 MB", 0},            {"", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TFakeMediaInfo m;
    m.Set(misAudio, 0, "StreamCount", QStringLiteral("1")).Set(misAudio, 0, "StreamSize/String", QLatin1String(c.text));
    TVideoFileInfo v;
    ApplyMediaInfoValues(m.Getter(), v);
    EXPECT_EQ(v.AudioStreams[0].StreamSizeStr, QLatin1String(c.str));
    EXPECT_EQ(v.AudioStreams[0].StreamSizeInPercent, c.pct);
  }
  // Sizes beyond 2 GiB are kept whole.
  TFakeMediaInfo m;
  // 5000000000 does not fit in 32 bits, so StreamSize is expected to hold the full 64-bit value.
  m.Set(misAudio, 0, "StreamCount", QStringLiteral("1")).Set(misAudio, 0, "StreamSize", QStringLiteral("5000000000"));
  TVideoFileInfo v;
  ApplyMediaInfoValues(m.Getter(), v);
  EXPECT_EQ(v.AudioStreams[0].StreamSize, 5000000000LL);
}

// The record already holds values from the banner. The library's table lacks most of them, so
// anything it does not report must not overwrite them.
TEST(MediaInfoValues, BannerValuesSurviveMissingParameters) {
  TVideoFileInfo v;
  v.Duration = 3010;
  v.DurationStr = QStringLiteral("00:00:03.01");
  v.NumberOfVideoStreams = 1;  // the banner saw a cover picture the library does not list
  v.VideoStreams[0].Codec = QStringLiteral("mjpeg");
  v.NumberOfAudioStreams = 1;
  v.AudioStreams[0].Channels = 2;
  v.AudioStreams[0].Bitrate = 64;
  TFakeMediaInfo m;
  m.Set(misGeneral, 0, "StreamCount", QStringLiteral("1"))
      .Set(misAudio, 0, "StreamCount", QStringLiteral("2"))
      .Set(misAudio, 0, "Duration", QStringLiteral("3003.000000"))  // Matroska prints decimals
      .Set(misAudio, 0, "SamplingRate", QStringLiteral("44100.5"));
  ApplyMediaInfoValues(m.Getter(), v);
  EXPECT_DOUBLE_EQ(v.Duration, 3010);  // the banner's duration is kept
  EXPECT_EQ(v.DurationStr, QStringLiteral("00:00:03.01"));
  // The decimal text "3003.000000" is still read as 3003 ms for the stream.
  EXPECT_EQ(v.AudioStreams[0].DurationMs, 3003);
  EXPECT_EQ(v.AudioStreams[0].Channels, 2);
  EXPECT_EQ(v.AudioStreams[0].Bitrate, 64);
  EXPECT_EQ(v.AudioStreams[0].SamplingRate, 0);  // not an integer
  EXPECT_EQ(v.NumberOfVideoStreams, 1);
  EXPECT_EQ(v.VideoStreams[0].Codec, QStringLiteral("mjpeg"));
  // The audio count rises to the library's 2. The video count of 1 from the banner stays, even
  // though the library reports no video.
  EXPECT_EQ(v.NumberOfAudioStreams, 2);
}

// The codec text is the format, then " - " and the version when one is given, then the info (or,
// lacking it, the hint) in parentheses. In the WMA case the info is used rather than the hint 161.
TEST(MediaInfoValues, CodecTexts) {
  const struct {
    const char* format;
    const char* version;
    const char* hint;
    const char* info;
    const char* codec;
  } cases[] = {
      {"MPEG Audio", "Version 1", "MP3", "", "MPEG Audio - Version 1 (MP3)"},
      {"AAC", "", "", "", "AAC"},
      {"AC-3", "", "", "AC-3", "AC-3"},           // the same text twice is said once
      {"WMA", "Version 2", "161", "Windows Media Audio", "WMA - Version 2 (Windows Media Audio)"},
      {"PCM", "", "", "", "PCM"},
  };
  for (const auto& c : cases) {
    TFakeMediaInfo m;
    m.Set(misAudio, 0, "StreamCount", QStringLiteral("1"))
        .Set(misAudio, 0, "Format", QLatin1String(c.format))
        .Set(misAudio, 0, "Format_Version", QLatin1String(c.version))
        .Set(misAudio, 0, "CodecID/Hint", QLatin1String(c.hint))
        .Set(misAudio, 0, "CodecID/Info", QLatin1String(c.info))
        .Set(misAudio, 0, "Encoded_Library/String", QString::fromUtf8("Lame\xC5\x9E 3.100"));
    TVideoFileInfo v;
    ApplyMediaInfoValues(m.Getter(), v);
    EXPECT_EQ(v.AudioStreams[0].Codec, QLatin1String(c.codec));
    EXPECT_EQ(v.AudioStreams[0].EncodedLibrary, QStringLiteral("Lame 3.100"));
  }
}

// The video expectations are these. BitRate 155449 gives 155. The comma decimal "1,333" gives
// 1.333. "15.000" gives 15. Without a library value, bits per pixel is computed from the rounded
// bitrate: 155000 / (160 * 120 * 15), about 0.538.
TEST(MediaInfoValues, VideoStream) {
  TFakeMediaInfo m;
  m.Set(misGeneral, 0, "StreamCount", QStringLiteral("1"))
      .Set(misVideo, 0, "StreamCount", QStringLiteral("1"))
      .Set(misAudio, 0, "StreamCount", QStringLiteral("1"))
      .Set(misMenu, 0, "StreamCount", QStringLiteral("1"))
      .Set(misVideo, 0, "Format", QStringLiteral("MPEG-4 Visual"))
      .Set(misVideo, 0, "CodecID", QStringLiteral("V_MPEG4/ISO/ASP"))
      .Set(misVideo, 0, "Format_Profile", QStringLiteral("Simple@L1"))
      .Set(misVideo, 0, "BitRate", QStringLiteral("155449"))
      .Set(misVideo, 0, "Width", QStringLiteral("160"))
      .Set(misVideo, 0, "Height", QStringLiteral("120"))
      .Set(misVideo, 0, "DisplayAspectRatio", QStringLiteral("1,333"))
      .Set(misVideo, 0, "DisplayAspectRatio/String", QStringLiteral("4:3"))
      .Set(misVideo, 0, "FrameRate", QStringLiteral("15.000"))
      .Set(misVideo, 0, "FrameCount", QStringLiteral("46"))
      .Set(misVideo, 0, "Encoded_Library/String", QStringLiteral("Lavc59"));
  TVideoFileInfo v;
  ApplyMediaInfoValues(m.Getter(), v);
  // Video, audio and menu each count 1, giving 3. A menu count above zero sets MenuExists.
  EXPECT_EQ(v.NumberOfDataStreams, 3);
  EXPECT_TRUE(v.MenuExists);
  const TVideoStreamInfo& s = v.VideoStreams[0];
  EXPECT_EQ(s.Codec, QStringLiteral("MPEG-4 Visual"));
  EXPECT_EQ(s.CodecID, QStringLiteral("V_MPEG4/ISO/ASP"));
  EXPECT_EQ(s.Profile, QStringLiteral("Simple@L1"));
  EXPECT_EQ(s.Bitrate, 155);
  EXPECT_EQ(s.Width, 160);
  EXPECT_DOUBLE_EQ(s.DAR, 1.333);
  EXPECT_EQ(s.DARStr, QStringLiteral("4:3"));
  EXPECT_DOUBLE_EQ(s.FPS, 15);
  EXPECT_EQ(s.Frames, 46u);
  EXPECT_DOUBLE_EQ(s.BitsPerPixel, 155000.0 / (160 * 120 * 15));
  EXPECT_EQ(s.EncodedLibrary, QStringLiteral("Lavc59"));
  // The same record is filled a second time. The library's own bits-per-pixel value, 0.540, now
  // wins over the computed one.
  m.Set(misVideo, 0, "Bits-(Pixel*Frame)", QStringLiteral("0.540"));
  ApplyMediaInfoValues(m.Getter(), v);
  EXPECT_DOUBLE_EQ(v.VideoStreams[0].BitsPerPixel, 0.54);
}

// The library counts more streams than the record can store. Text reports a negative count, for
// which no expectation is made.
TEST(MediaInfoValues, CountsBeyondCapacity) {
  TFakeMediaInfo m;
  m.Set(misGeneral, 0, "StreamCount", QStringLiteral("1"))
      .Set(misAudio, 0, "StreamCount", QStringLiteral("120"))
      .Set(misVideo, 0, "StreamCount", QStringLiteral("300"))
      .Set(misText, 0, "StreamCount", QStringLiteral("-4"));
  // Each of the 120 audio streams gets a rate, but only the first 98 slots exist. Index 97 is the
  // last stored slot.
  for (int n = 0; n < 120; ++n) m.Set(misAudio, n, "SamplingRate", QStringLiteral("48000"));
  TVideoFileInfo v;
  ApplyMediaInfoValues(m.Getter(), v);
  EXPECT_EQ(v.NumberOfAudioStreams, 120);
  // 300 is expected to stop at 255 rather than wrap around to 44.
  EXPECT_EQ(v.NumberOfVideoStreams, 255);  // saturated, not wrapped
  EXPECT_EQ(v.AudioStreams[97].SamplingRate, 48000);
}

// A getter that answers empty for every name must leave the counts at zero and keep Format as it
// was.
TEST(MediaInfoValues, NothingKnown) {
  TVideoFileInfo v;
  v.Format = QStringLiteral("kept");
  ApplyMediaInfoValues([](int, int, const QString&) { return QString(); }, v);
  EXPECT_EQ(v.NumberOfDataStreams, 0);
  EXPECT_EQ(v.Format, QStringLiteral("kept"));
}

// A library file that is no library: nothing is loaded and the record stays as it was.
TEST(MediaInfoValues, BrokenLibraryLeavesRecordAlone) {
  // A file with text in it stands in as the library. Loading it fails, and loading from an empty
  // path fails too.
  QTemporaryDir dir;
  const QString lib = dir.filePath(QStringLiteral("libmediainfo.so.0"));
  ASSERT_TRUE(test::WriteFile(lib, "not an ELF file"));
  EXPECT_FALSE(LoadMediaInfoLibrary(lib));
  EXPECT_FALSE(LoadMediaInfoLibrary(QString()));
  const QString media = dir.filePath(QStringLiteral("x.wma"));
  ASSERT_TRUE(test::WriteFile(media, QByteArray(100, 'x')));
  TVideoFileInfo v;
  v.Format = QStringLiteral("kept");
  // ReadMediaInfo with that library must leave Format alone and fill no full report.
  ReadMediaInfo(media, lib, v);
  EXPECT_EQ(v.Format, QStringLiteral("kept"));
  EXPECT_TRUE(v.MediaInfoFull.isEmpty());
}

}  // namespace
