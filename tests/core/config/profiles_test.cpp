/*
 * Checks profile files. SaveProfile and LoadProfile move a TEncoderControls set to and from an INI
 * file with [MAIN], [AUDIO] and [ADDITIONAL] sections. AP_AddProfile reads the listing keys of one
 * file into a TProfileInfo, and GetProfiles gathers and sorts a directory's profiles. The list
 * helpers map between combo box entries and files: entries 0 and 1 are the last-session and
 * default entries, so profile n sits at entry n + 2. Every test works in a fresh temporary
 * directory owned by the fixture.
 */
#include "config/profiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "config/ini_file.h"
#include "test_util.h"

using namespace sonarvo;

namespace {

class Profiles : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(FDir.isValid()); }
  QString Path(const QString& name) const { return FDir.path() + QLatin1Char('/') + name; }
  void Write(const QString& name, const QByteArray& text) { ASSERT_TRUE(test::WriteFile(Path(name), text)); }
  // A listed profile: valid program name and version plus the given MAIN lines.
  void WriteListed(const QString& name, const QByteArray& mainLines) {
    Write(name, "[MAIN]\nAppName=Sonarvo\nAppVer=1.4\n" + mainLines);
  }
  // The directory is removed together with the fixture, so each test starts with an empty one.
  QTemporaryDir FDir;
};

TEST_F(Profiles, SaveThenLoadGivesTheSameControls) {
  TEncoderControls ec;
  ec.cbOutputFormat.Select(kOutputFormatWAV);
  ec.cbBitrateMode.Select(1);
  ec.cbPresets.Select(7);
  ec.cbAudioBitrate.Select(ec.cbAudioBitrate.IndexOf("192"));
  ec.cbAudioSampling.Select(ec.cbAudioSampling.IndexOf("22050"));
  ec.cbAudioChannels.Select(1);
  ec.cbAudioStereoMode.Select(2);
  ec.cbAudioAlgoQuality.Select(4);
  ec.chAudioLowpass = true;
  ec.spedAudioLowpass = 18500;
  ec.tbAudioVolume = 150;
  // TimeEnd uses the top value of every field, and these values must survive the round trip
  // without being clipped.
  ec.TimeStart = {true, 1, 2, 3, 4};
  ec.TimeEnd = {true, 24, 60, 60, 999};
  ASSERT_TRUE(SaveProfile(Path("p.ini"), ec));

  TEncoderControls r;
  ASSERT_TRUE(LoadProfile(Path("p.ini"), r));
  // Compares the combo boxes by selected index; on failure the control's text is printed to name
  // the one that differs.
  for (auto [got, want] : {std::pair{&r.cbOutputFormat, &ec.cbOutputFormat}, {&r.cbBitrateMode, &ec.cbBitrateMode},
                           {&r.cbPresets, &ec.cbPresets}, {&r.cbAudioBitrate, &ec.cbAudioBitrate},
                           {&r.cbAudioSampling, &ec.cbAudioSampling}, {&r.cbAudioChannels, &ec.cbAudioChannels},
                           {&r.cbAudioStereoMode, &ec.cbAudioStereoMode},
                           {&r.cbAudioAlgoQuality, &ec.cbAudioAlgoQuality}})
    EXPECT_EQ(got->ItemIndex, want->ItemIndex) << want->Text().toStdString();
  EXPECT_TRUE(r.chAudioLowpass);
  EXPECT_EQ(r.spedAudioLowpass, 18500);
  EXPECT_EQ(r.tbAudioVolume, 150);
  for (auto [got, want] : {std::pair{&r.TimeStart, &ec.TimeStart}, {&r.TimeEnd, &ec.TimeEnd}}) {
    EXPECT_EQ(got->bChecked, want->bChecked);
    EXPECT_EQ(got->Hours, want->Hours);
    EXPECT_EQ(got->Minutes, want->Minutes);
    EXPECT_EQ(got->Seconds, want->Seconds);
    EXPECT_EQ(got->Milliseconds, want->Milliseconds);
  }
}

TEST_F(Profiles, SavedTextsAndKeyOrder) {
  TEncoderControls ec;  // defaults: "Auto" bitrate and sampling
  ec.cbOutputFormat.Select(2);
  ec.cbAudioStereoMode.Select(1);
  ASSERT_TRUE(SaveProfile(Path("d.ini"), ec));
  // The exact text pins the key order, the blank line between sections, and how defaults are
  // written. The "Auto" bitrate goes out as an empty value and "Auto" sampling as 0, while format
  // and stereo mode go out as texts.
  EXPECT_EQ(QString::fromUtf8(test::ReadFile(Path("d.ini"))),
            "[MAIN]\nAppName=Sonarvo\nAppVer=1.4\n\n"
            "[AUDIO]\nOutputFormat=extract\nAudioBitrate=\nAudioBitrateMode=0\nLamePreset=3\nAudioSampling=0\n"
            "AudioChannels=0\nAudioStereoMode=Stereo\nAudioAlgoQuality=0\nAudioLowpassFilterEnabled=0\n"
            "AudioLowpassFilter=16000\nVolume=100\n\n"
            "[ADDITIONAL]\nTimeStart=0\nTimeStartH=0\nTimeStartM=0\nTimeStartS=0\nTimeStartMs=0\n"
            "TimeEnd=0\nTimeEndH=0\nTimeEndM=0\nTimeEndS=0\nTimeEndMs=0\n");
  // A saved "Auto" comes back as "Auto" in any language.
  TEncoderControls r;
  // Localized item texts are applied and other items selected first. The load must therefore
  // select item 0 by position, not by matching the text "Auto".
  ApplyEncoderControlTexts(r, "Automatisch", "x");
  r.cbAudioBitrate.Select(3);
  r.cbAudioSampling.Select(3);
  ASSERT_TRUE(LoadProfile(Path("d.ini"), r));
  EXPECT_EQ(r.cbAudioBitrate.Text(), "Automatisch");
  EXPECT_EQ(r.cbAudioSampling.Text(), "Automatisch");
  EXPECT_EQ(r.cbOutputFormat.ItemIndex, 2);

  // Keys the user added to a profile file survive a later save.
  Write("k.ini", "; mine\n[MAIN]\nDisplayName=Keep\\nme\nSortIndex=4.5\n[AUDIO]\nVolume=7\nExtra=1\n");
  ASSERT_TRUE(SaveProfile(Path("k.ini"), ec));
  const QString kept = QString::fromUtf8(test::ReadFile(Path("k.ini")));
  // Existing keys keep their place, and new keys are appended after them in the same section. A
  // key already present, such as Volume, is overwritten in place, and the unknown key after it
  // stays.
  EXPECT_TRUE(kept.startsWith("; mine\n[MAIN]\nDisplayName=Keep\\nme\nSortIndex=4.5\nAppName=Sonarvo\n"));
  EXPECT_TRUE(kept.contains("Volume=100\nExtra=1\n"));
}

TEST_F(Profiles, LoadRulesPerKey) {
  // Each case writes only an [AUDIO] section and loads it over the same starting selections. A
  // column equal to the start value therefore means the key left that control alone.
  const struct {
    const char* audioLines;
    const char* what;
    // Out-of-range or negative indexes for mode, preset and quality do not keep the start values
    // 1, 5 and 4; they land on 2, 3 and 0. Volume is clamped to 1..300 and low-pass to
    // 1000..32000. A non-integer bitrate selects Auto, but a non-integer sampling leaves the
    // selection unchanged.
    int format, bitrate, mode, preset, sampling, channels, stereo, quality, lowpass, volume;
  } cases[] = {
      // format, bitrate idx, mode, preset, sampling idx, channels, stereo, quality, lowpass, volume
      {"", "missing keys: MP3, stereo Auto, the rest unchanged", 0, 14, 1, 5, 8, 1, 0, 4, 20000, 150},
      {"OutputFormat= WAV \n", "format compared trimmed, lower-cased", 1, 14, 1, 5, 8, 1, 0, 4, 20000, 150},
      {"OutputFormat=Extract\n", "extract", 2, 14, 1, 5, 8, 1, 0, 4, 20000, 150},
      {"OutputFormat=ogg\n", "unknown format: MP3", 0, 14, 1, 5, 8, 1, 0, 4, 20000, 150},
      {"AudioBitrate=100\n", "bitrate not on the list: Auto", 0, 0, 1, 5, 8, 1, 0, 4, 20000, 150},
      {"AudioBitrate=Auto\n", "non-integer bitrate: Auto", 0, 0, 1, 5, 8, 1, 0, 4, 20000, 150},
      {"AudioBitrate=320\n", "bitrate on the list", 0, 17, 1, 5, 8, 1, 0, 4, 20000, 150},
      {"AudioBitrateMode=3\nLamePreset=11\nAudioAlgoQuality=11\n", "indexes past the lists", 0, 14, 2, 3, 8, 1,
       0, 0, 20000, 150},
      {"AudioBitrateMode=-1\nLamePreset=-1\nAudioAlgoQuality=-1\n", "negative indexes", 0, 14, 2, 3, 8, 1, 0, 0,
       20000, 150},
      {"AudioSampling=0\n", "sampling 0: Auto", 0, 14, 1, 5, 0, 1, 0, 4, 20000, 150},
      {"AudioSampling=96000\n", "sampling not on the list: Auto", 0, 14, 1, 5, 0, 1, 0, 4, 20000, 150},
      {"AudioSampling=fast\n", "non-integer sampling: unchanged", 0, 14, 1, 5, 8, 1, 0, 4, 20000, 150},
      {"AudioChannels=2\n", "channels as read", 0, 14, 1, 5, 8, 2, 0, 4, 20000, 150},
      {"AudioChannels=5\n", "channels past the list: no selection", 0, 14, 1, 5, 8, -1, 0, 4, 20000, 150},
      {"AudioStereoMode=jointstereo\n", "stereo mode without case", 0, 14, 1, 5, 8, 1, 2, 4, 20000, 150},
      {"AudioStereoMode=Stereo\n", "stereo", 0, 14, 1, 5, 8, 1, 1, 4, 20000, 150},
      {"AudioStereoMode=Mono\n", "unknown stereo mode: Auto", 0, 14, 1, 5, 8, 1, 0, 4, 20000, 150},
      {"Volume=500\n", "volume above the range", 0, 14, 1, 5, 8, 1, 0, 4, 20000, 300},
      {"Volume=-5\n", "volume below the range: the track bar's minimum", 0, 14, 1, 5, 8, 1, 0, 4, 20000, 1},
      {"AudioLowpassFilter=50\n", "low-pass below the spin edit's range", 0, 14, 1, 5, 8, 1, 0, 4, 1000, 150},
      {"AudioLowpassFilter=99999\n", "low-pass above", 0, 14, 1, 5, 8, 1, 0, 4, 32000, 150},
  };
  for (const auto& c : cases) {
    Write("c.ini", QByteArray("[AUDIO]\n") + c.audioLines);
    TEncoderControls ec;
    ec.cbOutputFormat.Select(1);
    ec.cbAudioBitrate.Select(14);  // "192"
    ec.cbBitrateMode.Select(1);
    ec.cbPresets.Select(5);
    ec.cbAudioSampling.Select(8);  // "44100"
    ec.cbAudioChannels.Select(1);
    ec.cbAudioStereoMode.Select(2);
    ec.cbAudioAlgoQuality.Select(4);
    ec.spedAudioLowpass = 20000;
    ec.tbAudioVolume = 150;
    ASSERT_TRUE(LoadProfile(Path("c.ini"), ec));
    EXPECT_EQ(ec.cbOutputFormat.ItemIndex, c.format) << c.what;
    EXPECT_EQ(ec.cbAudioBitrate.ItemIndex, c.bitrate) << c.what;
    EXPECT_EQ(ec.cbBitrateMode.ItemIndex, c.mode) << c.what;
    EXPECT_EQ(ec.cbPresets.ItemIndex, c.preset) << c.what;
    EXPECT_EQ(ec.cbAudioSampling.ItemIndex, c.sampling) << c.what;
    EXPECT_EQ(ec.cbAudioChannels.ItemIndex, c.channels) << c.what;
    EXPECT_EQ(ec.cbAudioStereoMode.ItemIndex, c.stereo) << c.what;
    EXPECT_EQ(ec.cbAudioAlgoQuality.ItemIndex, c.quality) << c.what;
    EXPECT_EQ(ec.spedAudioLowpass, c.lowpass) << c.what;
    EXPECT_EQ(ec.tbAudioVolume, c.volume) << c.what;
  }
}

TEST_F(Profiles, MissingFileChangesNothing) {
  TEncoderControls ec;
  ec.cbOutputFormat.Select(1);
  // A missing file makes LoadProfile return false, and the controls stay as they were.
  EXPECT_FALSE(LoadProfile(Path("none.ini"), ec));
  EXPECT_EQ(ec.cbOutputFormat.ItemIndex, 1);
}

TEST_F(Profiles, EveryKeyMalformedGivesQuietDefaults) {
  // Every key carries text its reader cannot use, including control bytes and an embedded nul.
  static const char bad[] =
      "[MAIN]\nAppName=\x01\x02\nAppVer=\xff\xfe\nSortIndex=nan\nBgColor=#12\nFontColor=rgb(1,2)\n"
      "[AUDIO]\nOutputFormat=\x00\x01\nAudioBitrate=12x\nAudioBitrateMode=two\nLamePreset=0x\nAudioSampling=4e4\n"
      "AudioChannels=--1\nAudioStereoMode=\nAudioAlgoQuality=1.5\nAudioLowpassFilterEnabled=yes\n"
      "AudioLowpassFilter=99999999999\nVolume=loud\n"
      "[ADDITIONAL]\nTimeStart=on\nTimeStartH=-3\nTimeStartM=999\nTimeStartS=x\nTimeStartMs=1e3\n"
      "TimeEnd=\nTimeEndH=\nTimeEndM=\nTimeEndS=\nTimeEndMs=\n";
  // The length is taken from sizeof minus the terminator, because the text holds a nul byte where
  // a plain C string would end.
  Write("bad.ini", QByteArray(bad, sizeof(bad) - 1));
  TEncoderControls ec;
  // Hours starts at 2, so the check below shows that the -3 from the file replaced it rather than
  // being skipped.
  ec.TimeStart.Hours = 2;
  ASSERT_TRUE(LoadProfile(Path("bad.ini"), ec));
  // Mode and preset fall back to the values of a freshly built control set, while the other lists
  // fall back to item 0.
  const TEncoderControls def;
  EXPECT_EQ(ec.cbOutputFormat.ItemIndex, 0);
  EXPECT_EQ(ec.cbAudioBitrate.ItemIndex, 0);
  EXPECT_EQ(ec.cbBitrateMode.ItemIndex, def.cbBitrateMode.ItemIndex);
  EXPECT_EQ(ec.cbPresets.ItemIndex, def.cbPresets.ItemIndex);
  EXPECT_EQ(ec.cbAudioSampling.ItemIndex, 0);
  EXPECT_EQ(ec.cbAudioChannels.ItemIndex, 0);
  EXPECT_EQ(ec.cbAudioStereoMode.ItemIndex, 0);
  EXPECT_EQ(ec.cbAudioAlgoQuality.ItemIndex, 0);
  EXPECT_FALSE(ec.chAudioLowpass);
  EXPECT_EQ(ec.spedAudioLowpass, 16000);
  EXPECT_EQ(ec.tbAudioVolume, 100);
  EXPECT_FALSE(ec.TimeStart.bChecked);
  EXPECT_EQ(ec.TimeStart.Hours, 0);    // -3 brought to the spin edit's minimum
  EXPECT_EQ(ec.TimeStart.Minutes, 60); // 999 to its maximum
  EXPECT_EQ(ec.TimeStart.Seconds, 0);
  EXPECT_FALSE(ec.TimeEnd.bChecked);

  QList<TProfileInfo> arr;
  // The program name in this file does not match, so the file can be loaded but is not listed.
  EXPECT_FALSE(AP_AddProfile(Path("bad.ini"), arr));
  // Binary and truncated files neither crash nor list.
  Write("bin.ini", QByteArray("\x00\xff[MAIN\x00]\nAppName", 17));
  // LoadProfile returns true as long as the file can be read, even when nothing in it is usable.
  EXPECT_TRUE(LoadProfile(Path("bin.ini"), ec));
  EXPECT_FALSE(AP_AddProfile(Path("bin.ini"), arr));
}

TEST_F(Profiles, AddProfileReadsTheListKeys) {
  QList<TProfileInfo> arr;
  WriteListed("podcast.mono.ini",
              "SortIndex=2.5\nBgColor=rgb(10, 20, 30)\nFontColor=FF0000\nDisplayName=Podcast\\nmono\n");
  ASSERT_TRUE(AP_AddProfile(Path("podcast.mono.ini"), arr));
  ASSERT_EQ(arr.size(), 1);
  EXPECT_EQ(arr[0].ShortFileName, "podcast.mono.ini");
  EXPECT_EQ(arr[0].DisplayName, "Podcast\\nmono");
  // DisplayName is stored with the escaped backslash-n as written; ProfileDisplayText turns it
  // into a real line break only for display.
  EXPECT_EQ(ProfileDisplayText(arr[0].DisplayName), "Podcast\nmono");
  EXPECT_DOUBLE_EQ(arr[0].SortIndex, 2.5);
  EXPECT_EQ(arr[0].BgColor, RGBColor(10, 20, 30));
  EXPECT_EQ(arr[0].FontColor, RGBColor(0, 0, 255));  // a TColor value: pure blue

  // Section names, key names and the program name match without regard to case. The comma in
  // SortIndex is not a decimal separator, so that value falls back to -1.
  Write("case.ini", "[main]\nappname=SONARVO\nappver=1.4\nSortIndex=1,5\n");
  ASSERT_TRUE(AP_AddProfile(Path("case.ini"), arr));
  EXPECT_EQ(arr[1].DisplayName, "case");  // no DisplayName: the file name without extension
  EXPECT_DOUBLE_EQ(arr[1].SortIndex, -1);  // only "." separates decimals
  // Missing colour keys give white, the same value the draw code treats as a default profile
  // colour.
  EXPECT_EQ(arr[1].BgColor, RGBColor(255, 255, 255));
  EXPECT_EQ(arr[1].FontColor, RGBColor(255, 255, 255));

  WriteListed("nan.ini", "SortIndex=nan\n");
  WriteListed("inf.ini", "SortIndex= inf\n");
  ASSERT_TRUE(AP_AddProfile(Path("nan.ini"), arr));
  ASSERT_TRUE(AP_AddProfile(Path("inf.ini"), arr));
  EXPECT_DOUBLE_EQ(arr[2].SortIndex, -1);  // not a number the sort could order
  EXPECT_DOUBLE_EQ(arr[3].SortIndex, -1);
  // Drops the nan and inf entries, so the later size check counts only the two valid profiles.
  arr.resize(2);

  // A wrong version, a different program name or a missing program name each keep the file out of
  // the list, and none of them appends to arr.
  for (const char* main : {"AppName=Sonarvo\nAppVer=1.3\n", "AppName=Other\nAppVer=1.4\n", "AppVer=1.4\n"}) {
    Write("x.ini", QByteArray("[MAIN]\n") + main);
    EXPECT_FALSE(AP_AddProfile(Path("x.ini"), arr)) << main;
  }
  EXPECT_FALSE(AP_AddProfile(Path("missing.ini"), arr));
  EXPECT_EQ(arr.size(), 2);
  // A profile that is not listed can still be loaded.
  Write("old.ini", "[MAIN]\nAppVer=1.3\n[AUDIO]\nOutputFormat=wav\n");
  TEncoderControls ec;
  ASSERT_TRUE(LoadProfile(Path("old.ini"), ec));
  EXPECT_EQ(ec.cbOutputFormat.ItemIndex, kOutputFormatWAV);
}

TEST_F(Profiles, QuicksortOrder) {
  // Builds a list from the given names and sort keys, sorts it, and returns the names joined by
  // commas.
  auto sorted = [](std::initializer_list<std::pair<const char*, double>> in) {
    QList<TProfileInfo> arr;
    for (const auto& [name, index] : in) {
      TProfileInfo p;
      p.ShortFileName = QString::fromLatin1(name);
      p.SortIndex = index;
      arr << p;
    }
    SortProfiles(arr);
    QStringList names;
    for (const TProfileInfo& p : arr) names << p.ShortFileName;
    return names.join(',');
  };
  // The sort is not stable: equal keys come out in whatever order its partitioning leaves them.
  // Three equal keys come out reversed, and four come out as c,d,a,b. These strings pin that
  // order, so a change to the pivot or the partition shows up here.
  EXPECT_EQ(sorted({{"a", -1}, {"b", -1}, {"c", -1}}), "c,b,a");
  EXPECT_EQ(sorted({{"a", 3}, {"b", 1}, {"c", 2}}), "b,c,a");
  EXPECT_EQ(sorted({{"a", 1}, {"b", 1}, {"c", 1}, {"d", 1}}), "c,d,a,b");
  EXPECT_EQ(sorted({{"x", 5}}), "x");
  EXPECT_EQ(sorted({}), "");
  EXPECT_EQ(sorted({{"a", 2}, {"b", 1}, {"c", 2}, {"d", 1}, {"e", 0}}), "e,d,b,a,c");
}

TEST_F(Profiles, GetProfilesListsTheDirectoryOnly) {
  WriteListed("a.ini", "");
  WriteListed("B.ini", "");
  WriteListed("c.INI", "");
  WriteListed("__Last.ini", "");
  WriteListed("first.ini", "SortIndex=-5\n");
  WriteListed("sub/deep.ini", "");
  Write("foreign.ini", "[MAIN]\nAppName=Other\nAppVer=1.4\n");
  Write("notes.txt", "x");
  const QList<TProfileInfo> arr = GetProfiles(FDir.path(), FDir.path() + "/__Last.ini");
  QStringList names;
  for (const TProfileInfo& p : arr) names << p.ShortFileName;
  // Paths in case-insensitive order a, B, c.INI, first; then the quicksort moves equal keys.
  EXPECT_EQ(names, (QStringList{"first.ini", "c.INI", "a.ini", "B.ini"}));
  // A directory that does not exist gives an empty list.
  EXPECT_TRUE(GetProfiles(FDir.path() + "/none", QString()).isEmpty());

  // The list texts start with the last-session and default captions, followed by the display names
  // in list order.
  EXPECT_EQ(ProfileListTexts(arr, "last", "default").mid(0, 3), (QStringList{"last", "default", "first"}));
  EXPECT_TRUE(IsInProfilesDir(Path("x.ini"), FDir.path()));
  EXPECT_TRUE(IsInProfilesDir(Path("x.ini"), FDir.path() + "/"));
  EXPECT_FALSE(IsInProfilesDir(Path("sub/x.ini"), FDir.path()));
  // B.ini is at index 3 of arr, which is combo box entry 3 + 2 = 5. A file outside the directory
  // maps to entry 0, the last-session entry.
  EXPECT_EQ(ProfileListEntryOfFile(arr, Path("B.ini")), 5);
  EXPECT_EQ(ProfileListEntryOfFile(arr, Path("sub/deep.ini")), 0);
}

TEST_F(Profiles, ListEntryChoices) {
  QList<TProfileInfo> arr(2);
  arr[0].ShortFileName = "p0.ini";
  arr[1].ShortFileName = "p1.ini";
  const QString dir = FDir.path();
  const QString last = dir + "/__Last.ini";
  EXPECT_EQ(ProfileForListEntry(0, arr, dir, last).Kind, pckLastSession);
  EXPECT_EQ(ProfileForListEntry(0, arr, dir, last).FileName, last);
  EXPECT_EQ(ProfileForListEntry(1, arr, dir, last).Kind, pckDefaults);
  // Entry n from 2 upward is profile n - 2 with the directory path prepended, so entry 3 is
  // p1.ini.
  EXPECT_EQ(ProfileForListEntry(3, arr, dir, last).FileName, dir + "/p1.ini");
  EXPECT_EQ(ProfileForListEntry(9, arr, dir, last).FileName, dir + "/p0.ini");  // beyond the last: first
  // With no profiles, entry 2 has nothing to pick; a negative entry also picks nothing.
  EXPECT_EQ(ProfileForListEntry(2, {}, dir, last).Kind, pckNothing);
  EXPECT_EQ(ProfileForListEntry(-1, arr, dir, last).Kind, pckNothing);
}

}  // namespace
