// The profile list: its entries and drawing height, choosing an entry, the save and load dialogs.
#include <QAbstractItemView>
#include <QComboBox>
#include <QSpinBox>

#include "config/profile_combo.h"
#include "gui_fixture.h"

namespace sonarvo::test {
namespace {

// Profiles()[i] appears as entry i + 2, because the two fixed entries come first; for example, the
// profile at i = 1 is entry 3. Returns -1 when no profile has that short file name.
int EntryOf(TProfileCombo* cb, const QString& shortFileName) {
  for (int i = 0; i < cb->Profiles().size(); ++i)
    if (cb->Profiles()[i].ShortFileName == shortFileName) return i + 2;
  return -1;
}

TEST(Profiles, TheListShowsTheFixedEntriesAndTheShippedProfiles) {
  const TPortableLayout layout;
  TRecordingDialogs dialogs;
  const auto windows = StartProgram(layout, dialogs);
  TProfileCombo* cb = windows->FormMain()->ProfileWidgets().cbProfileNew;
  // Three entries means the two fixed ones plus at least one shipped profile.
  ASSERT_GE(cb->count(), 3);
  EXPECT_EQ(cb->itemText(0), QStringLiteral("The last session settings"));
  EXPECT_EQ(cb->itemText(1), QStringLiteral("Default encoder settings"));
  EXPECT_EQ(cb->currentIndex(), 0);
  EXPECT_TRUE(cb->EntryLook(1, false, true).bBold);
  EXPECT_EQ(cb->EntryLook(2, false, true).Text, QStringLiteral("Try extract original audio stream"));
  QStyleOptionViewItem opt;
  EXPECT_EQ(cb->view()->itemDelegate()->sizeHint(opt, cb->model()->index(3, 0)).height(), 36);
}

TEST(Profiles, ChoosingAnEntryLoadsItAndDefaultsResetTheControls) {
  const TPortableLayout layout;
  TRecordingDialogs dialogs;
  const auto windows = StartProgram(layout, dialogs);
  TFormMain* m = windows->FormMain();
  TProfileCombo* cb = m->ProfileWidgets().cbProfileNew;
  const int wav = EntryOf(cb, QStringLiteral("WAV_44100.ini"));
  ASSERT_GE(wav, 2);
  // setCurrentIndex does not emit activated in Qt, so the test emits it to run the loading path a
  // user's choice would run.
  cb->setCurrentIndex(wav);
  Q_EMIT cb->activated(wav);
  EXPECT_EQ(m->AudioWidgets().cbOutputFormat->currentIndex(), 1);
  EXPECT_EQ(m->AudioWidgets().cbAudioSampling->currentText(), QStringLiteral("44100"));

  // The low-pass is moved away from 16000 so that the reset by the defaults entry can be seen.
  m->AudioWidgets().spedAudioLowpass->setValue(5000);
  cb->setCurrentIndex(1);
  Q_EMIT cb->activated(1);
  EXPECT_EQ(m->AudioWidgets().cbOutputFormat->currentIndex(), 0);
  EXPECT_EQ(m->AudioWidgets().cbAudioSampling->currentIndex(), 0);
  EXPECT_EQ(m->AudioWidgets().spedAudioLowpass->value(), 16000);
  // After loading the defaults, the selection stays on that entry instead of going back to entry
  // 0.
  EXPECT_EQ(cb->currentIndex(), 1);
}

TEST(Profiles, SavingIntoTheProfilesDirectoryRebuildsTheListAndSelectsTheNewProfile) {
  const TPortableLayout layout;
  TRecordingDialogs dialogs;
  const auto windows = StartProgram(layout, dialogs);
  TFormMain* m = windows->FormMain();
  TProfileCombo* cb = m->ProfileWidgets().cbProfileNew;
  const int before = cb->count();
  // A changed control makes the saved profile differ from the current defaults.
  m->AudioWidgets().cbOutputFormat->setCurrentIndex(2);
  dialogs.SaveFileAnswer = layout.Path("profiles/Mine.ini");
  m->Actions().actSaveProfile->trigger();
  EXPECT_EQ(dialogs.LastDir, AppParams.ProfilesDir);
  EXPECT_EQ(dialogs.LastFilter, QStringLiteral("Ini files (*.ini)"));
  // Saving into ProfilesDir rebuilds the list with one more entry, and the new file becomes the
  // current one.
  EXPECT_EQ(cb->count(), before + 1);
  EXPECT_EQ(cb->currentIndex(), EntryOf(cb, QStringLiteral("Mine.ini")));

  // A profile saved elsewhere does not change the list; loading it through the dialog does load it.
  m->AudioWidgets().cbOutputFormat->setCurrentIndex(1);
  dialogs.SaveFileAnswer = layout.Path("elsewhere.ini");
  m->Actions().actSaveProfile->trigger();
  EXPECT_EQ(cb->count(), before + 1);
  // The format is set to 0 first, so reading 1 after the load shows that the saved file's values
  // were applied.
  m->AudioWidgets().cbOutputFormat->setCurrentIndex(0);
  dialogs.OpenFileAnswer = layout.Path("elsewhere.ini");
  m->Actions().actLoadProfile->trigger();
  EXPECT_EQ(m->AudioWidgets().cbOutputFormat->currentIndex(), 1);
}

}  // namespace
}  // namespace sonarvo::test
