// -FORMAT=, -BITRATE= and -QUALITY= from the command line to the encoder controls, and the
// audio panel's enabled states for each format.
#include "mainwindow/encoder_switches.h"

#include <gtest/gtest.h>

#include "config/settings_records.h"
#include "mainwindow/control_state.h"
#include "mainwindow/run_params.h"

using namespace sonarvo;

namespace {

struct TSwitchRun {
  bool bOk = false;
  QString Error;
  TEncoderControls Controls;
};

// The switches read as a command line gives them, applied over start.
TSwitchRun Apply(const QStringList& args, const TEncoderControls& start = TEncoderControls()) {
  TAppParams ap;
  ParseRunParams(args, ap, TRunParamsActions{});
  TSwitchRun r;
  r.Controls = start;
  r.bOk = ApplyEncoderSwitches(r.Controls, ap.RunParams, &r.Error);
  return r;
}

TEST(EncoderSwitches, ValuesTheFormatTakes) {
  const struct {
    QStringList args;
    int format;
    const char* mode;
    const char* bitrate;  // the bitrate list's shown text
    const char* quality;  // the quality list's shown text
  } cases[] = {
      {{"-format=opus"}, ofOpus, "VBR - Variable bitrate", "Auto", nullptr},
      {{"-FORMAT=Aac", "-BITRATE=100"}, ofAAC, "CBR - Constant bitrate", "100", nullptr},
      // The order on the line does not matter: the format decides what the numbers mean.
      {{"-QUALITY=-1", "-FORMAT=VORBIS"}, ofVorbis, "VBR - Quality", "Auto", "-1 : ~45 kbit/s"},
      {{"-FORMAT=VORBIS", "-BITRATE=192"}, ofVorbis, "ABR - Average bitrate", "192", nullptr},
      {{"-FORMAT=flac", "-quality=8"}, ofFLAC, "Lossless", nullptr, "8 - Best"},
      // MP3: a bitrate needs a bitrate mode, a level the VBR one.
      {{"-QUALITY=0"}, ofMP3, "VBR - Variable / LAME preset", nullptr, "-V 0 : 220-260 kbit/s - Extreme"},
      {{"-BITRATE=256"}, ofMP3, "CBR - Constant bitrate", "256", nullptr},
      {{"-FORMAT=copy"}, ofExtract, nullptr, nullptr, nullptr},
      {{"-FORMAT=WAV"}, ofWAV, nullptr, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    TEncoderControls start;
    start.cbBitrateMode.Select(2);  // an MP3 VBR profile underneath
    const TSwitchRun r = Apply(c.args, start);
    const std::string name = c.args.join(' ').toStdString();
    ASSERT_TRUE(r.bOk) << name << ": " << r.Error.toStdString();
    EXPECT_EQ(r.Controls.cbOutputFormat.ItemIndex, c.format) << name;
    if (c.mode) {
      EXPECT_EQ(r.Controls.cbBitrateMode.Text(), QLatin1String(c.mode)) << name;
    }
    if (c.bitrate) {
      EXPECT_EQ(r.Controls.cbAudioBitrate.Text(), QLatin1String(c.bitrate)) << name;
    }
    if (c.quality) {
      EXPECT_EQ(r.Controls.cbPresets.Text(), QLatin1String(c.quality)) << name;
    }
  }
  // Nothing given: nothing changes.
  TEncoderControls start;
  start.cbPresets.Select(9);
  EXPECT_EQ(Apply({}, start).Controls.cbPresets.ItemIndex, 9);
}

TEST(EncoderSwitches, BadValuesChangeNothingAndSayWhy) {
  const struct {
    QStringList args;
    const char* message;
  } cases[] = {
      {{"-FORMAT=MP4"}, "-FORMAT=MP4: not an output format; use one of MP3|WAV|COPY|AAC|OPUS|VORBIS|FLAC"},
      {{"-FORMAT="}, nullptr},  // an empty value is no value: nothing to apply
      {{"-FORMAT=OPUS", "-BITRATE=600"}, "-BITRATE=600: OPUS takes 6 to 510 kbit/s"},
      {{"-FORMAT=AAC", "-BITRATE=16"}, "-BITRATE=16: AAC takes 32 to 320 kbit/s"},
      {{"-FORMAT=OPUS", "-BITRATE=fast"}, "-BITRATE=fast: not a number of kbit/s"},
      {{"-BITRATE=100"},
       "-BITRATE=100: MP3 takes 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320 kbit/s"},
      {{"-FORMAT=FLAC", "-BITRATE=500"}, "-BITRATE=500: FLAC has no bitrate"},
      {{"-FORMAT=FLAC", "-QUALITY=13"}, "-QUALITY=13: FLAC takes 0 to 12"},
      {{"-FORMAT=VORBIS", "-QUALITY=11"}, "-QUALITY=11: VORBIS takes -1 to 10"},
      {{"-QUALITY=10"}, "-QUALITY=10: MP3 takes 0 to 9"},
      {{"-FORMAT=AAC", "-QUALITY=3"}, "-QUALITY=3: AAC has no quality setting; use -BITRATE="},
      {{"-FORMAT=WAV", "-QUALITY=3"}, "-QUALITY=3: WAV has no quality setting"},
      {{"-FORMAT=COPY", "-BITRATE=128"}, "-BITRATE=128: COPY has no bitrate"},
      {{"-BITRATE=128", "-QUALITY=2"}, "-BITRATE= and -QUALITY=: MP3 takes one or the other, not both"},
  };
  for (const auto& c : cases) {
    const TEncoderControls start;
    const TSwitchRun r = Apply(c.args, start);
    const std::string name = c.args.join(' ').toStdString();
    if (!c.message) {
      EXPECT_TRUE(r.bOk) << name;
      continue;
    }
    EXPECT_FALSE(r.bOk) << name;
    EXPECT_EQ(r.Error, QLatin1String(c.message)) << name;
    EXPECT_EQ(r.Controls.cbOutputFormat.ItemIndex, start.cbOutputFormat.ItemIndex) << name;
    EXPECT_EQ(r.Controls.cbAudioBitrate.Items, start.cbAudioBitrate.Items) << name;
  }
}

// Which audio-panel controls a user may touch, by format and mode.
TEST(FormatControlState, FollowsTheFormatsRecord) {
  const struct {
    int format;
    int mode, modeCount;
    bool bMode, bMP3Options, bBitrate, bPresets, bSampling, bChannels, bMetadata, bTagKinds;
  } cases[] = {
      {ofMP3, 0, 3, true, true, true, false, true, true, true, true},
      {ofMP3, 2, 3, true, true, false, true, true, true, true, true},
      {ofWAV, 0, 3, false, false, false, false, true, true, false, false},
      {ofExtract, 0, 3, false, false, false, false, false, false, true, true},
      {ofAAC, 0, 1, false, false, true, false, true, true, true, false},
      {ofOpus, 1, 3, true, false, true, false, false, true, true, false},
      {ofVorbis, 0, 2, true, false, false, true, true, true, true, false},
      {ofVorbis, 1, 2, true, false, true, false, true, true, true, false},
      {ofFLAC, 0, 1, false, false, false, true, true, true, true, false},
  };
  for (const auto& c : cases) {
    TControlStateInput in;
    in.OutputFormat = c.format;
    in.BitrateMode = c.mode;
    in.BitrateModeCount = c.modeCount;
    in.TagSettings = kTagSettingsAdd;
    const TControlState s = GetControlState(in);
    const std::string name = std::string(OutputFormat(c.format).SwitchName) + " mode " + std::to_string(c.mode);
    EXPECT_EQ(s.bBitrateMode, c.bMode) << name;
    EXPECT_EQ(s.bMP3Options, c.bMP3Options) << name;
    EXPECT_EQ(s.bStereoMode, c.bMP3Options) << name;
    EXPECT_EQ(s.bAudioBitrate, c.bBitrate) << name;
    EXPECT_EQ(s.bPresets, c.bPresets) << name;
    EXPECT_EQ(s.bAudioSampling, c.bSampling) << name;
    EXPECT_EQ(s.bNotCopy, c.bChannels) << name;
    EXPECT_EQ(s.bMetadataPanelVisible, c.bMetadata) << name;
    EXPECT_EQ(s.bCustomTags, c.bMetadata) << name;
    EXPECT_EQ(s.bTagKinds, c.bTagKinds) << name;
  }
}

}  // namespace
