// The FFmpeg arguments of the formats beyond MP3, WAV and stream copy, from their records.
#include <gtest/gtest.h>

#include <functional>

#include "conversion/encoding_params.h"
#include "conversion/ffmpeg_encoders.h"

using namespace sonarvo;

namespace {

// One build of the arguments over a WMA source.
struct TBuild {
  // Every build starts from a 200-second WMA source of 128 kbit/s, stereo, planar float, and wires
  // the controls, file info and app params into the inputs.
  TBuild() {
    ClearVideoFileInfo(vfi);
    vfi.Seconds = 200;
    Stream(QStringLiteral("wmav2"), 128, QStringLiteral("stereo"), QStringLiteral("fltp"));
    in.Controls = &ec;
    in.FileInfo = &vfi;
    in.App = &app;
    ep.fIn = QStringLiteral("/in/a.wma");
    ep.fOut = QStringLiteral("/out/a.x");
  }
  void Stream(const QString& codec, int kbps, const QString& layout, const QString& sampleFormat) {
    TAudioStreamInfo& s = vfi.AudioStreams[0];
    s.Exists = true;
    s.CodecFF = codec;
    s.Bitrate = kbps;
    s.ChannelLayout = layout;
    s.SampleFormat = sampleFormat;
    // Channels is set only for stereo and mono. The layouts of "10 channels" and the like leave it
    // 0, so the source channel counts expected below must come from the layout text.
    s.Channels = layout == QLatin1String("stereo") ? 2 : layout == QLatin1String("mono") ? 1 : 0;
    vfi.NumberOfAudioStreams = 1;
  }
  void Format(TOutputFormatId id) { SelectOutputFormat(ec, id); }
  // Looks an item up by its text, so the cases do not depend on list order. A failed ASSERT_GE
  // returns from this helper only, and the case then goes on with the old selection.
  void Pick(TListControl& l, const char* text) {
    const int i = l.IndexOf(QString::fromUtf8(text));
    ASSERT_GE(i, 0) << text;
    l.Select(i);
  }
  // Also checks that the argument list, joined by blanks, equals the parameter string, so both
  // forms of the audio options stay in step.
  QString Audio() {
    GetEncodingParams(ep, in, false, -1);
    EXPECT_EQ(ep.ArgsAudio.join(QLatin1Char(' ')), ep.ParamsAudio);
    return ep.ParamsAudio;
  }

  TEncoderControls ec;
  TVideoFileInfo vfi;
  TAppParams app;
  TEncodingInputs in;
  TEncodingParams ep;
};

TEST(FormatArgs, EachFormatsEncoderOptions) {
  struct Case {
    const char* name;
    std::function<void(TBuild&)> set;
    const char* expected;
  };
  // Each case gets a fresh TBuild (see the loop below), so no setting carries over between cases.
  const std::vector<Case> cases = {
      {"AAC 192", [](TBuild& t) { t.Format(ofAAC); t.Pick(t.ec.cbAudioBitrate, "192"); },
       "-vn -sn -c:a aac -b:a 192k"},
      // Auto: the source's 128 kbit/s; a low source is raised to 64.
      {"AAC Auto", [](TBuild& t) { t.Format(ofAAC); }, "-vn -sn -c:a aac -b:a 128k"},
      {"AAC Auto from 24 kbit/s",
       [](TBuild& t) {
         // Without a chosen bitrate the stream's own rate decides the Auto result; 24 kbit/s falls
         // below the floor.
         t.Format(ofAAC);
         t.vfi.AudioStreams[0].Bitrate = 24;
       },
       "-vn -sn -c:a aac -b:a 64k"},
      {"Opus VBR 128", [](TBuild& t) { t.Format(ofOpus); t.Pick(t.ec.cbAudioBitrate, "128"); },
       "-vn -sn -c:a libopus -b:a 128k -ar 48000"},
      {"Opus CBR 64, mono",
       [](TBuild& t) {
         t.Format(ofOpus);
         // Bitrate mode index 2 gives "-vbr off" and index 1 gives "-vbr constrained"; the default
         // adds no -vbr option.
         t.ec.cbBitrateMode.Select(2);
         t.Pick(t.ec.cbAudioBitrate, "64");
         // Channel index 1 gives "-ac 1", a mono output.
         t.ec.cbAudioChannels.Select(1);
       },
       "-vn -sn -c:a libopus -b:a 64k -vbr off -ar 48000 -ac 1"},
      {"Opus constrained, 510", [](TBuild& t) {
         t.Format(ofOpus);
         t.ec.cbBitrateMode.Select(1);
         t.Pick(t.ec.cbAudioBitrate, "510");
       },
       "-vn -sn -c:a libopus -b:a 510k -vbr constrained -ar 48000"},
      // Auto from a lossless source stops at 192 kbit/s.
      {"Opus Auto from PCM",
       [](TBuild& t) {
         t.Format(ofOpus);
         // 1411 kbit/s is a stereo 16-bit 44.1 kHz PCM rate, far above the cap.
         t.vfi.AudioStreams[0].Bitrate = 1411;
       },
       "-vn -sn -c:a libopus -b:a 192k -ar 48000"},
      // A rate the encoder cannot take is never handed to it, even when the controls hold one.
      {"Opus with 44100 in the controls",
       [](TBuild& t) {
         t.Format(ofOpus);
         t.ec.cbAudioSampling.Select(t.ec.cbAudioSampling.IndexOf(QStringLiteral("44100")));
         t.Pick(t.ec.cbAudioBitrate, "96");
       },
       "-vn -sn -c:a libopus -b:a 96k -ar 48000"},
      {"Vorbis default quality", [](TBuild& t) { t.Format(ofVorbis); }, "-vn -sn -c:a libvorbis -q:a 5"},
      // FFmpeg's -q:a drops a negative value; the encoder's global quality carries it.
      {"Vorbis quality -1",
       [](TBuild& t) {
         t.Format(ofVorbis);
         // QualityIndexOf turns the quality value -1 into the preset list's index for it.
         t.ec.cbPresets.Select(QualityIndexOf(OutputFormat(ofVorbis), -1));
       },
       "-vn -sn -c:a libvorbis -flags:a +qscale -global_quality:a -118"},
      {"Vorbis ABR 160, 22050 Hz, volume",
       [](TBuild& t) {
         t.Format(ofVorbis);
         t.ec.cbBitrateMode.Select(1);
         t.Pick(t.ec.cbAudioBitrate, "160");
         t.Pick(t.ec.cbAudioSampling, "22050");
         // The volume control is a percentage: 80 becomes the factor 0.80, and 150 later becomes
         // 1.50.
         t.ec.tbAudioVolume = 80;
       },
       "-vn -sn -c:a libvorbis -b:a 160k -ar 22050 -af volume=0.80"},
      // Lossy sources hold no more than 16 bits.
      {"FLAC of WMA", [](TBuild& t) { t.Format(ofFLAC); },
       "-vn -sn -c:a flac -compression_level 5 -sample_fmt s16"},
      {"FLAC level 12 of 24-bit PCM",
       [](TBuild& t) {
         t.Format(ofFLAC);
         // The preset index equals the compression level here: index 12 gives level 12, and the
         // default gives 5.
         t.ec.cbPresets.Select(12);
         // A 24-bit source in a 32-bit container is written as s32, as is a float source below.
         t.Stream(QStringLiteral("pcm_s24le"), 2304, QStringLiteral("stereo"), QStringLiteral("s32 (24 bit)"));
       },
       "-vn -sn -c:a flac -compression_level 12 -sample_fmt s32"},
      {"FLAC of float PCM",
       [](TBuild& t) {
         t.Format(ofFLAC);
         t.Stream(QStringLiteral("pcm_f32le"), 3072, QStringLiteral("stereo"), QStringLiteral("flt"));
       },
       "-vn -sn -c:a flac -compression_level 5 -sample_fmt s32"},
      // The MP3 controls that do not apply add nothing to another format.
      {"AAC ignores the LAME options",
       [](TBuild& t) {
         // The MP3-only controls are set first and the format chosen afterwards; the expected line
         // shows none of them.
         t.ec.cbAudioStereoMode.Select(2);
         t.ec.cbAudioAlgoQuality.Select(3);
         t.ec.chAudioLowpass = true;
         t.Format(ofAAC);
         t.Pick(t.ec.cbAudioBitrate, "96");
       },
       "-vn -sn -c:a aac -b:a 96k"},
  };
  for (const Case& c : cases) {
    TBuild t;
    c.set(t);
    EXPECT_EQ(t.Audio(), QString::fromUtf8(c.expected)) << c.name;
  }
}

TEST(FormatArgs, ExtensionsAndCodecs) {
  // One TBuild serves all formats, so each Format call must replace the extension and codec of the
  // one before. WAV gives an empty codec string.
  TBuild t;
  const struct {
    TOutputFormatId id;
    const char* ext;
    const char* codec;
  } cases[] = {{ofMP3, ".mp3", "libmp3lame"}, {ofWAV, ".wav", ""},        {ofAAC, ".m4a", "aac"},
               {ofOpus, ".opus", "libopus"},  {ofVorbis, ".ogg", "libvorbis"}, {ofFLAC, ".flac", "flac"}};
  for (const auto& c : cases) {
    t.Format(c.id);
    EXPECT_EQ(GetExt(true, t.ec, t.vfi), QLatin1String(c.ext));
    EXPECT_EQ(GetAudioCodecStr(t.ec), QLatin1String(c.codec));
  }
}

// What a format cannot hold of its source is changed and reported, never handed to the encoder.
TEST(FormatArgs, SourcesBeyondTheFormatsLimits) {
  // Downmixed cases name the source channel count: 10 for Opus, 16 for Vorbis and 12 for FLAC. AAC
  // keeps 7.1. A 32-bit integer source is reduced to 24 bits for FLAC, while "s32 (24 bit)"
  // already is 24. An 8-bit source becomes 16 bits without counting as a reduction.
  const struct {
    TOutputFormatId id;
    const char* layout;
    const char* sampleFormat;
    const char* codec;
    bool bDownmixed;
    int sourceChannels;
    bool bDepthReduced;
    int outputBits;
  } cases[] = {
      {ofOpus, "10 channels", "fltp", "pcm_f32le", true, 10, false, 0},
      {ofVorbis, "hexadecagonal", "fltp", "vorbis", true, 16, false, 0},
      {ofAAC, "7.1", "fltp", "aac", false, 0, false, 0},
      // MP3 has always been left to FFmpeg's own downmix.
      {ofMP3, "10 channels", "fltp", "pcm_f32le", false, 0, false, 0},
      {ofFLAC, "stereo", "s32", "pcm_s32le", false, 0, true, 24},
      {ofFLAC, "stereo", "s32 (24 bit)", "flac", false, 0, false, 24},
      {ofFLAC, "mono", "u8", "pcm_u8", false, 0, false, 16},
      {ofFLAC, "12 channels", "s16", "pcm_s16le", true, 12, false, 16},
  };
  for (const auto& c : cases) {
    TBuild t;
    t.Format(c.id);
    t.Stream(QLatin1String(c.codec), 1000, QLatin1String(c.layout), QLatin1String(c.sampleFormat));
    const QString args = t.Audio();
    // The label names layout, sample format and target format, so a failing row can be told apart
    // in the output.
    const std::string name = std::string(c.layout) + " " + c.sampleFormat + " to " + OutputFormat(c.id).SwitchName;
    EXPECT_EQ(t.ep.Adjusted.bDownmixed, c.bDownmixed) << name;
    // "-ac 2" appears in the arguments exactly when the downmix is reported.
    EXPECT_EQ(args.contains(QLatin1String("-ac 2")), c.bDownmixed) << name;
    EXPECT_EQ(t.ep.Adjusted.SourceChannels, c.sourceChannels) << name;
    EXPECT_EQ(t.ep.Adjusted.bDepthReduced, c.bDepthReduced) << name;
    EXPECT_EQ(t.ep.Adjusted.OutputBits, c.outputBits) << name;
  }
  // Channels without speaker positions are mixed by hand, alternately left and right; the
  // volume joins the same filter chain.
  {
    TBuild t;
    t.Format(ofFLAC);
    // With 9 channels the even-numbered ones, c0 to c8, go to the left output and the odd ones, c1
    // to c7, to the right, so the left gets five and the right four.
    t.Stream(QStringLiteral("pcm_s16le"), 1000, QStringLiteral("9 channels"), QStringLiteral("s16"));
    t.ec.tbAudioVolume = 150;
    EXPECT_EQ(t.Audio(), "-vn -sn -c:a flac -compression_level 5 -sample_fmt s16 -ac 2 "
                         "-af pan=stereo|c0<c0+c2+c4+c6+c8|c1<c1+c3+c5+c7,volume=1.50");
  }
  // A channel choice of the user's own stands.
  TBuild t;
  t.Format(ofOpus);
  t.Stream(QStringLiteral("pcm_s16le"), 1000, QStringLiteral("10 channels"), QStringLiteral("s16"));
  // Index 1 of the channel list is mono, which the user chose; the source's 10 channels are then
  // not reported as downmixed.
  t.ec.cbAudioChannels.Select(1);
  EXPECT_TRUE(t.Audio().endsWith(QLatin1String("-ac 1")));
  EXPECT_FALSE(t.ep.Adjusted.bDownmixed);
}

TEST(FFmpegEncoders, ListParsing) {
  const QStringList lines = {
      "Encoders:",
      " V..... = Video",
      " A..... = Audio",
      " ------",
      " V....D a64multi             Multicolor charset for Commodore 64 (codec a64_multi)",
      " A....D flac                 FLAC (Free Lossless Audio Codec)",
      " A..X.. opus                 Opus",
      " A..... libopus              libopus Opus (codec opus)",
      "",
      "garbage without flags",
  };
  // Only lines below the " ------" rule with a flags column give names, the second field of each.
  // Video and audio encoders are both kept, and blank or flagless lines are dropped.
  const QSet<QString> names = ParseEncoderList(lines);
  EXPECT_EQ(names, (QSet<QString>{"a64multi", "flac", "opus", "libopus"}));
  // The legend above the rule is not a list of encoders.
  EXPECT_TRUE(ParseEncoderList({" A..... = Audio", " V..... = Video"}).isEmpty());
}

}  // namespace
