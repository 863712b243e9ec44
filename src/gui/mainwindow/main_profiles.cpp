// The profile list and the commands that save and load encoder settings.
#include <QDir>
#include <QFileInfo>

#include "components/platform_dialogs.h"
#include "config/profile_combo.h"
#include "config/profiles.h"
#include "mainwindow/form_main.h"
#include "ui/app_strings.h"
#include "ui/run_texts.h"
#include "ui/message_text.h"

namespace sonarvo {

// Builds the list from the profiles found through AppParams plus the two fixed captions, so a real
// profile can sit at index 2 only when the count is above 2.
void TFormMain::GetProfiles() {
  FProf.cbProfileNew->SetProfiles(sonarvo::GetProfiles(AppParams),
                                  AppStrings.Main.cbProfile_TheLastSessionSettings,
                                  AppStrings.Main.cbProfile_DefaultSettings);
  // The first shipped profile names the stream copy in English; the active language's words.
  if (FProf.cbProfileNew->count() > 2) {
    QString entry = FProf.cbProfileNew->itemText(2);
    // Only the first occurrence is replaced, in place, so the rest of the caption stays; an entry
    // without the English words is left untouched.
    const int at = entry.indexOf(kEnglishExtractAudioStreamText);
    if (at >= 0)
      FProf.cbProfileNew->setItemText(
          2, entry.replace(at, kEnglishExtractAudioStreamText.size(), AppStrings.Main.ExtractAudioStream));
  }
}

void TFormMain::LoadProfileFile(const QString& fileName) {
  // The window's current encoder controls are the record that LoadProfile reads the file into;
  // InitControls runs only after the new values are on the controls.
  TEncoderControls ec = EncoderControls();
  sonarvo::LoadProfile(fileName, ec);
  SetEncoderControls(ec);
  InitControls();
}

// Returns SaveProfile's result unchanged; actSaveProfileExecute and SaveSettingsOnClose warn on
// false.
bool TFormMain::SaveProfileFile(const QString& fileName) const { return SaveProfile(fileName, EncoderControls()); }

void TFormMain::actLoadProfileExecute() {
  const QString file = FDialogs->GetOpenFileName(
      this, AppParams.ProfilesDir, DialogFilter(AppStrings.Main.dlgOpenProfile_Filter, QStringLiteral("*.ini")));
  // An empty name ends the command without loading anything.
  if (file.isEmpty()) return;
  LoadProfileFile(file);
}

void TFormMain::actSaveProfileExecute() {
  const QString file = FDialogs->GetSaveFileName(
      this, AppParams.ProfilesDir, DialogFilter(AppStrings.Main.dlgSaveProfile_Filter, QStringLiteral("*.ini")),
      QStringLiteral("ini"));
  if (file.isEmpty()) return;
  if (!SaveProfileFile(file)) {
    FDialogs->Warning(this, APP_NAME, FormatMessageText(AppStrings.Main.CannotWriteFile, QDir::toNativeSeparators(file)));
    return;
  }
  // A file saved elsewhere does not change the list; one in the profiles folder rebuilds it and
  // selects the new entry, with the combo's signals blocked so its change handlers do not run for
  // this selection.
  if (IsInProfilesDir(file, AppParams.ProfilesDir)) {
    GetProfiles();
    const QSignalBlocker block(FProf.cbProfileNew);
    FProf.cbProfileNew->setCurrentIndex(ProfileListEntryOfFile(FProf.cbProfileNew->Profiles(), file));
  }
}

void TFormMain::actLoadSelectedProfileExecute() {
  const TProfileChoice choice = ProfileForListEntry(FProf.cbProfileNew->currentIndex(), FProf.cbProfileNew->Profiles(),
                                                    AppParams.ProfilesDir, AppParams.LastProfileFile);
  // A last-session file and a profile file take the same loading path; pckNothing leaves the
  // controls as they are.
  switch (choice.Kind) {
    case pckLastSession:
    case pckProfileFile:
      LoadProfileFile(choice.FileName);
      break;
    case pckDefaults:
      actSetDefaultEncoderSettingsExecute();
      break;
    case pckNothing:
      break;
  }
}

void TFormMain::actSetDefaultEncoderSettingsExecute() {
  TEncoderControls ec = EncoderControls();
  TOutputControls oc = OutputControls();
  // The output controls are passed too, so defaults reset both groups before the captions are
  // re-applied.
  SetDefaultParams(ec, &oc, AppStrings.Main.Auto);
  ApplyEncoderControlTexts(ec, AppStrings.Main.Auto, OutputFormatCaptionTexts(AppStrings));
  SetEncoderControls(ec);
  SetOutputControls(oc);
  // Index 1 is selected only if the list has at least two entries.
  if (FProf.cbProfileNew->count() > 1) {
    const QSignalBlocker block(FProf.cbProfileNew);
    FProf.cbProfileNew->setCurrentIndex(1);
  }
  InitControls();
}

}  // namespace sonarvo
