// The output-format records: what a change of format does to the encoder controls, the "Auto"
// bitrate of the newer formats, and profiles holding them.
#include "config/output_formats.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "config/encoder_controls.h"
#include "config/ini_file.h"
#include "config/profiles.h"
#include "test_util.h"

using namespace sonarvo;

namespace {

void Pick(TListControl& l, const QString& text) {
  const int i = l.IndexOf(text);
  ASSERT_GE(i, 0) << text.toStdString();
  l.Select(i);
}

TEST(OutputFormats, RecordsAndNames) {
  ASSERT_EQ(OutputFormats().size(), static_cast<size_t>(kOutputFormatCount));
  for (int i = 0; i < kOutputFormatCount; ++i) EXPECT_EQ(OutputFormat(i).Id, i);
  // Switch and profile names in any letter case; nothing else is a format.
  EXPECT_EQ(OutputFormatBySwitch(QStringLiteral("opus"))->Id, ofOpus);
  EXPECT_EQ(OutputFormatBySwitch(QStringLiteral(" Copy "))->Id, ofExtract);
  EXPECT_EQ(OutputFormatBySwitch(QStringLiteral("extract")), nullptr);
  EXPECT_EQ(OutputFormatByProfileName(QStringLiteral("EXTRACT"))->Id, ofExtract);
  EXPECT_EQ(OutputFormatByProfileName(QStringLiteral("flac"))->Id, ofFLAC);
  EXPECT_EQ(OutputFormatByProfileName(QStringLiteral("MP4")), nullptr);
  EXPECT_EQ(OutputFormatSwitchNames(), "MP3|WAV|COPY|AAC|OPUS|VORBIS|FLAC");
  // Without a selection the builder has always made WAV.
  EXPECT_EQ(OutputFormat(-1).Id, ofWAV);
  EXPECT_EQ(QualityRangeText(OutputFormat(ofVorbis)), "-1 to 10");
  EXPECT_EQ(QualityRangeText(OutputFormat(ofMP3)), "0 to 9");
  EXPECT_EQ(QualityRangeText(OutputFormat(ofFLAC)), "0 to 12");
  EXPECT_EQ(QualityRangeText(OutputFormat(ofOpus)), "");
}

TEST(OutputFormats, AutoBitrateOfTheNewerFormats) {
  const struct {
    TOutputFormatId id;
    int source;
    int expected;
  } cases[] = {
      {ofAAC, 0, 192},   {ofAAC, 128, 128},    {ofAAC, 129, 160},  {ofAAC, 20, 64},   {ofAAC, 1411, 256},
      {ofOpus, 0, 128},  {ofOpus, 48, 48},     {ofOpus, 20, 32},   {ofOpus, 320, 192},
      {ofVorbis, 0, 160}, {ofVorbis, 100, 112}, {ofVorbis, 900, 256},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AutoBitrate(OutputFormat(c.id), c.source), c.expected)
        << OutputFormat(c.id).SwitchName << " from " << c.source;
}

TEST(OutputFormats, ChangingFormatBringsItsListsAndKeepsWhatStaysValid) {
  TEncoderControls ec;
  ec.cbAudioBitrate.Items[0] = QStringLiteral("Automatisch");
  ec.cbBitrateMode.Select(2);
  ec.cbPresets.Select(1);
  Pick(ec.cbAudioBitrate, QStringLiteral("192"));

  // MP3, WAV and stream copy share their lists: nothing the user chose changes.
  const TEncoderControls mp3 = ec;
  for (const TOutputFormatId id : {ofWAV, ofExtract, ofMP3}) {
    EXPECT_FALSE(SelectOutputFormat(ec, id).bSampling);
    EXPECT_EQ(ec.cbBitrateMode.Items, mp3.cbBitrateMode.Items);
    EXPECT_EQ(ec.cbBitrateMode.ItemIndex, 2);
    EXPECT_EQ(ec.cbPresets.ItemIndex, 1);
    EXPECT_EQ(ec.cbAudioBitrate.Items, mp3.cbAudioBitrate.Items);
  }

  // Opus: its modes (VBR first), its bitrates with the translated "Auto", 192 kept, and the
  // 44100 Hz it cannot take replaced by 48000 and said.
  Pick(ec.cbAudioSampling, QStringLiteral("44100"));
  TFormatFit fit = SelectOutputFormat(ec, ofOpus);
  EXPECT_EQ(ec.cbOutputFormat.ItemIndex, ofOpus);
  EXPECT_EQ(ec.cbBitrateMode.Text(), "VBR - Variable bitrate");
  EXPECT_EQ(ec.cbAudioBitrate.Items.first(), "Automatisch");
  EXPECT_EQ(ec.cbAudioBitrate.Items.last(), "510");
  EXPECT_EQ(ec.cbAudioBitrate.Text(), "192");
  EXPECT_TRUE(fit.bSampling);
  EXPECT_EQ(fit.OldSampling, "44100");
  EXPECT_EQ(ec.cbAudioSampling.Text(), "48000");
  EXPECT_EQ(fit.NewSampling, "48000");

  // A bitrate the next list lacks becomes its nearest item: 510 is no AAC bitrate.
  Pick(ec.cbAudioBitrate, QStringLiteral("510"));
  SelectOutputFormat(ec, ofAAC);
  EXPECT_EQ(ec.cbAudioBitrate.Text(), "320");
  EXPECT_EQ(ec.cbBitrateMode.Items, QStringList{"CBR - Constant bitrate"});
  // The 48000 Opus forced was not the user's: AAC gets "Auto" back.
  EXPECT_EQ(ec.cbAudioSampling.ItemIndex, 0);
  // A rate chosen by hand stays.
  Pick(ec.cbAudioSampling, QStringLiteral("48000"));
  SelectOutputFormat(ec, ofVorbis);
  EXPECT_EQ(ec.cbAudioSampling.Text(), "48000");

  // Vorbis and FLAC bring their quality lists at their defaults.
  EXPECT_EQ(ec.cbPresets.Text(), "5 : ~160 kbit/s - Default");
  SelectOutputFormat(ec, ofFLAC);
  EXPECT_EQ(ec.cbPresets.Text(), "5 - Default");
  EXPECT_EQ(ec.cbBitrateMode.Items, QStringList{"Lossless"});

  // Back to MP3: its own lists again, at their defaults where they had been replaced.
  SelectOutputFormat(ec, ofMP3);
  EXPECT_EQ(ec.cbBitrateMode.Items, mp3.cbBitrateMode.Items);
  EXPECT_EQ(ec.cbPresets.Items, mp3.cbPresets.Items);
  EXPECT_EQ(ec.cbPresets.ItemIndex, kDefaultPresetIndex);
  EXPECT_EQ(ec.cbAudioBitrate.Items, mp3.cbAudioBitrate.Items);
  EXPECT_EQ(ec.cbAudioBitrate.Text(), "320");
}

TEST(OutputFormats, InsertBitrateItemKeepsTheListInOrder) {
  TEncoderControls ec;
  SelectOutputFormat(ec, ofOpus);
  Pick(ec.cbAudioBitrate, QStringLiteral("128"));
  const int at = InsertBitrateItem(ec.cbAudioBitrate, 100, OutputFormat(ofOpus));
  EXPECT_EQ(ec.cbAudioBitrate.Items[at - 1], "96");
  EXPECT_EQ(ec.cbAudioBitrate.Items[at + 1], "112");
  EXPECT_EQ(ec.cbAudioBitrate.Text(), "128");  // the selection moved with its item
  EXPECT_EQ(InsertBitrateItem(ec.cbAudioBitrate, 100, OutputFormat(ofOpus)), at);
  EXPECT_EQ(InsertBitrateItem(ec.cbAudioBitrate, 600, OutputFormat(ofOpus)), -1);
  EXPECT_EQ(InsertBitrateItem(ec.cbAudioBitrate, 5, OutputFormat(ofOpus)), -1);
}

class FormatProfiles : public ::testing::Test {
 protected:
  QString Path(const char* name) { return dir.path() + QLatin1Char('/') + QLatin1String(name); }
  QTemporaryDir dir;
};

// Each newer format's choices survive a save and a load over other choices.
TEST_F(FormatProfiles, RoundTripOfEachNewFormat) {
  const struct {
    TOutputFormatId id;
    int mode;
    const char* bitrate;
    int quality;  // index
    const char* sampling;
  } cases[] = {
      {ofAAC, 0, "256", -1, "44100"},
      {ofOpus, 2, "64", -1, "48000"},
      {ofVorbis, 0, "Auto", 0, "22050"},  // quality -1
      {ofVorbis, 1, "224", -1, "Auto"},
      {ofFLAC, 0, "Auto", 8, "96000"},
  };
  for (const auto& c : cases) {
    TEncoderControls ec;
    SelectOutputFormat(ec, c.id);
    ec.cbBitrateMode.Select(c.mode);
    Pick(ec.cbAudioBitrate, QLatin1String(c.bitrate));
    if (c.quality >= 0) ec.cbPresets.Select(c.quality);
    const int rate = ec.cbAudioSampling.IndexOf(QLatin1String(c.sampling));
    if (rate >= 0) ec.cbAudioSampling.Select(rate);
    ASSERT_TRUE(SaveProfile(Path("p.ini"), ec));

    TEncoderControls other;
    other.cbAudioSampling.Select(3);
    ASSERT_TRUE(LoadProfile(Path("p.ini"), other));
    const std::string name = OutputFormat(c.id).SwitchName;
    EXPECT_EQ(other.cbOutputFormat.ItemIndex, c.id) << name;
    EXPECT_EQ(other.cbBitrateMode.Items, ec.cbBitrateMode.Items) << name;
    EXPECT_EQ(other.cbBitrateMode.ItemIndex, c.mode) << name;
    EXPECT_EQ(other.cbAudioBitrate.Text(), ec.cbAudioBitrate.Text()) << name;
    EXPECT_EQ(other.cbPresets.Text(), ec.cbPresets.Text()) << name;
    EXPECT_EQ(other.cbAudioSampling.Text(), ec.cbAudioSampling.Text()) << name;
  }
}

// A profile of the three formats keeps its exact keys, and one written before the newer
// formats existed loads as it always did.
TEST_F(FormatProfiles, OlderProfilesKeepTheirMeaning) {
  TEncoderControls ec;
  ec.cbBitrateMode.Select(2);
  ec.cbPresets.Select(1);
  ASSERT_TRUE(SaveProfile(Path("mp3.ini"), ec));
  EXPECT_FALSE(TIniFile(Path("mp3.ini")).ValueExists(QStringLiteral("AUDIO"), QStringLiteral("Quality")));

  test::WriteFile(Path("old.ini"),
                  "[MAIN]\nAppName=Sonarvo\nAppVer=1.4\n[AUDIO]\nOutputFormat=extract\nAudioBitrate=96\n"
                  "AudioBitrateMode=1\nLamePreset=7\nAudioSampling=32000\nAudioChannels=2\n");
  TEncoderControls loaded;
  SelectOutputFormat(loaded, ofOpus);  // whatever the window showed before
  ASSERT_TRUE(LoadProfile(Path("old.ini"), loaded));
  TEncoderControls expected;
  expected.cbOutputFormat.Select(ofExtract);
  Pick(expected.cbAudioBitrate, QStringLiteral("96"));
  expected.cbBitrateMode.Select(1);
  expected.cbPresets.Select(7);
  Pick(expected.cbAudioSampling, QStringLiteral("32000"));
  expected.cbAudioChannels.Select(2);
  EXPECT_EQ(loaded.cbOutputFormat.ItemIndex, expected.cbOutputFormat.ItemIndex);
  EXPECT_EQ(loaded.cbBitrateMode.Items, expected.cbBitrateMode.Items);
  EXPECT_EQ(loaded.cbBitrateMode.ItemIndex, 1);
  EXPECT_EQ(loaded.cbPresets.Items, expected.cbPresets.Items);
  EXPECT_EQ(loaded.cbPresets.ItemIndex, 7);
  EXPECT_EQ(loaded.cbAudioBitrate.Items, expected.cbAudioBitrate.Items);
  EXPECT_EQ(loaded.cbAudioBitrate.Text(), "96");
  EXPECT_EQ(loaded.cbAudioSampling.Text(), "32000");
}

// A hand-written profile with values the format cannot take is brought within its limits.
TEST_F(FormatProfiles, ValuesBeyondTheFormatAreFitted) {
  test::WriteFile(Path("bad.ini"),
                  "[MAIN]\nAppName=Sonarvo\nAppVer=1.4\n[AUDIO]\nOutputFormat=opus\nAudioBitrate=100\n"
                  "AudioBitrateMode=9\nAudioSampling=44100\n");
  TEncoderControls ec;
  ASSERT_TRUE(LoadProfile(Path("bad.ini"), ec));
  EXPECT_EQ(ec.cbOutputFormat.ItemIndex, ofOpus);
  EXPECT_EQ(ec.cbAudioBitrate.Text(), "100");  // within Opus's range: taken into the list
  EXPECT_EQ(ec.cbBitrateMode.ItemIndex, ec.cbBitrateMode.Count() - 1);
  EXPECT_EQ(ec.cbAudioSampling.Text(), "48000");

  test::WriteFile(Path("bad2.ini"),
                  "[MAIN]\nAppName=Sonarvo\nAppVer=1.4\n[AUDIO]\nOutputFormat=FLAC\nQuality=40\n");
  ASSERT_TRUE(LoadProfile(Path("bad2.ini"), ec));
  EXPECT_EQ(ec.cbPresets.Text(), "5 - Default");
}

}  // namespace
