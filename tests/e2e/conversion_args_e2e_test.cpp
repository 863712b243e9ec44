// The argument vectors of the builder run through the real ffmpeg on generated media; the
// results are measured with ffprobe.
#include <gtest/gtest.h>

#include <QHash>

#include "config/app_params.h"
#include "conversion/batch_script.h"
#include "conversion/console_runner.h"
#include "conversion/encoding_params.h"
#include "conversion/output_naming.h"
#include "filelist/file_list_model.h"
#include "media/banner_parser.h"
#include "test_util.h"

using namespace sonarvo;

namespace {

// What ffprobe reports for the first audio stream, plus the file's duration; a key ffprobe didn't
// print leaves its field at 0 or empty.
struct TProbe {
  QString Codec;
  int SampleRate = 0;
  int Channels = 0;
  int Bitrate = 0;  // bit/s of the stream
  // Seconds, taken from the format section rather than the stream.
  double Duration = 0;
};

// Fixture that points the encoding and naming inputs at its own controls and file list and at the
// shared AppParams, and sends every output into a temporary folder.
class ConversionArgs : public ::testing::Test {
 protected:
  // The tools are located once for the whole suite; each test's SetUp only checks that they were
  // found.
  static void SetUpTestSuite() {
    test::LocateRealTools(AppParams);
  }
  void SetUp() override {
    ASSERT_TRUE(test::RealToolsFound(AppParams));
    // The inputs hold pointers to the fixture's members, which live as long as the test, so they
    // must not be copied into anything that outlives it.
    in.Controls = &ec;
    in.FileInfo = &CurrentFileInfo;
    in.List = &list;
    in.App = &AppParams;
    naming.List = &list;
    naming.Output = &oc;
    naming.App = &AppParams;
    // A custom output folder set to tmp keeps outputs away from the fixture files and makes output
    // paths predictable, e.g. tmp + "/tagged.mp3".
    oc.cbOutDirMode = kOutDirModeCustom;
    oc.cbOutDir = tmp.path();
  }

  // Analyses the input, names the output and builds the job's arguments, as a run does.
  QString Prepare(const QString& input, int row = -1) {
    // A negative row means a plain file row is added for the input; chapter tests pass their own
    // prepared row instead.
    if (row < 0) {
      row = list.AppendRow();
      list.SetValue(row, colDirectory, QFileInfo(input).absolutePath());
      list.SetValue(row, colFileName, QFileInfo(input).fileName());
    }
    GetVideoFileInfo(input, AppParams.ffmpeg, CurrentFileInfo);
    const QString ext = GetExt(true, ec, CurrentFileInfo);
    QString status, error;
    EncodingParams.fIn = input;
    EncodingParams.fOut = GetOutputFileName(naming, row, ext, list.IsChapterRow(row), status, error);
    EXPECT_EQ(error, "");
    // A nonzero result from GetEncodingParams fails the test, though the vector built so far is
    // still returned to Convert.
    EXPECT_EQ(GetEncodingParams(EncodingParams, in, false, row), 0);
    ApplyCopyRemoval(EncodingParams, ec, ext);
    return EncodingParams.fOut;
  }
  // Runs ffmpeg with the vector; the output file must appear.
  void Convert(const QString& input, int row = -1) {
    const QString out = Prepare(input, row);
    QStringList console;
    EXPECT_EQ(RunConsoleProcess(EncodingParams.ffmpeg, EncodingParams.ArgsOnePass, &console), 0u)
        << console.join('\n').toStdString();
    EXPECT_TRUE(QFileInfo(out).size() > 0) << out.toStdString();
  }

  // ffprobe -v error -select_streams a:0 -show_entries stream=codec_name,... -of default=noprint_wrappers=1:
  //   codec_name=mp3
  //   sample_rate=44100
  //   channels=1
  //   bit_rate=128000
  //   duration=3.030204
  static TProbe Probe(const QString& file) {
    // Runs ffprobe with the flat key=value writer and splits each line at its first '='. For
    // example "sample_rate=44100" gives the key "sample_rate" and the value "44100". Lines without
    // '=' or starting with it are ignored; if a key appears twice, the first value is kept. A
    // value Qt can't parse, such as a missing bit rate, becomes 0.
    QStringList lines;
    RunConsoleProcess(AppParams.ffprobe,
                      {"-v", "error", "-select_streams", "a:0", "-show_entries",
                       "stream=codec_name,sample_rate,channels,bit_rate:format=duration", "-of",
                       "default=noprint_wrappers=1", file},
                      &lines);
    QHash<QString, QString> v;
    for (const QString& l : lines) {
      const qsizetype eq = l.indexOf('=');
      if (eq > 0 && !v.contains(l.left(eq))) v.insert(l.left(eq), l.mid(eq + 1).trimmed());
    }
    TProbe p;
    p.Codec = v.value("codec_name");
    p.SampleRate = v.value("sample_rate").toInt();
    p.Channels = v.value("channels").toInt();
    p.Bitrate = v.value("bit_rate").toInt();
    p.Duration = v.value("duration").toDouble();
    return p;
  }

  // Picks the item whose text matches exactly; the assertion ends this helper, naming the text,
  // when the item is not in the list.
  void Select(TListControl& l, const QString& text) {
    const int i = l.IndexOf(text);
    ASSERT_GE(i, 0) << text.toStdString();
    l.Select(i);
  }

  QTemporaryDir tmp;
  TEncoderControls ec;
  TOutputControls oc;
  TFileListModel list;
  TEncodingInputs in;
  TNamingInputs naming;
};

TEST_F(ConversionArgs, DefaultSettingsGiveAnAutoBitrateMp3) {
  // With the default controls the output is an MP3 named after the input in the custom folder.
  Convert(test::MediaFile("tagged.wma"));
  EXPECT_EQ(EncodingParams.fOut, tmp.path() + "/tagged.mp3");
  // The file's only stream takes the overall bitrate (138 kbit/s with the container's
  // overhead), which the Auto rule raises to the next standard bitrate.
  EXPECT_EQ(CurrentFileInfo.AudioStreams[0].Bitrate, 138);
  EXPECT_EQ(EncodingParams.AudioBitrate, 160);
  const TProbe p = Probe(EncodingParams.fOut);
  EXPECT_EQ(p.Codec, "mp3");
  EXPECT_EQ(p.Bitrate, 160000);
  EXPECT_EQ(p.SampleRate, 44100);
  EXPECT_EQ(p.Channels, 2);
  EXPECT_NEAR(p.Duration, 10.03, 0.1);

  // A 32 kbit/s stream is raised to the 64 kbit/s floor of constant bitrate.
  Convert(test::MediaFile("mono.wma"));
  EXPECT_EQ(EncodingParams.AudioBitrate, 64);
  const TProbe m = Probe(EncodingParams.fOut);
  EXPECT_EQ(m.Bitrate, 64000);
  EXPECT_EQ(m.SampleRate, 22050);
  EXPECT_EQ(m.Channels, 1);
  EXPECT_NEAR(m.Duration, 4.0, 0.1);
}

// 96 kbit/s, 22050 Hz, channel item 1 and a range from 2 s to 5 s 500 ms; the range leaves 3.5 s,
// which the probe checks within 0.1 s.
TEST_F(ConversionArgs, BitrateRateChannelsAndTimeRange) {
  Select(ec.cbAudioBitrate, "96");
  Select(ec.cbAudioSampling, "22050");
  // Item 1 of the channel list gives one channel, as the probe result confirms.
  ec.cbAudioChannels.Select(1);
  ec.TimeStart = {true, 0, 0, 2, 0};
  ec.TimeEnd = {true, 0, 0, 5, 500};
  ec.tbAudioVolume = 50;
  Convert(test::MediaFile("tagged.wma"));
  const TProbe p = Probe(EncodingParams.fOut);
  EXPECT_EQ(p.Bitrate, 96000);
  EXPECT_EQ(p.SampleRate, 22050);
  EXPECT_EQ(p.Channels, 1);
  EXPECT_NEAR(p.Duration, 3.5, 0.1);
}

// WAV output from a mono 22050 Hz source: channel item 2 gives two channels, 16000 Hz is applied,
// and an end at 3 s with no start keeps the first 3 s.
TEST_F(ConversionArgs, WavWithRateAndChannels) {
  ec.cbOutputFormat.Select(kOutputFormatWAV);
  Select(ec.cbAudioSampling, "16000");
  ec.cbAudioChannels.Select(2);
  ec.TimeEnd = {true, 0, 0, 3, 0};  // an end without a start
  Convert(test::MediaFile("mono.wma"));
  EXPECT_EQ(EncodingParams.fOut, tmp.path() + "/mono.wav");
  const TProbe p = Probe(EncodingParams.fOut);
  EXPECT_EQ(p.Codec, "pcm_s16le");
  EXPECT_EQ(p.SampleRate, 16000);
  EXPECT_EQ(p.Channels, 2);
  EXPECT_NEAR(p.Duration, 3.0, 0.1);
}

// The start at 50 s is split: 50 - 40 = 10 s is skipped quickly before the input, and the
// remaining 40 s are decoded up to the start.
TEST_F(ConversionArgs, LongStartOffsetUsesQuickAndSlowSeek) {
  // 70 s: the range 0:00:50-0:00:52 lies beyond the 40 s decoded after the quick seek.
  const QString input = tmp.path() + "/long.wma";
  QStringList console;
  // Generates the long input with ffmpeg's lavfi sine source: 70 s of 440 Hz at 22050 Hz, mono,
  // WMA v2 at 32 kbit/s.
  ASSERT_EQ(RunConsoleProcess(AppParams.ffmpeg,
                              {"-hide_banner", "-nostdin", "-y", "-f", "lavfi", "-i",
                               "sine=frequency=440:sample_rate=22050:duration=70", "-ac", "1", "-c:a", "wmav2",
                               "-b:a", "32k", input},
                              &console),
            0u);
  ec.TimeStart = {true, 0, 0, 50, 0};
  ec.TimeEnd = {true, 0, 0, 52, 0};
  Convert(input);
  EXPECT_EQ(EncodingParams.StartOffsetQuickMs, 10000);
  // ffmpeg treats an -ss placed before -i as a seek on the input, so the vector must open with -y,
  // the 10-second seek written as "10.000", and the input.
  EXPECT_EQ(EncodingParams.ArgsOnePass.mid(0, 5), QStringList({"-y", "-ss", "10.000", "-i", input}));
  EXPECT_NEAR(Probe(EncodingParams.fOut).Duration, 2.0, 0.1);
}

// A chapter row from 2000 to 4500 ms must give a 2.5 s file named from the base name, the
// two-digit chapter number and the chapter title.
TEST_F(ConversionArgs, ChapterRowConvertsItsRange) {
  const QString input = test::MediaFile("chapters.m4b");
  const int row = list.AppendRow();
  list.SetValue(row, colDirectory, QFileInfo(input).absolutePath());
  list.SetValue(row, colFileName, QFileInfo(input).fileName());
  list.SetValue(row, colFileType, ROW_KIND_CHAPTER);
  list.SetValue(row, colChapterNo, 2);
  list.SetValue(row, colChapterTitle, "Middle part");
  list.SetValue(row, colChapterStart, 2000);
  list.SetValue(row, colChapterEnd, 4500);
  Convert(input, row);
  EXPECT_EQ(EncodingParams.fOut, tmp.path() + "/chapters - 02 - Middle part.mp3");
  EXPECT_NEAR(Probe(EncodingParams.fOut).Duration, 2.5, 0.1);
}

// Each odd name (a quote, a dollar sign, a blank, an apostrophe, non-ASCII letters) must convert
// with the output keeping the input's base name unchanged.
TEST_F(ConversionArgs, OddFileNamesConvert) {
  for (const char* name : {"quote\"d.wma", "dollar$HOME.wma", "with blank.wma", "it's.wma", "Zürich Ångström.wma"}) {
    SCOPED_TRACE(name);
    const QString input = test::MediaFile(QString::fromUtf8(name));
    Convert(input);
    EXPECT_EQ(QFileInfo(EncodingParams.fOut).completeBaseName(), QFileInfo(input).completeBaseName());
    const TProbe p = Probe(EncodingParams.fOut);
    EXPECT_EQ(p.Channels, 1);
    EXPECT_NEAR(p.Duration, 4.0, 0.1);
  }
}

// In extract mode the chosen AAC track of the video is copied into an .m4a, while the Opus track
// of the .mka is decoded into a file with the upper-case .WAV extension and no -c:a argument.
TEST_F(ConversionArgs, ExtractionCopiesOrDecodes) {
  // The second AAC track of the video is copied into an .m4a.
  ec.cbOutputFormat.Select(kOutputFormatExtract);
  ec.cbAudioTrackNo.Items << "1" << "2" << "3";
  ec.cbAudioTrackNo.Select(2);
  Convert(test::MediaFile("three.mkv"));
  EXPECT_TRUE(EncodingParams.fOut.endsWith("/three.m4a"));
  EXPECT_TRUE(EncodingParams.ArgsOnePass.contains("copy"));
  EXPECT_EQ(Probe(EncodingParams.fOut).Codec, "aac");

  // Opus has no file of its own here: it is decoded into a WAV.
  ec.cbAudioTrackNo.Select(3);
  Convert(test::MediaFile("three.mka"));
  EXPECT_TRUE(EncodingParams.fOut.endsWith("/three.WAV"));
  EXPECT_FALSE(EncodingParams.ArgsOnePass.contains("-c:a"));
  const TProbe p = Probe(EncodingParams.fOut);
  EXPECT_EQ(p.Codec, "pcm_s16le");
  EXPECT_EQ(p.SampleRate, 48000);
}

// Builds one script holding an MP3 job and then a WAV job, saves it under a name with a blank and
// runs it with /bin/sh. The script must print "Done." and both outputs must have the right codec;
// the last check shows the dollar sign in the second name reached the file system unexpanded.
TEST_F(ConversionArgs, ShellScriptOfTwoJobsRuns) {
  TBatchScript script;
  script.Start(AppParams.ffmpeg);
  Prepare(test::MediaFile("with blank.wma"));
  script.AddJob(1, EncodingParams.ArgsOnePass);
  const QString first = EncodingParams.fOut;
  ec.cbOutputFormat.Select(kOutputFormatWAV);
  Prepare(test::MediaFile("dollar$HOME.wma"));
  script.AddJob(2, EncodingParams.ArgsOnePass);
  const QString second = EncodingParams.fOut;
  // Finish follows the last AddJob and comes before the script is saved.
  script.Finish();
  const QString file = tmp.path() + "/convert it.sh";
  ASSERT_TRUE(script.SaveToFile(file));

  QStringList console;
  EXPECT_EQ(RunConsoleProcess("/bin/sh", {file}, &console), 0u) << console.join('\n').toStdString();
  EXPECT_TRUE(console.contains("Done."));
  EXPECT_EQ(Probe(first).Codec, "mp3");
  EXPECT_EQ(Probe(second).Codec, "pcm_s16le");
  EXPECT_EQ(second, tmp.path() + "/dollar$HOME.wav");
}

}  // namespace
