// The file list's commands: checking, removing and clearing rows, the column menus, a click
// on a row's icon, and files dropped on the window.
#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <memory>

#include "components/platform_dialogs.h"
#include "filelist/desktop_file_icons.h"
#include "filelist/file_list_view.h"
#include "mainwindow/form_main.h"
#include "platform/paths.h"

namespace sonarvo {

namespace {

constexpr qint64 kAddEventsMinMs = 50;
constexpr qint64 kAddEventsMaxMs = 100;

struct TEventPace {
  QElapsedTimer Clock;  // since the last turn of events
  qint64 WaitMs = 0;
};

}  // namespace

void TFormMain::ConnectFileListHandlers() {
  const TMainActions& a = FActions;
  const auto on = [this](QAction* act, auto handler) { connect(act, &QAction::triggered, this, handler); };
  // Check marks: one model change each, then the control state.
  on(a.actCheckAll, [this] {
    FFileList.CheckAll();
    InitControls();
  });
  on(a.actUncheckAll, [this] {
    FFileList.UncheckAll();
    InitControls();
  });
  on(a.actInvertSelection, [this] {
    FFileList.InvertSelection();
    InitControls();
  });
  on(a.actCheckSelected, [this] {
    FFileList.CheckSelected(ng->SelectedRows());
    InitControls();
  });
  on(a.actUncheckSelected, [this] {
    FFileList.UncheckSelected(ng->SelectedRows());
    InitControls();
  });
  on(a.actRemoveChecked, [this] { actRemoveCheckedExecute(); });
  on(a.actClearFileList, [this] { actClearFileListExecute(); });
  on(a.actAddFiles, [this] { actAddFilesExecute(); });
  on(a.actAddFolder, [this] { actAddFolderExecute(); });
  on(a.actLoadFileList, [this] { actLoadFileListExecute(); });
  on(a.actSaveFileList, [this] { actSaveFileListExecute(); });

  // Column visibility: the same commands in three menus, each showing the state on opening.
  for (QAction* act : a.ColumnActions)
    on(act, [this, act] { ng->setColumnHidden(act->data().toInt(), !act->isChecked()); });
  popHeader = new QMenu(this);
  popHeader->setObjectName(QStringLiteral("popHeader"));
  FillColumnsMenu(popHeader, a);
  for (QMenu* menu : {FMenus.mnuColumns, FMenus.popColumns, popHeader})
    connect(menu, &QMenu::aboutToShow, this, [this] { InitColVisibleActions(); });
  connect(ng, &TFileListView::HeaderMenuRequested, this, [this](const QPoint& pos) { popHeader->popup(pos); });
  connect(ng, &TFileListView::IconClicked, this, [this](int row) { ngCellClick(row); });
  connect(ng, &TFileListView::FilesDropped, this, [this](const QStringList& names) { DropFiles(names); });
  setAcceptDrops(true);

  CreateFileIcons();
  TAdderHooks& hooks = FAdder->Hooks;
  // The adding loops offer the window its events every ten files. Taken every time, a quick add
  // spends a third of its time repainting the grid. So the window takes them again only after
  // the add has worked twenty times as long as the last turn of events took (painting included,
  // at least 50 ms, at most 100 ms apart): it stays responsive, and the add keeps over nine
  // tenths of its speed on a fast machine and a loaded one alike.
  hooks.ProcessPendingEvents = [this, pace = std::make_shared<TEventPace>()] {
    if (pace->Clock.isValid() && pace->Clock.elapsed() < pace->WaitMs) return;
    QElapsedTimer took;
    took.start();
    // The list shows its end and the count only now: scrolling blits the whole grid.
    if (FAdding) {
      // The footer's sums are counted here, once per turn, not once per batch of files:
      // counting a long list per batch made adding it quadratic.
      FFileList.CalcFooter();
      ng->scrollToBottom();
      ng->SetBusyText(QStringLiteral("Adding files... %1 on the list").arg(FFileList.RowCount()));
    }
    QApplication::processEvents();
    // A costly turn (a long list's footer, a loaded machine) shortens the wait after it, so
    // that wait and turn together stay near the longest wait.
    const qint64 tookMs = took.elapsed();
    pace->WaitMs = std::clamp<qint64>(tookMs * 20, kAddEventsMinMs, std::max<qint64>(kAddEventsMaxMs - tookMs, 20));
    pace->Clock.start();
  };
  hooks.UpdateInitialFolders = [this](const QString& dir) { UpdateInitialFolders(dir); };
  // Scrolled when the window takes its events (above), and at the end of the add.
  hooks.ScrollToLastRow = nullptr;
  // Once per turn of the event loop, not once per file: a large add would otherwise spend
  // its time recounting the list.
  hooks.RefreshControls = [this] { ng->NotifyListChanged(); };
  hooks.NotAdded = [this](const QString&, TNotAddedReason reason, const QString& message) {
    (reason == narTooManyChapters ? FAddNotes : FNotAdded) << message;
  };
}

void TFormMain::CreateFileIcons() {
  FFileIcons = std::make_unique<TFileIcons>(
      [this](const QVariant& icon) { return ng->AddImage(icon.value<QIcon>()); },
      [](const QString& fileName) { return QVariant::fromValue(DesktopFileIcon(fileName)); });
  FAdder->Icons = FFileIcons.get();
  FAdder->ChapterIconIndex = FFileIcons->AddIcon(CHAPTER_ICON_KEY, QVariant::fromValue(ChapterIcon()));
}

void TFormMain::actRemoveCheckedExecute() {
  if (FAdding) return;
  FFileList.RemoveChecked();
  InitControls();
}

void TFormMain::actClearFileListExecute() {
  if (FAdding) return;
  FFileList.ClearFileList();
  InitControls();
}

void TFormMain::InitColVisibleActions() {
  if (FUpdating) return;
  for (QAction* act : FActions.ColumnActions) act->setChecked(!ng->isColumnHidden(act->data().toInt()));
}

void TFormMain::ngCellClick(int row) {
  if (!AppParams.OpenFileAfterIconClick || !FFileList.IsValidRowIndex(row)) return;
  const QString file = FFileList.GetNgFullFileName(row);
  // A file deleted since it was added: nothing to open, and nothing to say.
  if (FileExists(file)) FDialogs->OpenUrl(QUrl::fromLocalFile(file));
}

void TFormMain::dragEnterEvent(QDragEnterEvent* event) {
  // Not while a run or another add is going on: the drop would be lost.
  if (event->mimeData()->hasUrls() && !IsConverting() && !FAdding)
    event->acceptProposedAction();
  else
    event->ignore();
}

void TFormMain::dropEvent(QDropEvent* event) {
  QStringList names;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) names << url.toLocalFile();
  if (names.isEmpty()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  // Finish the drop first: the file manager should not wait for the adding.
  QTimer::singleShot(0, this, [this, names] { DropFiles(names); });
}

}  // namespace sonarvo
