// The loudness box of the Additional panel: bound to the encoder controls both ways, named for
// assistive technology, reachable by keyboard, and it says when the format takes no tags.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QTest>

#include "gui_fixture.h"
#include "mainwindow/loudness_panel.h"

namespace sonarvo::test {
namespace {

class LoudnessPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    FWindows = StartProgram(FLayout, FDialogs);
    M = FWindows->FormMain();
    M->show();
    // findChild returns the first TLoudnessPanel under the main window, and the assert ends SetUp
    // there, so no test body runs with a null P.
    P = M->findChild<TLoudnessPanel*>();
    ASSERT_NE(P, nullptr);
  }
  // The layout and dialogs are declared before FWindows, so they are destroyed after it: members
  // are destroyed in reverse order of declaration.
  TPortableLayout FLayout;
  TRecordingDialogs FDialogs;
  std::unique_ptr<TAppWindows> FWindows;
  TFormMain* M = nullptr;
  TLoudnessPanel* P = nullptr;
};

TEST_F(LoudnessPanel, BindsTheEncoderControlsBothWays) {
  EXPECT_EQ(M->EncoderControls().Loudness.Mode(), lmNone);  // the default: runs unchanged
  TEncoderControls ec = M->EncoderControls();
  // The fields are set on a copy and pushed back with SetEncoderControls, which tests the
  // controls-to-panel direction; reading EncoderControls back afterwards tests the other
  // direction.
  ec.Loudness.cbLoudness = lmNormalise;
  ec.Loudness.SetTarget(-20.5);
  ec.Loudness.spedTruePeak = -2.0;
  ec.Loudness.chLoudnessAlbum = true;
  M->SetEncoderControls(ec);
  // A target of -20.5 is expected to select the custom entry, and the spin box then opens for the
  // value.
  EXPECT_EQ(P->cbLoudnessTarget->currentIndex(), kLoudnessTargetCustom);
  EXPECT_TRUE(P->spedLoudnessTarget->isEnabled());
  EXPECT_EQ(M->EncoderControls().Loudness, ec.Loudness);

  // The combo box is changed directly, as a user would change it, and the mode must reach
  // EncoderControls with no call to SetEncoderControls.
  P->cbLoudness->setCurrentIndex(lmTrackTags);
  EXPECT_EQ(M->EncoderControls().Loudness.Mode(), lmTrackTags);
  // The target and ceiling belong to normalising only.
  EXPECT_FALSE(P->cbLoudnessTarget->isEnabled());
  EXPECT_FALSE(P->spedTruePeak->isEnabled());
}

TEST_F(LoudnessPanel, NamedAndReachableByKeyboard) {
  for (QWidget* w : std::initializer_list<QWidget*>{P->cbLoudness, P->cbLoudnessTarget, P->spedLoudnessTarget,
                                                    P->spedTruePeak, P->chLoudnessAlbum}) {
    SCOPED_TRACE(w->metaObject()->className());
    EXPECT_FALSE(w->accessibleName().isEmpty() && w->property("text").toString().isEmpty());
    EXPECT_TRUE(w->focusPolicy() & Qt::TabFocus);
  }
  EXPECT_EQ(P->cbLoudness->accessibleName(), "Loudness");
  EXPECT_EQ(P->spedTruePeak->accessibleName(), "True-peak ceiling");
}

TEST_F(LoudnessPanel, SaysWhenTheFormatTakesNoTags) {
  TEncoderControls ec = M->EncoderControls();
  ec.Loudness.cbLoudness = lmAlbumTags;
  SelectOutputFormat(ec, ofWAV);
  M->SetEncoderControls(ec);
  // isHidden reads the label's own hidden flag, so the result does not depend on whether the
  // enclosing panel is expanded.
  EXPECT_FALSE(P->lblLoudnessNote->isHidden());
  EXPECT_TRUE(P->lblLoudnessNote->text().startsWith("WAV and stream copy get no tags"));
  // Stream copy gets the same note as WAV.
  SelectOutputFormat(ec, ofExtract);
  M->SetEncoderControls(ec);
  EXPECT_FALSE(P->lblLoudnessNote->isHidden());
  // MP3 takes tags, so the note goes away for the same album-tag mode.
  SelectOutputFormat(ec, ofMP3);
  M->SetEncoderControls(ec);
  EXPECT_TRUE(P->lblLoudnessNote->isHidden());
  // Normalising a WAV works: no note.
  ec.Loudness.cbLoudness = lmNormalise;
  SelectOutputFormat(ec, ofWAV);
  M->SetEncoderControls(ec);
  EXPECT_TRUE(P->lblLoudnessNote->isHidden());
}

}  // namespace
}  // namespace sonarvo::test
