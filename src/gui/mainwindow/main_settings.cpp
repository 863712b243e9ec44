// The settings file: the window's state gathered into the core's records before saving, and
// the records read from the file applied to the window.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>

#include "components/flip_panel.h"
#include "components/platform_dialogs.h"
#include "config/directory_lists.h"
#include "config/profiles.h"
#include "config/settings_file.h"
#include "conversion/form_progress.h"
#include "filelist/file_list_view.h"
#include "mainwindow/form_main.h"
#include "ui/app_strings.h"
#include "ui/lang_init.h"
#include "ui/message_text.h"
#include "ui/visual_styles.h"

namespace sonarvo {

TSettingsRecords TFormMain::CollectSettingsRecords() const {
  TSettingsRecords s;
  TMainWindowSettings& mw = s.MainWindow;
  mw.bMaximized = isMaximized();
  // When maximized, the restored geometry is saved, so the next start does not open with a
  // screen-sized normal window.
  const QRect normal = isMaximized() ? normalGeometry() : geometry();
  // pos() is the frame's corner, which move() in ApplySettingsRecords takes back, while width and
  // height are the client area that resize() takes.
  mw.Left = isMaximized() ? normal.x() : pos().x();
  mw.Top = isMaximized() ? normal.y() : pos().y();
  mw.Width = normal.width();
  mw.Height = normal.height();
  mw.bSettingsPanelHidden = bSettingsPanelHidden;
  mw.fpOutputExpanded = fpOutput->IsExpanded();
  mw.fpProfileExpanded = fpProfile->IsExpanded();
  mw.fpAudioExpanded = fpAudio->IsExpanded();
  mw.fpAdditionalExpanded = fpAdditional->IsExpanded();
  mw.fpTagExpanded = fpTag->IsExpanded();
  mw.LastDir = FLastDir;
  mw.bEscExit = FEscExit;
  s.Output = OutputControls();
  s.Metadata = MetadataControls();
  s.ListView = ng->ViewOptions();
  s.Columns = ng->ColumnInfos();
  // Without a progress form, Progress keeps the value TSettingsRecords gives it.
  if (FForms && FForms->FormProgress) s.Progress = FForms->FormProgress->Settings();
  return s;
}

void TFormMain::ApplySettingsRecords(const TSettingsRecords& s, bool bFromFile) {
  const TMainWindowSettings& mw = s.MainWindow;
  // Position, size and maximized state change only for records read from a file; everything below
  // is always applied.
  if (bFromFile) {
    move(mw.Left, mw.Top);
    resize(mw.Width, mw.Height);
    if (mw.bMaximized) setWindowState(windowState() | Qt::WindowMaximized);
  }
  fpOutput->SetExpanded(mw.fpOutputExpanded);
  fpProfile->SetExpanded(mw.fpProfileExpanded);
  fpAudio->SetExpanded(mw.fpAudioExpanded);
  fpAdditional->SetExpanded(mw.fpAdditionalExpanded);
  fpTag->SetExpanded(mw.fpTagExpanded);
  // Only hides: a record saying visible leaves an already hidden column hidden, and the check
  // keeps a second call from toggling it back.
  if (mw.bSettingsPanelHidden && !bSettingsPanelHidden) actShowHideSettingsPanelExecute();
  FEscExit = mw.bEscExit;
  FActions.actEsc->setEnabled(FEscExit);
  FLastDir = mw.LastDir;
  SetOutputControls(s.Output);
  SetMetadataControls(s.Metadata);
  ng->ApplyViewOptions(s.ListView);
  ng->ApplyColumnInfos(s.Columns);
  // Each column action's data holds its column index; the checks are synced after ApplyColumnInfos
  // so they show the restored visibility.
  for (QAction* act : FActions.ColumnActions) act->setChecked(!ng->isColumnHidden(act->data().toInt()));
}

void TFormMain::LoadSettingsFromIni() {
  TSettingsRecords s = CollectSettingsRecords();
  // The current state is the record the file is read into; bLoaded is then passed as bFromFile, so
  // the window is moved and resized only when the file was read.
  const bool bLoaded = sonarvo::LoadSettingsFromIni(AppParams, s, FScreen);
  // The saved language wins over the one chosen at start.
  if (bLoaded) SetLanguageIni(AppStrings, AppParams, AppParams.LanguageIni);
  ApplySettingsRecords(s, bLoaded);
}

void TFormMain::SaveSettingsOnClose() {
  const bool bAutoClose = AppParams.RunParams.bAutoClose;
  // Each file is replaced whole or left as it was; one that could not be written is named, so
  // a full disk or a read-only settings folder does not lose the settings unnoticed.
  QStringList notWritten;
  // An automatic close skips the settings file and the last-session profile, but the list files
  // are still saved and the preview file still removed.
  if (!bAutoClose && !sonarvo::SaveSettingsToIni(AppParams, CollectSettingsRecords(), FStyles != nullptr))
    notWritten << AppParams.IniName;
  if (!AppParams.ListFile_Directories.isEmpty() && !SaveListFiles(AppParams))
    notWritten << AppParams.ListFile_Directories;
  if (!AppParams.BatPreview.isEmpty() && QFile::exists(AppParams.BatPreview)) {
    // The owner's write permission is added first, so a file marked read-only can still be
    // removed; neither result is checked.
    QFile::setPermissions(AppParams.BatPreview, QFile::permissions(AppParams.BatPreview) | QFileDevice::WriteOwner);
    QFile::remove(AppParams.BatPreview);
  }
  if (!bAutoClose && !AppParams.LastProfileFile.isEmpty() && !SaveProfile(AppParams.LastProfileFile, EncoderControls()))
    notWritten << AppParams.LastProfileFile;
  // No message without failures or without a dialogs object.
  if (notWritten.isEmpty() || !FDialogs) return;
  QStringList lines;
  for (const QString& file : notWritten)
    lines << FormatMessageText(AppStrings.Main.CannotWriteFile, QDir::toNativeSeparators(file));
  FDialogs->Warning(this, APP_NAME, lines.join(QLatin1Char('\n')));
}

}  // namespace sonarvo
