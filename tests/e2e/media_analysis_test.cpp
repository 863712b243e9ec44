// The analysis with the real ffmpeg, ffprobe and libmediainfo on generated media.
#include <gtest/gtest.h>

#include <QDir>

#include "config/app_params.h"
#include "media/banner_parser.h"
#include "media/ffprobe_report.h"
#include "media/mediainfo_reader.h"
#include "test_util.h"

using namespace sonarvo;

namespace {

// The fixture looks up the real tools into the shared AppParams once per suite. It then fails each
// test in SetUp when they were not found, so no test runs against empty tool paths. Full and Quick
// are the two ways a file gets analysed here.
class MediaAnalysis : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    test::LocateRealTools(AppParams);
  }
  void SetUp() override {
    ASSERT_TRUE(test::RealToolsFound(AppParams));
  }
  // Full runs GetVideoFileInfo with ffmpeg. The tests show it fills the banner values (StreamsStr,
  // Seconds, Start, CodecFF) as well as the MediaInfo fields.
  static TVideoFileInfo Full(const QString& name) {
    return GetVideoFileInfo(test::MediaFile(name), AppParams.ffmpeg);
  }
  // Quick sets only FileName and calls ReadMediaInfo. WmaQuickAnalysisHasNoBannerValues shows that
  // after it Seconds stays 0, CodecFF stays empty and StreamsStr[0] does not exist.
  static TVideoFileInfo Quick(const QString& name) {
    TVideoFileInfo vfi;
    vfi.FileName = test::MediaFile(name);
    ReadMediaInfo(vfi.FileName, AppParams.MediaInfoDll, vfi);
    return vfi;
  }
};

TEST_F(MediaAnalysis, WmaFullAnalysis) {
  const TVideoFileInfo v = Full(QStringLiteral("tagged.wma"));
  // The full path prints two decimals (00:00:10.03), while the quick path prints three
  // (00:00:04.039). Seconds holds the whole seconds of the 10030 ms.
  EXPECT_EQ(v.DurationStr, QStringLiteral("00:00:10.03"));
  EXPECT_DOUBLE_EQ(v.Duration, 10030);
  EXPECT_EQ(v.Seconds, 10u);
  EXPECT_EQ(v.Start, 0u);
  // Only the first 19 characters are compared, so the codec details after "Audio:" in the banner
  // line may vary between ffmpeg builds.
  EXPECT_EQ(v.StreamsStr[0].Str1.left(19), QStringLiteral("Stream #0:0: Audio:"));
  EXPECT_FALSE(v.StreamsStr[1].StreamExists);
  EXPECT_EQ(v.NumberOfAudioStreams, 1);
  EXPECT_EQ(v.NumberOfVideoStreams, 0);
  EXPECT_EQ(v.NumberOfDataStreams, 1);
  EXPECT_EQ(v.Format, QStringLiteral("Windows Media"));
  EXPECT_EQ(v.OverallBitrate, 138);
  const TAudioStreamInfo& a = v.AudioStreams[0];
  EXPECT_TRUE(a.Exists);
  EXPECT_EQ(a.CodecFF, QStringLiteral("wmav2"));
  EXPECT_EQ(a.Codec, QStringLiteral("WMA - Version 2 (Windows Media Audio)"));
  EXPECT_EQ(a.CodecID, QStringLiteral("161"));
  EXPECT_EQ(a.Channels, 2);
  EXPECT_EQ(a.SamplingRate, 44100);
  // The only stream of the file: the overall rate (138) stands for it.
  EXPECT_EQ(a.Bitrate, 138);
  EXPECT_EQ(a.DurationMs, 10030);
  // StreamSizeStr is expected to end in " KB" for a file of this size, and the audio stream makes
  // up more than half of the file.
  EXPECT_GT(a.StreamSize, 0);
  EXPECT_TRUE(a.StreamSizeStr.endsWith(QStringLiteral(" KB"))) << a.StreamSizeStr.toStdString();
  EXPECT_GT(a.StreamSizeInPercent, 50);
  EXPECT_TRUE(v.MediaInfoFull.contains(QStringLiteral("Windows Media")));
  // FileSize is the size on disk, compared with QFileInfo.
  EXPECT_EQ(v.FileSize, QFileInfo(test::MediaFile(QStringLiteral("tagged.wma"))).size());
}

TEST_F(MediaAnalysis, WmaQuickAnalysisHasNoBannerValues) {
  const TVideoFileInfo v = Quick(QStringLiteral("mono.wma"));
  EXPECT_EQ(v.Seconds, 0u);
  // Without the banner, Duration and DurationStr come from MediaInfo, in milliseconds: 4039 prints
  // as 00:00:04.039.
  EXPECT_DOUBLE_EQ(v.Duration, 4039);  // from the audio stream
  EXPECT_EQ(v.DurationStr, QStringLiteral("00:00:04.039"));
  EXPECT_EQ(v.NumberOfAudioStreams, 1);
  EXPECT_EQ(v.AudioStreams[0].Channels, 1);
  EXPECT_EQ(v.AudioStreams[0].SamplingRate, 22050);
  // CodecFF and StreamsStr come only from the ffmpeg banner, so the quick path leaves both empty.
  EXPECT_TRUE(v.AudioStreams[0].CodecFF.isEmpty());
  EXPECT_FALSE(v.StreamsStr[0].StreamExists);
}

TEST_F(MediaAnalysis, VideoFileGetsStreamSizesAndFrames) {
  const TVideoFileInfo v = Full(QStringLiteral("video.wmv"));
  ASSERT_EQ(v.NumberOfVideoStreams, 1);
  ASSERT_EQ(v.NumberOfAudioStreams, 1);
  EXPECT_EQ(v.NumberOfDataStreams, 2);
  const TVideoStreamInfo& vs = v.VideoStreams[0];
  EXPECT_TRUE(vs.Exists);
  EXPECT_EQ(vs.Width, 160);
  EXPECT_EQ(vs.Height, 120);
  EXPECT_DOUBLE_EQ(vs.FPS, 15);
  // StreamIndex counts across all stream kinds: the video stream is 0, so the audio stream after
  // it is 1.
  EXPECT_EQ(vs.StreamIndex, 0);
  EXPECT_EQ(v.AudioStreams[0].StreamIndex, 1);
  EXPECT_GT(vs.Bitrate, 0);
  EXPECT_GT(vs.StreamSize, 0);
  // A stream's size can never exceed the whole file.
  EXPECT_LE(vs.StreamSize, v.FileSize);
}

TEST_F(MediaAnalysis, ThreeAudioStreamsWithLanguages) {
  const TVideoFileInfo v = Full(QStringLiteral("three.mka"));
  ASSERT_EQ(v.NumberOfAudioStreams, 3);
  EXPECT_EQ(v.NumberOfVideoStreams, 0);
  EXPECT_EQ(v.NumberOfDataStreams, 3);
  const char* codecs[] = {"vorbis", "flac", "opus"};
  const char* languages[] = {"English", "German", "Polish"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(v.AudioStreams[i].Exists);
    // With no video stream, the audio StreamIndex equals its position i.
    EXPECT_EQ(v.AudioStreams[i].StreamIndex, i);
    EXPECT_EQ(v.AudioStreams[i].CodecFF, QLatin1String(codecs[i]));
    // The full analysis gives language names ("Polish"), while FFprobeReport reads the same
    // stream's raw tag as "pol".
    EXPECT_EQ(v.AudioStreams[i].Language, QLatin1String(languages[i]));
    EXPECT_EQ(v.AudioStreams[i].Channels, 1);
    EXPECT_GT(v.AudioStreams[i].DurationMs, 2900);  // printed with decimals by the library
  }
  EXPECT_EQ(v.AudioStreams[1].BitsPerSample, 16);  // s16 from the banner
  EXPECT_EQ(v.AudioStreams[1].SamplingRate, 48000);
  // The start offset of -0.003 s: rounded to 0, and the playing time stays 3 s.
  EXPECT_EQ(v.Start, 0u);
  EXPECT_EQ(v.Seconds, 3u);
}

TEST_F(MediaAnalysis, VideoWithThreeAudioStreams) {
  const TVideoFileInfo v = Full(QStringLiteral("three.mkv"));
  ASSERT_EQ(v.NumberOfVideoStreams, 1);
  ASSERT_EQ(v.NumberOfAudioStreams, 3);
  EXPECT_EQ(v.VideoStreams[0].Codec.left(6), QStringLiteral("MPEG-4"));
  // Here the video stream takes index 0, so each audio index is its position plus one.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(v.AudioStreams[i].StreamIndex, i + 1);
  EXPECT_EQ(v.AudioStreams[2].Language, QStringLiteral("Spanish"));
}

TEST_F(MediaAnalysis, ChaptersWithTitlesAndTimes) {
  // Both containers must give the same three chapters, with times in milliseconds and DurationMs
  // equal to end minus start.
  for (const char* name : {"chapters.m4b", "chapters.m4a"}) {
    SCOPED_TRACE(name);
    TVideoFileInfo v;
    ReadMediaChapters(test::MediaFile(QLatin1String(name)), AppParams.ffprobe, v);
    ASSERT_EQ(v.ChapterCount, 3);
    const struct {
      const char* title;
      int start, end;
    } want[] = {{"Opening", 0, 2000}, {"Middle part", 2000, 4500}, {"The end", 4500, 6000}};
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(v.Chapters[i].Exists);
      EXPECT_EQ(v.Chapters[i].Title, QLatin1String(want[i].title));
      EXPECT_EQ(v.Chapters[i].StartTimeMs, want[i].start);
      EXPECT_EQ(v.Chapters[i].EndTimeMs, want[i].end);
      EXPECT_EQ(v.Chapters[i].DurationMs, want[i].end - want[i].start);
    }
    // A slot past ChapterCount stays marked as not existing.
    EXPECT_FALSE(v.Chapters[3].Exists);
    // The quick MediaInfo reading sets MenuExists on its own, independent of ReadMediaChapters.
    EXPECT_TRUE(Quick(QLatin1String(name)).MenuExists);
  }
}

TEST_F(MediaAnalysis, UntitledChapters) {
  TVideoFileInfo v;
  ReadMediaChapters(test::MediaFile(QStringLiteral("untitled_chapters.mka")), AppParams.ffprobe, v);
  ASSERT_EQ(v.ChapterCount, 3);
  // These chapters have no tags section at all: no title is made up for them.
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(v.Chapters[i].Exists);
    EXPECT_TRUE(v.Chapters[i].Title.isEmpty()) << v.Chapters[i].Title.toStdString();
  }
  // The times are still read when the titles are absent.
  EXPECT_EQ(v.Chapters[1].StartTimeMs, 2000);
  EXPECT_EQ(v.Chapters[2].EndTimeMs, 6000);
}

TEST_F(MediaAnalysis, FFprobeReport) {
  TFFProbe probe;
  ASSERT_TRUE(probe.ReadFile(AppParams.ffprobe, test::MediaFile(QStringLiteral("three.mka"))));
  // FFPairValue looks a key up in a section's pairs. StreamInfo and StreamTags are separate pair
  // lists, so codec_name and language are found in different places.
  ASSERT_EQ(probe.Streams.Items.size(), 3);
  for (const TFFStream& s : probe.Streams.Items) EXPECT_EQ(s.StreamType, ffstAudio);
  EXPECT_EQ(FFPairValue(probe.Streams.Items[1].StreamInfo, QStringLiteral("codec_name")), QStringLiteral("flac"));
  EXPECT_EQ(FFPairValue(probe.Streams.Items[2].StreamTags, QStringLiteral("language")), QStringLiteral("pol"));
  EXPECT_EQ(FFPairValue(probe.Format.FormatInfo, QStringLiteral("nb_streams")), QStringLiteral("3"));
  EXPECT_TRUE(probe.Chapters.Items.isEmpty());
  const QString text = probe.AsText(QStringLiteral("  "));
  // AsText ends lines with CRLF and indents each nesting level by the given prefix. Section
  // headers with a count, such as "STREAMS (3) ", keep a trailing space.
  EXPECT_TRUE(text.startsWith(QStringLiteral("FORMAT\r\n  FORMAT INFO\r\n")));
  EXPECT_TRUE(text.contains(QStringLiteral("STREAMS (3) \r\n  STREAM 1\r\n    STREAM INFO\r\n")));
  // With no chapters, the CHAPTERS section is left out of the text.
  EXPECT_FALSE(text.contains(QStringLiteral("CHAPTERS")));

  // The same probe object is read again, and its sections now reflect chapters.m4b.
  ASSERT_TRUE(probe.ReadFile(AppParams.ffprobe, test::MediaFile(QStringLiteral("chapters.m4b"))));
  ASSERT_EQ(probe.Chapters.Items.size(), 3);
  EXPECT_EQ(FFPairValue(probe.Chapters.Items[1].ChapterTags, QStringLiteral("title")), QStringLiteral("Middle part"));
  EXPECT_TRUE(probe.AsText(QStringLiteral(" ")).contains(QStringLiteral("CHAPTERS (3) ")));

  // A failed read returns false and leaves Streams empty, so nothing from the previous file
  // survives.
  EXPECT_FALSE(probe.ReadFile(AppParams.ffprobe, test::MediaFile(QStringLiteral("missing.wma"))));
  EXPECT_TRUE(probe.Streams.Items.isEmpty());
}

TEST_F(MediaAnalysis, BrokenFilesGiveQuietDefaults) {
  const TVideoFileInfo empty = Full(QStringLiteral("empty.wma"));
  EXPECT_EQ(empty.FileSize, 0);
  EXPECT_EQ(empty.NumberOfAudioStreams, 0);
  EXPECT_DOUBLE_EQ(empty.Duration, 0);
  EXPECT_TRUE(empty.MediaInfoFull.isEmpty());

  const TVideoFileInfo cut = Full(QStringLiteral("truncated.wma"));
  EXPECT_EQ(cut.FileSize, 3000);
  // A truncated file may yield either zero or one audio stream; the test only requires that
  // nothing beyond that appears and nothing throws.
  EXPECT_LE(cut.NumberOfAudioStreams, 1);

  TVideoFileInfo chapters;
  ReadMediaChapters(test::MediaFile(QStringLiteral("truncated.wma")), AppParams.ffprobe, chapters);
  EXPECT_EQ(chapters.ChapterCount, 0);
  TFFProbe probe;
  // A zero-byte file still reads as success with empty sections, unlike the missing file above,
  // which returns false.
  EXPECT_TRUE(probe.ReadFile(AppParams.ffprobe, test::MediaFile(QStringLiteral("empty.wma"))));
  EXPECT_TRUE(probe.Streams.Items.isEmpty());
  EXPECT_TRUE(probe.Format.FormatInfo.isEmpty());
}

TEST_F(MediaAnalysis, MissingFileOrTool) {
  const QString missing = test::MediaFile(QStringLiteral("no such file.wma"));
  // A missing file keeps its FileName but gets size 0 and an empty DurationStr.
  TVideoFileInfo v = GetVideoFileInfo(missing, AppParams.ffmpeg);
  EXPECT_EQ(v.FileName, missing);
  EXPECT_EQ(v.FileSize, 0);
  EXPECT_TRUE(v.DurationStr.isEmpty());

  const QString mono = test::MediaFile(QStringLiteral("mono.wma"));
  // With a bad ffmpeg path, FileSize is still filled in from the file itself.
  v = GetVideoFileInfo(mono, QStringLiteral("/nonexistent/ffmpeg"));
  EXPECT_GT(v.FileSize, 0);
  EXPECT_EQ(v.NumberOfAudioStreams, 0);  // MediaInfo is not consulted either

  TVideoFileInfo q;
  // A library path that cannot be loaded leaves the record untouched.
  ReadMediaInfo(mono, QStringLiteral("/nonexistent/libmediainfo.so.0"), q);
  EXPECT_EQ(q.NumberOfAudioStreams, 0);
  EXPECT_TRUE(q.MediaInfoFull.isEmpty());
}

// The tools run in the program's directory; a name relative to ours must still reach them.
TEST_F(MediaAnalysis, RelativeFileName) {
  // The current directory is process-wide, so it is restored before any EXPECT runs. The early
  // return at the ASSERT happens only if the directory never changed.
  const QString old = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(test::MediaDir()));
  const TVideoFileInfo v = GetVideoFileInfo(QStringLiteral("mono.wma"), AppParams.ffmpeg);
  TVideoFileInfo c;
  ReadMediaChapters(QStringLiteral("chapters.m4b"), AppParams.ffprobe, c);
  QDir::setCurrent(old);
  // FileName stays relative, exactly as it was given.
  EXPECT_EQ(v.FileName, QStringLiteral("mono.wma"));
  EXPECT_EQ(v.Seconds, 4u);
  EXPECT_EQ(v.AudioStreams[0].CodecFF, QStringLiteral("wmav1"));
  EXPECT_EQ(c.ChapterCount, 3);
}

TEST_F(MediaAnalysis, FileNamesAShellWouldMangle) {
  // Each name holds a blank, a double quote, a dollar sign, an apostrophe or non-ASCII UTF-8. Both
  // ffmpeg and MediaInfo must open it unchanged.
  for (const char* name : {"with blank.wma", "quote\"d.wma", "dollar$HOME.wma", "it's.wma",
                           "Z\xC3\xBCrich \xC3\x85ngstr\xC3\xB6m.wma"}) {
    // fromUtf8 turns the byte literal into the right QString characters for the non-ASCII name.
    const QString n = QString::fromUtf8(name);
    SCOPED_TRACE(name);
    const TVideoFileInfo full = Full(n);
    EXPECT_EQ(full.Seconds, 4u);
    EXPECT_EQ(full.AudioStreams[0].CodecFF, QStringLiteral("wmav1"));
    EXPECT_EQ(full.NumberOfAudioStreams, 1);
    EXPECT_EQ(full.AudioStreams[0].SamplingRate, 22050);  // MediaInfo opened it too
    EXPECT_EQ(Quick(n).AudioStreams[0].SamplingRate, 22050);
  }
}

}  // namespace
