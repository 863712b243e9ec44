// -REPLAYGAIN=, -NORMALIZE= and -TRUEPEAK= into the loudness setting, and the setting in a
// profile: values taken, values refused, and files that predate the setting.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "config/ini_file.h"
#include "config/profiles.h"
#include "mainwindow/encoder_switches.h"
#include "mainwindow/run_params.h"
#include "test_util.h"

using namespace sonarvo;

namespace {

struct TRun {
  bool bOk = false;
  QString Error;
  TLoudnessControls Loudness;
};

TRun Apply(const QStringList& args, const TLoudnessControls& start = TLoudnessControls()) {
  TAppParams ap;
  ParseRunParams(args, ap, TRunParamsActions{});
  TEncoderControls ec;
  ec.Loudness = start;
  TRun r;
  r.bOk = ApplyEncoderSwitches(ec, ap.RunParams, &r.Error);
  r.Loudness = ec.Loudness;
  return r;
}

TEST(LoudnessSwitches, ValuesTaken) {
  struct {
    QStringList Args;
    TLoudnessMode Mode;
    double Target;
    double Ceiling;
    bool bAlbum;
  } cases[] = {
      {{"-REPLAYGAIN=track"}, lmTrackTags, -16, -1, false},
      {{"-REPLAYGAIN=ALBUM"}, lmAlbumTags, -16, -1, true},
      {{"-NORMALIZE=-14"}, lmNormalise, -14, -1, false},
      {{"-NORMALIZE=-19.5", "-TRUEPEAK=-2"}, lmNormalise, -19.5, -2, false},
      {{"-REPLAYGAIN=ALBUM", "-NORMALIZE=-23"}, lmNormalise, -23, -1, true},
      {{"-NORMALIZE=0", "-TRUEPEAK=0"}, lmNormalise, 0, 0, false},
      {{"-REPLAYGAIN=OFF"}, lmNone, -16, -1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Args.join(' ').toStdString());
    const TRun r = Apply(c.Args);
    ASSERT_TRUE(r.bOk) << r.Error.toStdString();
    EXPECT_EQ(r.Loudness.Mode(), c.Mode);
    EXPECT_DOUBLE_EQ(r.Loudness.TargetLufs(), c.Target);
    EXPECT_DOUBLE_EQ(r.Loudness.spedTruePeak, c.Ceiling);
    EXPECT_EQ(r.Loudness.bAlbum(), c.bAlbum);
  }
  // A preset target selects its item, another one the custom value.
  EXPECT_EQ(Apply({"-NORMALIZE=-23"}).Loudness.cbLoudnessTarget, 3);
  EXPECT_EQ(Apply({"-NORMALIZE=-19.5"}).Loudness.cbLoudnessTarget, kLoudnessTargetCustom);
}

TEST(LoudnessSwitches, RefusedValuesChangeNothingAndSayWhy) {
  TLoudnessControls start;
  start.cbLoudness = lmTrackTags;
  const struct {
    QStringList Args;
    const char* Message;
  } cases[] = {
      {{"-NORMALIZE=3"}, "-NORMALIZE=3: the target must lie from -70.0 to 0.0 LUFS"},
      {{"-NORMALIZE=loud"}, "-NORMALIZE=loud: not a number of LUFS"},
      {{"-NORMALIZE=-16", "-TRUEPEAK=0.5"}, "-TRUEPEAK=0.5: the ceiling must lie from -20.0 to 0.0 dBTP"},
      {{"-REPLAYGAIN=LOUD"}, "-REPLAYGAIN=LOUD: use OFF, TRACK or ALBUM"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Args.join(' ').toStdString());
    const TRun r = Apply(c.Args, start);
    EXPECT_FALSE(r.bOk);
    EXPECT_TRUE(r.Error.startsWith(QLatin1String(c.Message))) << r.Error.toStdString();
    EXPECT_EQ(r.Loudness, start);
  }
}

TEST(LoudnessProfile, SavedLoadedAndOldFilesReadAsNone) {
  QTemporaryDir tmp;
  const QString file = tmp.path() + "/p.ini";
  TEncoderControls ec;
  ec.Loudness.cbLoudness = lmNormalise;
  ec.Loudness.SetTarget(-20.5);
  ec.Loudness.spedTruePeak = -2.0;
  ec.Loudness.chLoudnessAlbum = true;
  ASSERT_TRUE(SaveProfile(file, ec));
  TEncoderControls back;
  ASSERT_TRUE(LoadProfile(file, back));
  EXPECT_EQ(back.Loudness, ec.Loudness);

  // A profile written before the setting existed: whatever was chosen goes back to None.
  const QString old = tmp.path() + "/old.ini";
  ASSERT_TRUE(test::WriteFile(old, "[MAIN]\nAppName=Sonarvo\nAppVer=1.4\n[AUDIO]\nOutputFormat=mp3\n"));
  ASSERT_TRUE(LoadProfile(old, back));
  EXPECT_EQ(back.Loudness.Mode(), lmNone);
  EXPECT_EQ(back.Loudness, TLoudnessControls());

  // Values beyond full scale in a file are brought back into range.
  ASSERT_TRUE(test::WriteFile(old, "[LOUDNESS]\nMode=normalise\nTarget=4\nCustom=5\nTruePeak=3\n"));
  ASSERT_TRUE(LoadProfile(old, back));
  EXPECT_EQ(back.Loudness.Mode(), lmNormalise);
  EXPECT_DOUBLE_EQ(back.Loudness.TargetLufs(), 0.0);
  EXPECT_DOUBLE_EQ(back.Loudness.spedTruePeak, 0.0);
}

}  // namespace
