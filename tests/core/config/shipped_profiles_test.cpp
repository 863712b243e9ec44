// The profiles shipped beside the program: each one valid, listed, and in the intended order.
#include <gtest/gtest.h>

#include <QDir>

#include "config/profile_colors.h"
#include "config/profiles.h"

using namespace sonarvo;

namespace {

const QString kShippedDir = QStringLiteral(SONARVO_BIN_DIR "/profiles");

TEST(ShippedProfiles, AllListedInTheIntendedOrder) {
  const QStringList files = QDir(kShippedDir).entryList({QStringLiteral("*.ini")}, QDir::Files);
  const QList<TProfileInfo> arr = GetProfiles(kShippedDir, kShippedDir + QStringLiteral("/__Last.ini"));
  ASSERT_EQ(arr.size(), files.size()) << "a shipped file is not a valid profile";
  QStringList names;
  for (const TProfileInfo& p : arr) names << p.ShortFileName;
  EXPECT_EQ(names, (QStringList{"Extract_original_audio_stream.ini", "MP3_320_CBR.ini", "MP3_VBR_V0.ini",
                                "MP3_VBR_V2.ini", "MP3_192_CBR.ini", "MP3_128_CBR_mono_speech.ini",
                                "WAV_44100.ini", "AAC_192.ini", "Opus_128_music.ini", "Opus_48_speech.ini",
                                "Vorbis_Q5.ini", "FLAC.ini"}));
  EXPECT_TRUE(arr[0].DisplayName.contains(QStringLiteral("Try extract original audio stream")));
  for (int i = 0; i < arr.size(); ++i) {
    EXPECT_DOUBLE_EQ(arr[i].SortIndex, i + 1) << names[i].toStdString();
    // Own colours, readable: not the white default, text and background apart.
    EXPECT_NE(arr[i].BgColor, kColorWhite) << names[i].toStdString();
    EXPECT_NE(arr[i].BgColor, arr[i].FontColor) << names[i].toStdString();
  }
}

TEST(ShippedProfiles, EachLoadsTheSettingsItsNameStates) {
  struct TWant {
    const char* file;
    int format;
    int mode;
    const char* bitrate;
    int preset;
    const char* sampling;
    int channels;
  };
  const TWant wants[] = {
      {"Extract_original_audio_stream.ini", kOutputFormatExtract, 0, "Auto", 3, "Auto", 0},
      {"MP3_320_CBR.ini", kOutputFormatMP3, 0, "320", 0, "Auto", 0},
      {"MP3_VBR_V0.ini", kOutputFormatMP3, 2, "Auto", 1, "Auto", 0},
      {"MP3_VBR_V2.ini", kOutputFormatMP3, 2, "Auto", 3, "Auto", 0},
      {"MP3_192_CBR.ini", kOutputFormatMP3, 0, "192", 3, "Auto", 0},
      {"MP3_128_CBR_mono_speech.ini", kOutputFormatMP3, 0, "128", 3, "Auto", 1},
      {"WAV_44100.ini", kOutputFormatWAV, 0, "Auto", 3, "44100", 0},
      {"AAC_192.ini", ofAAC, 0, "192", 3, "Auto", 0},
      {"Opus_128_music.ini", ofOpus, 0, "128", 3, "48000", 0},
      {"Opus_48_speech.ini", ofOpus, 0, "48", 3, "48000", 1},
      {"Vorbis_Q5.ini", ofVorbis, 0, "Auto", 6, "Auto", 0},  // quality 5
      {"FLAC.ini", ofFLAC, 0, "Auto", 5, "Auto", 0},         // level 5
  };
  for (const TWant& w : wants) {
    TEncoderControls ec;
    // Start from other choices so that every key has to be read.
    ec.cbOutputFormat.Select(1);
    ec.cbBitrateMode.Select(1);
    ec.cbAudioBitrate.Select(3);
    ec.cbPresets.Select(9);
    ec.cbAudioSampling.Select(2);
    ec.cbAudioChannels.Select(2);
    ec.tbAudioVolume = 42;
    ec.TimeStart.bChecked = true;
    ASSERT_TRUE(LoadProfile(kShippedDir + QLatin1Char('/') + QLatin1String(w.file), ec)) << w.file;
    EXPECT_EQ(ec.cbOutputFormat.ItemIndex, w.format) << w.file;
    EXPECT_EQ(ec.cbBitrateMode.ItemIndex, w.mode) << w.file;
    EXPECT_EQ(ec.cbAudioBitrate.Text(), QLatin1String(w.bitrate)) << w.file;
    EXPECT_EQ(ec.cbPresets.ItemIndex, w.preset) << w.file;
    EXPECT_EQ(ec.cbAudioSampling.Text(), QLatin1String(w.sampling)) << w.file;
    EXPECT_EQ(ec.cbAudioChannels.ItemIndex, w.channels) << w.file;
    EXPECT_EQ(ec.tbAudioVolume, 100) << w.file;
    EXPECT_FALSE(ec.TimeStart.bChecked) << w.file;
    EXPECT_FALSE(ec.TimeEnd.bChecked) << w.file;
  }
}

}  // namespace
