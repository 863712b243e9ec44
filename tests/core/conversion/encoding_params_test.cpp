/*
 * Checks how GetEncodingParams turns encoder controls, media info and a list row into FFmpeg and
 * FFplay arguments, both as one text and as an argument vector. A fixture wires a TEncodingInputs
 * to its own controls, file info, list, app settings and warning recorder, so each test edits
 * those members and calls Build again, rewriting the same TEncodingParams. Tests cover the audio
 * option string, bitrate, channel and sampling parsing, time ranges with their split seek, chapter
 * rows, file names, extensions for stream copy and the loudness measuring rate.
 */
#include "conversion/encoding_params.h"

#include <gtest/gtest.h>

#include <QLocale>

#include "conversion/run_view.h"
#include "filelist/file_list_model.h"
#include "test_util.h"

// Lets gtest print a QStringList in a failure message as its items between braces, split by bars,
// e.g. {-y|-i|/in/a.wma}.
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '{' << l.join("|").toStdString() << '}'; }

using namespace sonarvo;

namespace {

// Stands in for the run view and keeps every warning text in order, so tests can count and read
// the messages a build shows.
struct TRecorder : IRunView {
  QStringList Warnings;
  void ShowWarning(const QString& text) override { Warnings << text; }
};

// The argument text as FFmpeg's command-line rules read it, for names without quotes or blanks.
QString Words(const QString& text) {
  // Drops all double quotes and squeezes blank runs to one blank, so -y  -i "/in/a.wma" becomes -y
  // -i /in/a.wma; empty pieces in the text leave double blanks that the vector has no entry for.
  QString s = text;
  s.remove(QLatin1Char('"'));
  return s.simplified();
}

// Starts every test from a 200-second file with one wmav2 stream of 128 kb/s at container index 0,
// with the input and output names set.
class EncodingParamsTest : public ::testing::Test {
 public:
  EncodingParamsTest() {
    ClearVideoFileInfo(vfi);
    // 200 seconds is why a build without any range reports DurationMs 200000 and FFplay gets -t
    // 0200.000.
    vfi.Seconds = 200;
    AddStream(QStringLiteral("wmav2"), 128, 0);
    // The inputs hold pointers to the fixture's members, so edits made after construction are seen
    // by the next Build.
    in.Controls = &ec;
    in.FileInfo = &vfi;
    in.List = &list;
    in.App = &app;
    in.View = &view;
    ep.fIn = QStringLiteral("/in/a.wma");
    ep.fOut = QStringLiteral("/out/a.mp3");
  }

  // Fills the next free stream slot and raises the count, so streams are numbered in call order;
  // StreamIndex is the container index that reaches -map, e.g. index 3 gives "-map 0:3".
  void AddStream(const QString& codecFF, int bitrate, int streamIndex) {
    TAudioStreamInfo& s = vfi.AudioStreams[vfi.NumberOfAudioStreams++];
    s.Exists = true;
    s.CodecFF = codecFF;
    s.Bitrate = bitrate;
    s.StreamIndex = static_cast<uint8_t>(streamIndex);
  }
  // Picks an item by its text; a missing text fails the test and returns from this helper only,
  // before any selection.
  void Select(TListControl& l, const QString& text) {
    const int i = l.IndexOf(text);
    ASSERT_GE(i, 0) << text.toStdString();
    l.Select(i);
  }
  // Marks the control checked; the parts add up to milliseconds, e.g. 1 h 2 min 3 s 4 ms gives
  // 3723004.
  static void SetTime(TTimeOffsetControls& t, int h, int m, int s, int ms) {
    t.bChecked = true;
    t.Hours = h;
    t.Minutes = m;
    t.Seconds = s;
    t.Milliseconds = ms;
  }
  // Returns the number of control texts that could not be read as numbers; row -1 builds from the
  // controls instead of a list row.
  int Build(int row = -1, bool bShowErrors = false) { return GetEncodingParams(ep, in, bShowErrors, row); }

  // The vector mirrors the text piece by piece.
  void ExpectArgsMatchText() {
    // An unreadable number leaves the audio text as the error marker with an empty vector, so only
    // a valid text is compared.
    if (ep.ParamsAudio != PARAMS_ERROR) {
      EXPECT_EQ(ep.ArgsAudio.join(' '), ep.ParamsAudio);
    }
    EXPECT_EQ(ep.ArgsAdditional.join(' '), ep.ParamsAdditional);
    // The one-pass and FFplay texts quote file names and can hold double blanks, so they are
    // compared after Words.
    EXPECT_EQ(ep.ArgsOnePass.join(' '), Words(ep.Params_OnePass));
    EXPECT_EQ(ep.ArgsFFplay.join(' '), Words(ep.ParamsFFplay));
  }

  TEncoderControls ec;
  TVideoFileInfo vfi;
  TFileListModel list;
  TAppParams app;
  TRecorder view;
  TEncodingInputs in;
  TEncodingParams ep;
};

TEST(EncodingNumberTexts, AlwaysADotWhateverTheLocale) {
  // QLocale::setDefault is process-wide, so the old default is saved here and put back at the end
  // to keep later tests in their own locale.
  const QLocale previous;
  // German uses a decimal comma, so a dot in every result shows the texts ignore the locale.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  // Milliseconds become seconds with three decimals: 90000 gives 90.000, 500 gives 0.500.
  EXPECT_EQ(TimeValueText(90000), "90.000");
  EXPECT_EQ(TimeValueText(500), "0.500");
  EXPECT_EQ(TimeValueText(61250), "61.250");
  EXPECT_EQ(TimeValueText(0), "0.000");
  // Volume is a percentage written as a factor with two decimals: 150 gives 1.50, 1 gives 0.01.
  EXPECT_EQ(VolumeValueText(150), "1.50");
  EXPECT_EQ(VolumeValueText(5), "0.05");
  EXPECT_EQ(VolumeValueText(300), "3.00");
  EXPECT_EQ(VolumeValueText(1), "0.01");
  // The whole seconds are padded to four digits and never cut: 90000 gives 0090.000, 12345678
  // gives 12345.678.
  EXPECT_EQ(FourDigitTimeValueText(90000), "0090.000");
  EXPECT_EQ(FourDigitTimeValueText(12345678), "12345.678");
  QLocale::setDefault(previous);
}

TEST_F(EncodingParamsTest, ResultingAudioStrings) {
  struct Case {
    const char* name;
    std::function<void(EncodingParamsTest&)> set;
    const char* expected;
  };
  // Each case changes the default controls and names the full audio option text expected; without
  // a chosen bitrate the 128 kb/s stream gives -b:a 128k.
  const std::vector<Case> cases = {
      {"CBR 192", [](EncodingParamsTest& t) { t.Select(t.ec.cbAudioBitrate, "192"); },
       "-vn -sn -c:a libmp3lame -b:a 192k"},
      {"ABR 160",
       [](EncodingParamsTest& t) {
         // Bitrate mode item 1 adds "-abr 1" after the bitrate.
         t.ec.cbBitrateMode.Select(1);
         t.Select(t.ec.cbAudioBitrate, "160");
       },
       "-vn -sn -c:a libmp3lame -b:a 160k -abr 1"},
      {"VBR preset 3", [](EncodingParamsTest& t) { t.ec.cbBitrateMode.Select(2); },
       "-vn -sn -c:a libmp3lame -q:a 2"},
      {"VBR preset 0",
       [](EncodingParamsTest& t) {
         t.ec.cbBitrateMode.Select(2);
         t.ec.cbPresets.Select(0);
       },
       "-vn -sn -c:a libmp3lame -b:a 320k"},
      {"everything",
       [](EncodingParamsTest& t) {
         t.Select(t.ec.cbAudioBitrate, "128");
         t.ec.cbAudioStereoMode.Select(2);
         t.ec.cbAudioAlgoQuality.Select(3);
         t.ec.chAudioLowpass = true;
         t.ec.spedAudioLowpass = 16000;
         t.Select(t.ec.cbAudioSampling, "44100");
         t.ec.cbAudioChannels.Select(2);
         t.ec.tbAudioVolume = 150;
       },
       "-vn -sn -c:a libmp3lame -joint_stereo 1 -compression_level 2 -cutoff 16000 -b:a 128k -ar 44100 -ac 2 "
       "-af volume=1.50"},
      {"WAV 22050 mono",
       [](EncodingParamsTest& t) {
         // WAV output carries no codec and no bitrate, only sampling and channels.
         t.ec.cbOutputFormat.Select(kOutputFormatWAV);
         t.Select(t.ec.cbAudioSampling, "22050");
         t.ec.cbAudioChannels.Select(1);
       },
       "-vn -sn -ar 22050 -ac 1"},
      {"extract track 2",
       [](EncodingParamsTest& t) {
         // A second stream at container index 3; extraction of track item 2 copies it and maps 0:3
         // rather than 0:1.
         t.AddStream(QStringLiteral("aac"), 96, 3);
         t.ec.cbAudioTrackNo.Items << "1" << "2";
         t.ec.cbOutputFormat.Select(kOutputFormatExtract);
         t.ec.cbAudioTrackNo.Select(2);
       },
       "-vn -sn -c:a copy -map 0:3"},
      // Edge cases: the low-pass belongs to MP3 only; "L/R stereo" means nothing for mono.
      {"volume 1", [](EncodingParamsTest& t) { t.ec.tbAudioVolume = 1; },
       "-vn -sn -c:a libmp3lame -b:a 128k -af volume=0.01"},
      {"volume 300", [](EncodingParamsTest& t) { t.ec.tbAudioVolume = 300; },
       "-vn -sn -c:a libmp3lame -b:a 128k -af volume=3.00"},
      {"WAV low-pass",
       [](EncodingParamsTest& t) {
         t.ec.cbOutputFormat.Select(kOutputFormatWAV);
         t.ec.chAudioLowpass = true;
       },
       "-vn -sn"},
      {"L/R with mono",
       [](EncodingParamsTest& t) {
         t.ec.cbAudioStereoMode.Select(1);
         t.ec.cbAudioChannels.Select(1);
       },
       "-vn -sn -c:a libmp3lame -b:a 128k -ac 1"},
      {"L/R with Auto channels", [](EncodingParamsTest& t) { t.ec.cbAudioStereoMode.Select(1); },
       "-vn -sn -c:a libmp3lame -joint_stereo 0 -b:a 128k"},
      {"track beyond the streams",
       [](EncodingParamsTest& t) {
         // Track item 3 has no stream behind it, so no -map is written and the default stream's
         // options stay.
         t.ec.cbAudioTrackNo.Items << "1" << "2" << "3";
         t.ec.cbAudioTrackNo.Select(3);
       },
       "-vn -sn -c:a libmp3lame -b:a 128k"},
      {"WAV volume", [](EncodingParamsTest& t) {
         // The volume filter is kept for WAV, unlike the low-pass.
         t.ec.cbOutputFormat.Select(kOutputFormatWAV);
         t.ec.tbAudioVolume = 50;
       },
       "-vn -sn -af volume=0.50"},
  };
  // Each case starts from fresh controls and a single 128 kb/s stream, so one case's selections
  // and streams never reach the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ec = TEncoderControls();
    ClearVideoFileInfo(vfi);
    AddStream(QStringLiteral("wmav2"), 128, 0);
    c.set(*this);
    EXPECT_EQ(Build(), 0);
    EXPECT_EQ(ep.ParamsAudio, c.expected);
    ExpectArgsMatchText();
  }
}

TEST_F(EncodingParamsTest, AutoBitrateFollowsTheSelectedStream) {
  struct Case {
    int mode, streamBitrate, expected;
  };
  // In mode 0 the stream bitrate is moved to a usable value (100 to 112, 48 to 64, 500 to 320);
  // mode 1 keeps it as is; a stream without a bitrate gives 128; mode 2 has no bitrate at all, -1.
  for (const Case c : {Case{0, 100, 112}, Case{0, 48, 64}, Case{0, 500, 320}, Case{0, 0, 128}, Case{0, 128, 128},
                       Case{1, 100, 100}, Case{1, 500, 500}, Case{1, 0, 128}, Case{2, 100, -1}}) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " stream " << c.streamBitrate);
    vfi.AudioStreams[0].Bitrate = c.streamBitrate;
    ec.cbBitrateMode.Select(c.mode);
    Build();
    EXPECT_EQ(ep.AudioBitrate, c.expected);
    // The item index of the bitrate mode list equals the TMP3BitrateMode value.
    EXPECT_EQ(ep.MP3BitrateMode, static_cast<TMP3BitrateMode>(c.mode));
  }
  // Track item 2 reads the second stream.
  AddStream(QStringLiteral("wmav2"), 40, 1);
  ec.cbAudioTrackNo.Items << "1" << "2";
  ec.cbAudioTrackNo.Select(2);
  ec.cbBitrateMode.Select(0);
  Build();
  EXPECT_EQ(ep.AudioBitrate, 64);
  EXPECT_EQ(ep.ParamsAudio, "-vn -sn -c:a libmp3lame -b:a 64k -map 0:1");

  // WAV and extraction report no bitrate even with 192 chosen, since neither writes -b:a.
  for (int format : {kOutputFormatWAV, kOutputFormatExtract}) {
    ec.cbOutputFormat.Select(format);
    Select(ec.cbAudioBitrate, "192");
    Build();
    EXPECT_EQ(ep.AudioBitrate, -1) << format;
  }
}

TEST_F(EncodingParamsTest, ChannelsAndSamplingTexts) {
  Build();
  // Auto channels and sampling are -1 and write no -ac or -ar; the default build also disables
  // subtitles.
  EXPECT_EQ(ep.AudioChannels, -1);
  EXPECT_EQ(ep.AudioSampling, -1);
  EXPECT_EQ(ep.AudioCodec, "libmp3lame");
  EXPECT_EQ(ep.LamePreset, -1);
  EXPECT_TRUE(ep.DisableSubtitles);
  ec.cbAudioChannels.Select(2);
  Select(ec.cbAudioSampling, "48000");
  Build();
  EXPECT_EQ(ep.AudioChannels, 2);
  EXPECT_EQ(ep.AudioSampling, 48000);
  // A translated "Auto" is still recognised, in any letter case and with blanks around it.
  in.AutoText = QStringLiteral("Automatisch");
  ApplyEncoderControlTexts(ec, QStringLiteral(" automatisch "), QStringLiteral("x"));
  ec.cbAudioChannels.Select(0);
  ec.cbAudioSampling.Select(0);
  EXPECT_EQ(Build(), 0);
  EXPECT_EQ(ep.AudioChannels, -1);
  EXPECT_EQ(ep.AudioSampling, -1);
  // The bitrate control left at its first item still follows the 128 kb/s stream.
  EXPECT_EQ(ep.AudioBitrate, 128);
  // An unreadable channel text is silently "not given".
  ec.cbAudioChannels.Items[0] = QStringLiteral("Stereo please");
  EXPECT_EQ(Build(), 0);
  EXPECT_EQ(ep.AudioChannels, -1);
}

TEST_F(EncodingParamsTest, InvalidNumbersGiveErrorAndMessagesOnlyWhenAsked) {
  // The blanks around "12x" do not rescue it; the letter makes the bitrate unreadable.
  ec.cbAudioBitrate.Items[ec.cbAudioBitrate.ItemIndex] = QStringLiteral(" 12x ");
  // With messages off an error still counts and marks the text, but nothing reaches the view.
  EXPECT_EQ(Build(-1, false), 1);
  EXPECT_EQ(ep.ParamsAudio, "ERROR");
  EXPECT_TRUE(ep.ArgsAudio.isEmpty());
  EXPECT_TRUE(view.Warnings.isEmpty());

  ec.cbAudioSampling.Items[0] = QStringLiteral("fast");
  // Both unreadable numbers count, and each gets its own warning, bitrate first, quoting the raw
  // item text with its blanks.
  EXPECT_EQ(Build(-1, true), 2);
  EXPECT_EQ(ep.ParamsAudio, "ERROR");
  ASSERT_EQ(view.Warnings.size(), 2);
  EXPECT_EQ(view.Warnings[0], "Audio bitrate:  12x \nBitrate must be an integer value!");
  EXPECT_EQ(view.Warnings[1], "Audio sampling frequency: fast\nFrequency must be an integer value!");

  // Extraction copies the stream: no number is needed and the copy wins.
  ec.cbOutputFormat.Select(kOutputFormatExtract);
  // The bad bitrate and sampling are still in the controls, yet extraction ignores them and writes
  // only the copy options.
  Build();
  EXPECT_EQ(ep.ParamsAudio, "-vn -sn -c:a copy");
  // A number beyond 32 bits is not an integer.
  ec = TEncoderControls();
  // 4294967424 is 2^32 + 128, which would read as 128 if cut to 32 bits; it counts as an error
  // instead.
  ec.cbAudioBitrate.Items[0] = QStringLiteral("4294967424");
  EXPECT_EQ(Build(), 1);
}

TEST_F(EncodingParamsTest, TimeRangeFromTheControls) {
  struct Case {
    const char* name;
    bool bStart;
    int startS;
    bool bEnd;
    int endS;
    int start, end, duration;
    const char* additional;
  };
  // An unchecked or zero start is -1; an end alone gives the duration from zero; both give end
  // minus start; an end before the start gives end and duration 0. Only a duration that comes from
  // an end writes -t; the whole-file length in "none" does not.
  for (const Case& c : {
           Case{"none", false, 0, false, 0, -1, -1, 200000, ""},
           Case{"start only", true, 90, false, 0, 90000, -1, -1, ""},
           Case{"end only", false, 0, true, 120, -1, 120000, 120000, "-t 120.000"},
           Case{"start and end", true, 90, true, 120, 90000, 120000, 30000, "-t 30.000"},
           Case{"end before start", true, 120, true, 60, 120000, 0, 0, "-t 0.000"},
           Case{"start checked at zero", true, 0, true, 10, -1, 10000, 10000, "-t 10.000"},
       }) {
    SCOPED_TRACE(c.name);
    // Both range controls are reset so an earlier case's checked time does not stay on.
    ec.TimeStart = {};
    ec.TimeEnd = {};
    if (c.bStart) SetTime(ec.TimeStart, 0, 0, c.startS, 0);
    if (c.bEnd) SetTime(ec.TimeEnd, 0, 0, c.endS, 0);
    Build();
    EXPECT_EQ(ep.StartOffsetMs, c.start);
    EXPECT_EQ(ep.EndOffsetMs, c.end);
    EXPECT_EQ(ep.DurationMs, c.duration);
    EXPECT_EQ(ep.ParamsAdditional, c.additional);
    ExpectArgsMatchText();
  }
  // A start with hours, minutes and milliseconds checks the weight of each unit.
  SetTime(ec.TimeStart, 1, 2, 3, 4);
  ec.TimeEnd = {};
  Build();
  EXPECT_EQ(ep.StartOffsetMs, 3723004);
}

TEST_F(EncodingParamsTest, ChapterRowsUseTheirOwnRange) {
  const int file = list.AppendRow();
  const int chapter = list.AppendRow();
  // The file type column marks the row as a chapter, whose start and end columns then replace the
  // checked times in the controls.
  list.SetValue(chapter, colFileType, ROW_KIND_CHAPTER);
  list.SetValue(chapter, colChapterStart, 60000);
  list.SetValue(chapter, colChapterEnd, 90000);
  SetTime(ec.TimeStart, 0, 0, 5, 0);
  SetTime(ec.TimeEnd, 0, 0, 7, 0);
  Build(chapter);
  EXPECT_EQ(ep.StartOffsetMs, 60000);
  EXPECT_EQ(ep.EndOffsetMs, 90000);
  EXPECT_EQ(ep.DurationMs, 30000);
  EXPECT_EQ(ep.ParamsAdditional, "-t 30.000");
  // A 60 s start splits into 20 s before -i and 40 s after it, the same split as a start taken
  // from the controls.
  EXPECT_EQ(ep.Params_OnePass,
            "-y -ss 20.000 -i \"/in/a.wma\" -ss 40.000 -vn -sn -c:a libmp3lame -b:a 128k -t 30.000 \"/out/a.mp3\"");
  // A file row reads the controls.
  Build(file);
  EXPECT_EQ(ep.StartOffsetMs, 5000);
  // 5 s to 7 s from the controls gives 2000 ms.
  EXPECT_EQ(ep.DurationMs, 2000);
  // A chapter without length converts the whole file instead of keeping the last range.
  list.SetValue(chapter, colChapterEnd, 60000);
  Build(chapter);
  EXPECT_EQ(ep.StartOffsetMs, -1);
  EXPECT_EQ(ep.EndOffsetMs, -1);
  EXPECT_EQ(ep.DurationMs, 200000);
  EXPECT_EQ(ep.ParamsAdditional, "");
}

TEST_F(EncodingParamsTest, CompleteCommandPieceByPiece) {
  ep.fIn = QStringLiteral("/in/a.wma");
  ep.fOut = QStringLiteral("/out/a.mp3");
  Select(ec.cbAudioBitrate, "128");
  const QString audio = QStringLiteral("-vn -sn -c:a libmp3lame -b:a 128k");
  const QString q = QStringLiteral("\"");
  struct Case {
    const char* name;
    int start, end;  // seconds, -1 unchecked
    QStringList pieces;
  };
  // The pieces show the layout: "-y ", the quick seek, " -i ", the quoted input, a blank, the slow
  // seek with its trailing blank, the audio options, a blank, the additional options, a blank and
  // the quoted output; empty pieces leave double blanks.
  const std::vector<Case> cases = {
      {"none", -1, -1, {"-y ", "", " -i ", q, "/in/a.wma", q, " ", "", audio, " ", "", " ", q, "/out/a.mp3", q}},
      {"1:30 to 2:00",
       90,
       120,
       {"-y ", "-ss 50.000", " -i ", q, "/in/a.wma", q, " ", "-ss 40.000 ", audio, " ", "-t 30.000", " ", q,
        "/out/a.mp3", q}},
      {"from 0:10", 10, -1,
       {"-y ", "", " -i ", q, "/in/a.wma", q, " ", "-ss 10.000 ", audio, " ", "", " ", q, "/out/a.mp3", q}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ec.TimeStart = {};
    ec.TimeEnd = {};
    if (c.start >= 0) SetTime(ec.TimeStart, 0, 0, c.start, 0);
    if (c.end >= 0) SetTime(ec.TimeEnd, 0, 0, c.end, 0);
    Build();
    EXPECT_EQ(ep.Params_OnePass, c.pieces.join(QString()));
    // ParamsALL joins the audio and additional texts with one blank even when the second is empty.
    EXPECT_EQ(ep.ParamsALL, ep.ParamsAudio + " " + ep.ParamsAdditional);
    ExpectArgsMatchText();
  }
  // From the last case: empty pieces give no entries, quotes are gone and each file name is one
  // entry.
  EXPECT_EQ(ep.ArgsOnePass, QStringList({"-y", "-i", "/in/a.wma", "-ss", "10.000", "-vn", "-sn", "-c:a",
                                         "libmp3lame", "-b:a", "128k", "/out/a.mp3"}));
}

TEST_F(EncodingParamsTest, QuickAndSlowSeekSplitAtFortySeconds) {
  struct Case {
    int startMs;
    int quickMs, slowMs;
    const char* quickArgs;  // before -i
    const char* slowArgs;   // after the input
  };
  // The slow part after the input is at most 40000 ms and the quick part before -i is the rest; a
  // quick part of zero or less writes nothing. 40001 gives 1 ms quick and 40000 slow; 500 gives
  // -39500 quick, not written, and 500 slow.
  for (const Case& c : {Case{40000, 0, 40000, "", "-ss 40.000"}, Case{40001, 1, 40000, "-ss 0.001", "-ss 40.000"},
                        Case{500, -39500, 500, "", "-ss 0.500"}, Case{90000, 50000, 40000, "-ss 50.000", "-ss 40.000"}}) {
    SCOPED_TRACE(c.startMs);
    SetTime(ec.TimeStart, 0, 0, c.startMs / 1000, c.startMs % 1000);
    Build();
    EXPECT_EQ(ep.StartOffsetQuickMs, c.quickMs);
    EXPECT_EQ(ep.StartOffsetSlowMs, c.slowMs);
    const QString expected = QStringLiteral("-y %1 -i \"/in/a.wma\" %2 -vn -sn -c:a libmp3lame -b:a 128k  \"/out/a.mp3\"")
                                 .arg(QString::fromLatin1(c.quickArgs), QString::fromLatin1(c.slowArgs));
    EXPECT_EQ(ep.Params_OnePass, expected);
    ExpectArgsMatchText();
  }
  // Without a start both parts are -1 and no -ss appears.
  ec.TimeStart = {};
  Build();
  EXPECT_EQ(ep.StartOffsetQuickMs, -1);
  EXPECT_EQ(ep.StartOffsetSlowMs, -1);
}

TEST_F(EncodingParamsTest, FFplayArguments) {
  ep.fIn = QStringLiteral("/A/x.wma");
  SetTime(ec.TimeStart, 0, 0, 10, 0);
  SetTime(ec.TimeEnd, 0, 0, 40, 0);
  ec.tbAudioVolume = 150;
  Build();
  // Unlike the one-pass command, FFplay gets the whole start as one -ss after the input, both
  // times use the four-digit text, -t is end minus start, 30 s, and the window title names only
  // the input's file name.
  EXPECT_EQ(ep.ParamsFFplay,
            " -i \"/A/x.wma\" -ss 0010.000  -t 0030.000 -af volume=1.50  -sn -window_title "
            "\"Sonarvo - x.wma - Press Q to exit!\"");
  EXPECT_EQ(ep.ArgsFFplay, QStringList({"-i", "/A/x.wma", "-ss", "0010.000", "-t", "0030.000", "-af", "volume=1.50",
                                        "-sn", "-window_title", "Sonarvo - x.wma - Press Q to exit!"}));
  // No range: the whole file with an explicit length.
  ec.TimeStart = {};
  ec.TimeEnd = {};
  ec.tbAudioVolume = 100;
  Build();
  EXPECT_EQ(ep.ParamsFFplay,
            " -i \"/A/x.wma\"  -t 0200.000 -sn -window_title \"Sonarvo - x.wma - Press Q to exit!\"");
  // Only a start: no length.
  SetTime(ec.TimeStart, 0, 0, 10, 0);
  Build();
  EXPECT_EQ(ep.ArgsFFplay, QStringList({"-i", "/A/x.wma", "-ss", "0010.000", "-sn", "-window_title",
                                        "Sonarvo - x.wma - Press Q to exit!"}));
}

TEST_F(EncodingParamsTest, FileNamesReachTheVectorUnchanged) {
  // Quotes, dollar signs and non-ASCII letters are kept as they are, not escaped, in the text and
  // in the vector.
  ep.fIn = QStringLiteral("/in/my \"best\" $HOME Zürich.wma");
  ep.fOut = QStringLiteral("/out/it's $1 Ångström.mp3");
  Build();
  EXPECT_EQ(ep.Params_OnePass, "-y  -i \"" + ep.fIn + "\" -vn -sn -c:a libmp3lame -b:a 128k  \"" + ep.fOut + "\"");
  // The empty quick seek gives no entry, so the input follows "-y" and "-i" at position 2.
  EXPECT_EQ(ep.ArgsOnePass.indexOf(ep.fIn), 2);
  EXPECT_EQ(ep.ArgsOnePass.last(), ep.fOut);
  EXPECT_EQ(ep.ArgsFFplay[1], ep.fIn);
  EXPECT_EQ(ep.ArgsFFplay.last(), "Sonarvo - my \"best\" $HOME Zürich.wma - Press Q to exit!");
}

TEST_F(EncodingParamsTest, ExtensionsAndCopyRemoval) {
  // true adds the leading dot: MP3 output gives .mp3, WAV without it gives wav.
  EXPECT_EQ(GetExt(true, ec, vfi), ".mp3");
  ec.cbOutputFormat.Select(kOutputFormatWAV);
  EXPECT_EQ(GetExt(false, ec, vfi), "wav");
  // WAV carries no codec option; extraction copies the stream.
  EXPECT_EQ(GetAudioCodecStr(ec), "");

  ec.cbOutputFormat.Select(kOutputFormatExtract);
  EXPECT_EQ(GetAudioCodecStr(ec), "copy");
  struct Case {
    const char* codecFF;
    const char* codec;
    const char* ext;
    bool bRemoved;
  };
  // Extraction picks the extension from the stream's FFmpeg codec name, else from the codec text;
  // "mp4a" alone gives .m4a while "AAC LC (mp4a)" does not. Any case without a known extension
  // gives the upper-case ".WAV", and only that marker makes ApplyCopyRemoval drop "-c:a copy" from
  // text and vector.
  for (const Case& c : {Case{"aac", "", ".m4a", false}, Case{"", "AAC LC (mp4a)", ".WAV", true},
                        Case{"", "mp4a", ".m4a", false}, Case{"pcm_s16le", "", ".wav", false},
                        Case{"wmav2", "", ".wma", false}, Case{"cook", "RealAudio", ".WAV", true},
                        Case{"", "", ".WAV", true}}) {
    SCOPED_TRACE(c.ext);
    vfi.AudioStreams[0].CodecFF = QString::fromLatin1(c.codecFF);
    vfi.AudioStreams[0].Codec = QString::fromLatin1(c.codec);
    const QString ext = GetExt(true, ec, vfi);
    EXPECT_EQ(ext, c.ext);
    Build();
    EXPECT_EQ(ApplyCopyRemoval(ep, ec, ext), c.bRemoved);
    EXPECT_EQ(ep.Params_OnePass.contains("-c:a"), !c.bRemoved);
    EXPECT_EQ(ep.ArgsOnePass.contains("-c:a"), !c.bRemoved);
    // After removal the text and the vector still agree piece by piece.
    EXPECT_EQ(ep.ArgsOnePass.join(' '), Words(ep.Params_OnePass));
  }
  // The loop ends on a removal case; the blanks around the dropped option stay in the text.
  EXPECT_EQ(ep.Params_OnePass, "-y  -i \"/in/a.wma\" -vn -sn   \"/out/a.mp3\"");
  // Only extraction is affected, and only the lower-case-blind ".WAV" marker.
  Build();
  EXPECT_FALSE(ApplyCopyRemoval(ep, ec, ".wav"));
  ec.cbOutputFormat.Select(kOutputFormatWAV);
  EXPECT_FALSE(ApplyCopyRemoval(ep, ec, ".WAV"));
  // The option is looked for after the input, so a name holding it stays whole.
  ec.cbOutputFormat.Select(kOutputFormatExtract);
  ep.fIn = QStringLiteral("/in/-c:a copy.wma");
  Build();
  // Only the option after the input goes; the input name holding the same words stays one entry.
  EXPECT_TRUE(ApplyCopyRemoval(ep, ec, ".WAV"));
  EXPECT_EQ(ep.Params_OnePass, "-y  -i \"/in/-c:a copy.wma\" -vn -sn   \"/out/a.mp3\"");
  EXPECT_EQ(ep.ArgsOnePass, QStringList({"-y", "-i", "/in/-c:a copy.wma", "-vn", "-sn", "/out/a.mp3"}));
}

TEST_F(EncodingParamsTest, ExtractOfASecondTrackUsesItsCodec) {
  // A second stream, aac at container index 2.
  AddStream(QStringLiteral("aac"), 96, 2);
  ec.cbAudioTrackNo.Items << "1" << "2";
  ec.cbOutputFormat.Select(kOutputFormatExtract);
  ec.cbAudioTrackNo.Select(2);
  EXPECT_EQ(GetExt(true, ec, vfi), ".m4a");
  EXPECT_EQ(GetMapParams(ec, vfi), "-map 0:2");
  // Track item 1 is the first stream, wmav2, so .wma.
  ec.cbAudioTrackNo.Select(1);
  EXPECT_EQ(GetExt(true, ec, vfi), ".wma");
  // Item 0 selects no track, so no -map is written.
  ec.cbAudioTrackNo.Select(0);
  EXPECT_EQ(GetMapParams(ec, vfi), "");
}

TEST_F(EncodingParamsTest, ToolsAreLocatedAtEachBuild) {
  // A path that does not exist; the build may store another located path in app.
  app.ffmpeg = QStringLiteral("/nonexistent/ffmpeg");
  Build();
  // Whatever is found, the record holds what the locator found and stored.
  EXPECT_EQ(ep.ffmpeg, app.ffmpeg);
  EXPECT_EQ(ep.ffplay, app.ffplay);
}

}  // namespace

// The loudness meter runs at the source's rate, so its sample peak is the source's own; the run's
// analysis is FFmpeg's banner, which gives the rate only in its stream line.
TEST_F(EncodingParamsTest, LoudnessMeasuredAtTheSourceRate) {
  // MediaInfo's rate wins when it is not zero; otherwise the Hz figure of the chosen track's
  // stream line is read; with neither, 48000 is used.
  struct TCase {
    int MediaInfoRate;
    const char* StreamLine;
    int Expected;
  };
  const TCase cases[] = {
      {0, "Stream #0:0: Audio: wmav2 (a[1][0][0] / 0x0161), 44100 Hz, stereo, fltp, 128 kb/s", 44100},
      {22050, "Stream #0:0: Audio: wmav2 (a[1][0][0] / 0x0161), 44100 Hz, stereo, fltp, 128 kb/s", 22050},
      {0, "Stream #0:0: Audio: wmav2, stereo, fltp", 48000},  // no rate anywhere: the meter's default
  };
  for (const TCase& c : cases) {
    vfi.AudioStreams[0].SamplingRate = c.MediaInfoRate;
    // StreamsStr holds one banner line per stream, in the same order as AudioStreams.
    vfi.StreamsStr[0] = TSTreamInfoStr{true, QString::fromLatin1(c.StreamLine)};
    Build();
    EXPECT_EQ(ep.MeasureRate, c.Expected) << c.StreamLine;
  }
  // The second track's line gives the second track's rate.
  AddStream(QStringLiteral("flac"), 0, 1);
  vfi.AudioStreams[0].SamplingRate = 0;
  vfi.StreamsStr[1] = TSTreamInfoStr{true, QStringLiteral("Stream #0:1: Audio: flac, 96000 Hz, stereo, s32 (24 bit)")};
  ec.cbAudioTrackNo.Items << "1" << "2";
  ec.cbAudioTrackNo.Select(2);
  // The first line now says 44100, yet with track item 2 chosen the second line's 96000 is used.
  vfi.StreamsStr[0] = TSTreamInfoStr{true, QStringLiteral("Stream #0:0: Audio: wmav2, 44100 Hz, stereo, fltp")};
  Build();
  EXPECT_EQ(ep.MeasureRate, 96000);
}
