// Putting files on the list from the window: Add files, Add folder, Load and Save file list,
// drops. Each add runs with the list's commands waiting, a busy cursor and a running count,
// and ends with one message about the files that could not be added, if any.
#include <QAction>
#include <QApplication>
#include <QFileInfo>

#include "components/platform_dialogs.h"
#include "filelist/file_list_view.h"
#include "mainwindow/form_main.h"
#include "ui/app_strings.h"

namespace sonarvo {

namespace {

constexpr int kSummaryLines = 12;

}  // namespace

void TFormMain::UpdateInitialFolders(const QString& dir) {
  if (!dir.isEmpty()) FLastDir = dir;
}

void TFormMain::SyncAdderOptions() {
  // The options window may have changed them since the last add.
  FAdder->Options = TAdderOptions{AppParams.FileAnalysis, AppParams.SplitChapters, AppParams.AcceptAllMediaFiles,
                                  AppParams.DragAcceptDirectories};
}

bool TFormMain::BeginAdding() {
  // The commands are disabled meanwhile; a drop or a shortcut may still arrive.
  if (FAdding || IsConverting() || FClosed) return false;
  FAdding = true;
  FRowsBeforeAdding = FFileList.RowCount();
  FNotAdded.clear();
  FAddNotes.clear();
  SyncAdderOptions();
  QApplication::setOverrideCursor(Qt::BusyCursor);
  ng->SetBusyText(QStringLiteral("Adding files..."));
  InitControls();
  return true;
}

void TFormMain::EndAdding() {
  FAdding = false;
  QApplication::restoreOverrideCursor();
  ng->SetBusyText(QString());
  // The new rows are in sight at the end, also those after the last batch.
  if (FFileList.RowCount() > FRowsBeforeAdding) ng->scrollToBottom();
  InitControls();
  const QStringList messages = FNotAdded, notes = FAddNotes;
  FNotAdded.clear();
  FAddNotes.clear();
  // A close during the add ended it: nobody is left to read a message.
  if (!FClosed && !messages.isEmpty()) ShowNotAddedSummary(messages);
  if (!FClosed && !notes.isEmpty()) FDialogs->Warning(this, APP_NAME, notes.mid(0, kSummaryLines).join(QLatin1Char('\n')));
}

void TFormMain::ShowNotAddedSummary(const QStringList& messages) {
  QString text = messages.size() == 1 ? QStringLiteral("One file was not added to the list:\n\n")
                                      : QStringLiteral("%1 files were not added to the list:\n\n").arg(messages.size());
  text += messages.mid(0, kSummaryLines).join(QLatin1Char('\n'));
  if (messages.size() > kSummaryLines) text += QStringLiteral("\n... and %1 more").arg(messages.size() - kSummaryLines);
  FDialogs->Warning(this, APP_NAME, text);
}

void TFormMain::actAddFilesExecute() {
  if (FAdding || IsConverting()) return;
  const QString filter = DialogFilter(AppStrings.Main.dlgOpen_Filter1, OpenDialogPattern(AppParams.AcceptAllMediaFiles));
  const QStringList names = FDialogs->GetOpenFileNames(this, FLastDir, filter);
  if (names.isEmpty() || !BeginAdding()) return;
  FAdder->AddFiles(names);
  EndAdding();
}

void TFormMain::actAddFolderExecute() {
  if (FAdding || IsConverting()) return;
  const QString dir = FDialogs->GetExistingDirectory(this, FLastDir);
  if (dir.isEmpty() || !BeginAdding()) return;
  FAdder->AddFolder(dir);
  EndAdding();
}

void TFormMain::actLoadFileListExecute() {
  if (FAdding || IsConverting()) return;
  const QString file = FDialogs->GetOpenFileName(
      this, FLastDir, DialogFilter(AppStrings.Main.dlgOpenFileList_Filter, QStringLiteral("*.lst")));
  if (file.isEmpty() || !BeginAdding()) return;
  UpdateInitialFolders(QFileInfo(file).absolutePath());
  FAdder->bStopAdding = false;
  QString error;
  if (!FAdder->LoadFileList(file, &error)) FNotAdded << file + QStringLiteral(": ") + error;
  EndAdding();
}

void TFormMain::actSaveFileListExecute() {
  const QString file = FDialogs->GetSaveFileName(
      this, FLastDir, DialogFilter(AppStrings.Main.dlgSaveFileList_Filter, QStringLiteral("*.lst")), QStringLiteral("lst"));
  if (file.isEmpty()) return;
  QString error;
  if (!FAdder->SaveFileList(file, &error))
    FDialogs->Warning(this, APP_NAME, QStringLiteral("Cannot write \"%1\":\n%2").arg(file, error));
}

void TFormMain::DropFiles(const QStringList& names) {
  if (names.isEmpty() || !BeginAdding()) return;
  FAdder->DropFiles(names);
  EndAdding();
}

}  // namespace sonarvo
