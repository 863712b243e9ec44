/*
 * Checks the encoder controls: their defaults, the reset to them, the swap of translated texts,
 * and the audio track list built from a file's streams. Each list is a TListControl of Items plus
 * ItemIndex, and Text() gives the selected item. A fresh TEncoderControls serves as the reference
 * for defaults.
 */
#include "config/encoder_controls.h"

#include <gtest/gtest.h>

#include "config/settings_records.h"
#include "media/video_file_info.h"

using namespace sonarvo;

namespace {

TEST(EncoderControls, DefaultsAndExactItems) {
  const TEncoderControls ec;
  EXPECT_EQ(ec.cbOutputFormat.Text(), "MP3 - MPEG-1 Layer 3");
  // The three formats profiles have always held keep their places; the newer ones follow.
  EXPECT_EQ(ec.cbOutputFormat.Items.mid(0, 3),
            (QStringList{"MP3 - MPEG-1 Layer 3", "WAV - Uncompressed audio", "Try extract original audio stream"}));
  EXPECT_EQ(ec.cbOutputFormat.Count(), 7);
  EXPECT_EQ(ec.cbBitrateMode.Text(), "CBR - Constant bitrate");
  EXPECT_EQ(ec.cbPresets.Count(), 11);
  EXPECT_EQ(ec.cbPresets.Text(), "-V 2 : 170-210 kbit/s - Standard");
  EXPECT_EQ(ec.cbPresets.Items[8], "-V 7 :  80-120 kbit/s");  // two blanks kept
  EXPECT_EQ(ec.cbAudioBitrate.Count(), 18);
  EXPECT_EQ(ec.cbAudioBitrate.Text(), "Auto");
  EXPECT_EQ(ec.cbAudioBitrate.Items.last(), "320");
  EXPECT_EQ(ec.cbAudioSampling.Items, (QStringList{"Auto", "8000", "11025", "12000", "16000", "22050", "24000",
                                                   "32000", "44100", "48000"}));
  EXPECT_EQ(ec.cbAudioChannels.Items[2], "2 - Stereo");
  EXPECT_EQ(ec.cbAudioStereoMode.Items[2], "Mid/Side stereo (Joint stereo)");
  EXPECT_EQ(ec.cbAudioAlgoQuality.Count(), 11);
  EXPECT_EQ(ec.cbAudioAlgoQuality.Items[3], "2 - Recommended");
  // The lowpass is off by default but holds 16000 in its field.
  EXPECT_FALSE(ec.chAudioLowpass);
  EXPECT_EQ(ec.spedAudioLowpass, 16000);
  EXPECT_EQ(ec.tbAudioVolume, 100);
  EXPECT_EQ(ec.cbAudioTrackNo.Text(), "Auto (first audio track)");
  EXPECT_FALSE(ec.TimeStart.bChecked);
  EXPECT_FALSE(ec.TimeEnd.bChecked);
}

TEST(EncoderControls, SetDefaultParamsRestoresEveryControlWithTheTranslatedAuto) {
  TEncoderControls ec;
  TOutputControls oc;
  ec.cbOutputFormat.Select(2);
  ec.cbBitrateMode.Select(2);
  ec.cbPresets.Select(0);
  ec.cbAudioBitrate.Select(5);
  ec.cbAudioSampling.Select(9);
  ec.cbAudioChannels.Select(1);
  ec.cbAudioStereoMode.Select(2);
  ec.cbAudioAlgoQuality.Select(10);
  ec.chAudioLowpass = true;
  ec.spedAudioLowpass = 20000;
  ec.tbAudioVolume = 250;
  ec.TimeStart = {true, 1, 2, 3, 4};
  ec.TimeEnd = {true, 5, 6, 7, 8};
  oc.cbAfterConversion = 2;

  // SetDefaultParams also takes the output controls and the text for item 0 of the bitrate and
  // sampling lists, so the reset writes the translated 'Auto' in place of the built-in one.
  SetDefaultParams(ec, &oc, QStringLiteral("Automatisch"));
  // A fresh set given the same translated first items is the reference for every list's items and
  // selection.
  TEncoderControls expected;
  expected.cbAudioBitrate.Items[0] = "Automatisch";
  expected.cbAudioSampling.Items[0] = "Automatisch";
  EXPECT_EQ(ec.cbAudioBitrate.Text(), "Automatisch");
  EXPECT_EQ(ec.cbAudioSampling.Text(), "Automatisch");
  for (auto [got, want] : {std::pair{&ec.cbOutputFormat, &expected.cbOutputFormat},
                           {&ec.cbBitrateMode, &expected.cbBitrateMode},
                           {&ec.cbPresets, &expected.cbPresets},
                           {&ec.cbAudioBitrate, &expected.cbAudioBitrate},
                           {&ec.cbAudioSampling, &expected.cbAudioSampling},
                           {&ec.cbAudioChannels, &expected.cbAudioChannels},
                           {&ec.cbAudioStereoMode, &expected.cbAudioStereoMode},
                           {&ec.cbAudioAlgoQuality, &expected.cbAudioAlgoQuality}}) {
    EXPECT_EQ(got->ItemIndex, want->ItemIndex);
    EXPECT_EQ(got->Items, want->Items);
  }
  EXPECT_FALSE(ec.chAudioLowpass);
  EXPECT_EQ(ec.spedAudioLowpass, 16000);
  EXPECT_EQ(ec.tbAudioVolume, 100);
  EXPECT_FALSE(ec.TimeStart.bChecked);
  // TimeEnd is checked through its Milliseconds, set to 8 above.
  EXPECT_EQ(ec.TimeEnd.Milliseconds, 0);
  // The after-conversion choice goes back to its first entry.
  EXPECT_EQ(oc.cbAfterConversion, 0);
}

TEST(EncoderControls, LanguageTextsReplaceOnlyTheTranslatableItems) {
  TEncoderControls ec;
  ec.cbOutputFormat.Select(2);
  // The first text goes into item 0 of the five audio lists and the second into the extract entry
  // of the output formats. The other format names and the bitrate modes keep their texts, and the
  // selection at index 2 now shows the new text.
  ApplyEncoderControlTexts(ec, "Auto-X", "Extract-X");
  EXPECT_EQ(ec.cbOutputFormat.Text(), "Extract-X");
  EXPECT_EQ(ec.cbOutputFormat.Items[0], "MP3 - MPEG-1 Layer 3");
  for (const TListControl* l : {&ec.cbAudioBitrate, &ec.cbAudioSampling, &ec.cbAudioChannels,
                                &ec.cbAudioStereoMode, &ec.cbAudioAlgoQuality})
    EXPECT_EQ(l->Items[0], "Auto-X");
  EXPECT_EQ(ec.cbBitrateMode.Items[0], "CBR - Constant bitrate");
}

TEST(EncoderControls, ListSelectionOutsideTheItemsClearsIt) {
  TListControl l;
  l.Items = {"a", "b"};
  l.Select(1);
  EXPECT_EQ(l.Text(), "b");
  // An index past the end or below zero sets ItemIndex to -1 and Text() to empty instead of
  // keeping the previous choice.
  l.Select(2);
  EXPECT_EQ(l.ItemIndex, -1);
  EXPECT_EQ(l.Text(), "");
  l.Select(-7);
  EXPECT_EQ(l.ItemIndex, -1);
}

TEST(EncoderControls, AudioTrackList) {
  TVideoFileInfo info;
  info.NumberOfAudioStreams = 2;
  info.AudioStreams[0].Codec = "wmav2";
  info.AudioStreams[0].Bitrate = 128;
  info.AudioStreams[0].Channels = 2;
  info.AudioStreams[1].Codec = "MPEG Audio (MP3)";
  info.AudioStreams[1].Bitrate = 0;
  info.AudioStreams[1].Channels = 1;
  info.AudioStreams[1].Language = "ger";

  TListControl list;
  list.Items = {"old 0", "old 1", "old 2"};
  list.Select(2);
  // Each stream becomes '<n>: codec - bitrate - Channels - Language' after the Auto item. A
  // bitrate of 0 is left out, a language that was never set shows '(undefined)', and 'MPEG Audio
  // (MP3)' is shortened to 'MP3'.
  UpdateCbAudioTrackNo(list, info, TAudioTrackListTexts{});
  EXPECT_EQ(list.Items, (QStringList{"Auto (first audio track)",
                                     "1: wmav2 - 128 kbit/s - Channels: 2 - Language: (undefined)",
                                     "2: MP3 - Channels: 1 - Language: ger"}));
  EXPECT_EQ(list.ItemIndex, 2);  // still inside the list: kept

  TVideoFileInfo none;
  // With no audio streams only Auto remains, and the old selection at 2, now out of range, falls
  // back to 0, not -1.
  UpdateCbAudioTrackNo(list, none, TAudioTrackListTexts{});
  EXPECT_EQ(list.Items, QStringList{"Auto (first audio track)"});
  EXPECT_EQ(list.ItemIndex, 0);
}

}  // namespace
