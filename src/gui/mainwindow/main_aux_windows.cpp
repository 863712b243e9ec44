// The main window's commands that open the secondary windows, and the file information
// window following the list's selection.
#include <QAction>
#include <QComboBox>
#include <QDialog>

#include "auxwindows/form_about.h"
#include "auxwindows/form_check_update.h"
#include "auxwindows/form_file_info.h"
#include "auxwindows/form_options.h"
#include "auxwindows/form_tools_info.h"
#include "components/platform_dialogs.h"
#include "config/directory_lists.h"
#include "config/form_list_file_edit.h"
#include "filelist/file_list_view.h"
#include "mainwindow/form_main.h"
#include "ui/app_strings.h"

namespace sonarvo {

namespace {

// Shows the window, then raises it above its siblings and gives it focus, so a window that is
// already open but buried behind the main window comes to the front instead of staying hidden.
void ShowAndActivate(QWidget* w) {
  w->show();
  w->raise();
  w->activateWindow();
}

}  // namespace

// Binds each secondary-window action to its handler and makes the file information window follow
// the grid's current row. The TMainActions pointers must already exist when this runs.
void TFormMain::ConnectAuxWindowCommands() {
  const TMainActions& a = FActions;
  // Each connection calls the member handler through the captured pointer-to-member. Handlers take
  // no arguments, so the triggered flag is dropped.
  const auto on = [this](QAction* act, void (TFormMain::*handler)()) {
    connect(act, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
  };
  on(a.actShowOptions, &TFormMain::actShowOptionsExecute);
  on(a.actShowHideFileInfo, &TFormMain::actShowHideFileInfoExecute);
  on(a.actToolsInfo, &TFormMain::actToolsInfoExecute);
  on(a.actCheckUpdate, &TFormMain::actCheckUpdateExecute);
  on(a.actAbout, &TFormMain::actAboutExecute);
  on(a.actEditOutputDirList, &TFormMain::actEditOutputDirListExecute);
  connect(ng, &TFileListView::CurrentRowChanged, this, &TFormMain::FileInfoFollowRow);
  // The directory list was read before the controls were made: the box offers it from the start.
  LoadOutDirComboList();
}

void TFormMain::actShowOptionsExecute() {
  if (FForms) ShowAndActivate(FForms->FormOptions);
}

// Toggles the window. If the list has rows but no selection, it selects row 0 first, so with three
// unselected rows the window opens on the first file. It stops after hiding, on an empty list, or
// when FFmpeg cannot be found, which shows a warning instead of file data.
void TFormMain::actShowHideFileInfoExecute() {
  if (!FForms) return;
  TFormFileInfo* info = FForms->FormFileInfo;
  info->setVisible(!info->isVisible());
  if (FFileList.RowCount() > 0 && ng->SelectedRow() < 0) ng->SelectOnlyRow(0);
  const int row = ng->SelectedRow();
  if (!info->isVisible() || !FFileList.IsValidRowIndex(row)) return;
  info->raise();
  if (FindFFmpeg(AppParams).isEmpty()) {
    FDialogs->Warning(this, APP_NAME, FFmpegNotExistsMessage(AppStrings.Main.FFmpegNotExists));
    return;
  }
  info->ShowFile(FFileList.GetNgFullFileName(row), 1);
}

// Slot for CurrentRowChanged. It does nothing while the window is hidden, which is how the
// explicit command differs from following the selection.
void TFormMain::FileInfoFollowRow(int row) {
  // While it is shown, the window describes the selected row's file; a conversion's rows are
  // left alone.
  if (!FForms || !FForms->FormFileInfo->isVisible() || IsConverting() || !FFileList.IsValidRowIndex(row)) return;
  // With no ffmpeg setting, the window keeps its old contents and no warning is shown.
  if (AppParams.ffmpeg.isEmpty()) return;
  FForms->FormFileInfo->ShowFile(FFileList.GetNgFullFileName(row), 1);
}

void TFormMain::actToolsInfoExecute() {
  if (FForms) FForms->FormToolsInfo->ShowToolsInfo(AppParams);
}

void TFormMain::actCheckUpdateExecute() {
  if (FForms) FForms->FormCheckUpdate->Open();
}

void TFormMain::actAboutExecute() {
  if (FForms) ShowAndActivate(FForms->FormAbout);
}

// Duplicates are dropped before the editor loads the list, so each directory appears once. They
// are dropped again after an accepted edit, since the user may have typed one twice. Cancel leaves
// the list and the box untouched.
void TFormMain::actEditOutputDirListExecute() {
  if (!FForms) return;
  TFormListFileEdit* editor = FForms->FormListFileEdit;
  RemoveDuplicateEntries(AppParams.ArrListOutputDirectories, DIRECTORY_NAMES_IGNORE_CASE);
  editor->LoadGridData(AppParams.ArrListOutputDirectories, FOut.cbOutDir->currentText());
  editor->SetLang(AppStrings);
  if (editor->exec() != QDialog::Accepted) return;
  editor->SaveGridData(AppParams.ArrListOutputDirectories);
  RemoveDuplicateEntries(AppParams.ArrListOutputDirectories, DIRECTORY_NAMES_IGNORE_CASE);
  LoadOutDirComboList();
  InitControls();
}

// Refills the output directory box from the saved list. The typed directory is kept and put back
// afterwards, and signals are blocked so the refill fires no caption or change handlers.
void TFormMain::LoadOutDirComboList() {
  QComboBox* box = FOut.cbOutDir;
  const QString text = box->currentText();
  const QSignalBlocker block(box);
  box->clear();
  box->addItems(GetComboListItems(AppParams.ArrListOutputDirectories));
  box->setEditText(text);
}

}  // namespace sonarvo
