/*
 * Builds the directory list editor: a TDirListTable grid beside a column of command buttons, each
 * button mirroring a window-wide QAction with a keyboard shortcut, with OK and Cancel beneath.
 * Every command that adds rows takes a copy of the grid's rows with Rows(), edits the copy through
 * the free list functions of the same name, writes it back with SetRows() and scrolls to the end;
 * removal works on the grid directly. GridChanged and each removal recompute which selection
 * commands are enabled. Folders dropped on the grid or on the window both end in
 * AddDroppedFolders. Actions and buttons have no text until SetLang runs.
 */
#include "config/form_list_file_edit.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>

#include "components/platform_dialogs.h"
#include "config/dir_list_table.h"
#include "config/directory_lists.h"
#include "ui/app_strings.h"

namespace sonarvo {

TFormListFileEdit::TFormListFileEdit(QWidget* parent, IPlatformDialogs& dialogs)
    : TSecondaryForm(parent), FDialogs(dialogs) {
  setObjectName(QStringLiteral("FormListFileEdit"));
  setModal(true);
  setSizeGripEnabled(true);
  setMinimumSize(520, 320);
  resize(720, 440);
  // Drops on the window itself arrive at dragEnterEvent and dropEvent below; drops on the grid
  // come through its FoldersDropped signal instead.
  setAcceptDrops(true);

  ng = new TDirListTable(this);
  ng->setObjectName(QStringLiteral("ng"));
  // Every grid change, selection included, refreshes the enabled state of Remove, Select all and
  // Unselect all.
  connect(ng, &TDirListTable::GridChanged, this, &TFormListFileEdit::UpdateSelectionActions);
  connect(ng, &TDirListTable::FoldersDropped, this, &TFormListFileEdit::AddDroppedFolders);

  // NewAction gives each action the window shortcut context, so these keys work anywhere in this
  // window; the texts are set later, in SetLang.
  actAddNewRow = NewAction("actAddNewRow", "list-add", QKeySequence(Qt::Key_Insert), &TFormListFileEdit::actAddNewRowExecute);
  actAddNewFolder = NewAction("actAddNewFolder", "folder-new", QKeySequence(Qt::CTRL | Qt::Key_N),
                              &TFormListFileEdit::actAddNewFolderExecute);
  actRemoveSelected = NewAction("actRemoveSelected", "list-remove", QKeySequence(Qt::Key_Delete),
                                &TFormListFileEdit::actRemoveSelectedExecute);
  actSelectAll = NewAction("actSelectAll", "edit-select-all", QKeySequence::SelectAll, &TFormListFileEdit::actSelectAllExecute);
  actUnselectAll = NewAction("actUnselectAll", "edit-clear", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A),
                             &TFormListFileEdit::actUnselectAllExecute);
  actLoadList = NewAction("actLoadList", "document-open", QKeySequence::Open, &TFormListFileEdit::actLoadListExecute);
  actSaveList = NewAction("actSaveList", "document-save-as", QKeySequence::Save, &TFormListFileEdit::actSaveListExecute);

  auto* commands = new QVBoxLayout;
  commands->setSpacing(4);
  // Each button triggers its action and follows its enabled state, so disabling an action is
  // enough to disable its button. FButtons keeps the pairs for SetLang. The object name replaces
  // the three-letter prefix: actAddNewRow gives btnAddNewRow.
  const auto addButton = [&](QAction* act) {
    auto* b = new QPushButton(this);
    b->setObjectName(QStringLiteral("btn") + act->objectName().mid(3));
    b->setIcon(act->icon());
    connect(b, &QPushButton::clicked, act, &QAction::trigger);
    connect(act, &QAction::enabledChanged, b, &QPushButton::setEnabled);
    FButtons << qMakePair(b, act);
    commands->addWidget(b);
  };
  addButton(actAddNewRow);
  addButton(actAddNewFolder);
  addButton(actRemoveSelected);
  commands->addSpacing(10);
  addButton(actSelectAll);
  addButton(actUnselectAll);
  commands->addSpacing(10);
  addButton(actLoadList);
  addButton(actSaveList);
  commands->addStretch(1);

  lblDragInfo = new QLabel(this);
  lblDragInfo->setObjectName(QStringLiteral("lblDragInfo"));
  lblDragInfo->setEnabled(false);
  btnOk = new QPushButton(this);
  btnOk->setObjectName(QStringLiteral("btnOk"));
  btnOk->setDefault(true);
  btnOk->setAutoDefault(false);
  btnCancel = new QPushButton(this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnCancel->setAutoDefault(false);
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* middle = new QHBoxLayout;
  middle->addWidget(ng, 1);
  middle->addLayout(commands);
  auto* bar = new QHBoxLayout;
  bar->addWidget(lblDragInfo, 1);
  bar->addWidget(btnOk);
  bar->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 10, 10, 10);
  layout->addLayout(middle, 1);
  layout->addLayout(bar);
  // Called once here so the selection commands start in the state for the grid as built, before
  // any GridChanged arrives.
  UpdateSelectionActions();
}

// The action starts with an icon and no text. The lambda calls the member handler through the
// pointer-to-member. addAction registers the action on the window, so its shortcut is live even
// without a menu entry.
QAction* TFormListFileEdit::NewAction(const char* name, const char* icon, const QKeySequence& keys,
                                      void (TFormListFileEdit::*handler)()) {
  auto* act = new QAction(QIcon::fromTheme(QLatin1String(icon)), QString(), this);
  act->setObjectName(QLatin1String(name));
  act->setShortcut(keys);
  act->setShortcutContext(Qt::WindowShortcut);
  connect(act, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
  addAction(act);
  return act;
}

// Action texts are set first because each tooltip appends the action's native shortcut text in
// brackets; the buttons then copy text and tooltip from their actions.
void TFormListFileEdit::SetLang(const TAppStrings& strings) {
  const TDirectoryListModuleStrings& s = strings.DirectoryList;
  setWindowTitle(s.Caption);
  const QList<QPair<QAction*, QString>> captions = {
      {actAddNewRow, s.actAddNewRow}, {actAddNewFolder, s.actAddNewFolder}, {actRemoveSelected, s.actRemoveSelected},
      {actSelectAll, s.actSelectAll}, {actUnselectAll, s.actUnselectAll},   {actLoadList, s.actLoadList},
      {actSaveList, s.actSaveList}};
  for (const auto& [act, text] : captions) {
    act->setText(text);
    act->setToolTip(text + QStringLiteral(" (") + act->shortcut().toString(QKeySequence::NativeText) + QLatin1Char(')'));
  }
  for (const auto& [b, act] : FButtons) {
    b->setText(act->text());
    b->setToolTip(act->toolTip());
  }
  // The three labels follow the column order colNo, colActive, colItemValue.
  ng->setHorizontalHeaderLabels({s.colNo, s.colActive, s.colDirectory});
  ng->setAccessibleName(s.Caption);
  lblDragInfo->setText(s.lblDragInfo);
  btnOk->setText(s.actOk);
  btnCancel->setText(s.actCancel);
}

void TFormListFileEdit::SetStyleColors(const QString& /*styleName*/) {
  // The grid and the buttons follow the application's palette and style.
}

// The qualified name is needed: inside a member, unqualified lookup finds this member LoadGridData
// and not the free function. The whole grid is replaced.
void TFormListFileEdit::LoadGridData(const QList<TListFileRec>& arr, const QString& currentValue) {
  TDirListRows rows;
  sonarvo::LoadGridData(rows, arr, currentValue);
  ng->SetRows(rows);
}

void TFormListFileEdit::SaveGridData(QList<TListFileRec>& arr) const { sonarvo::SaveGridData(ng->Rows(), arr); }

// Works on a copy, so when the free function refuses the directory the grid is left untouched and
// nothing scrolls.
bool TFormListFileEdit::AddDirectoryToList(const QString& dir) {
  TDirListRows rows = ng->Rows();
  if (!sonarvo::AddDirectoryToList(rows, dir)) return false;
  ng->SetRows(rows);
  ng->scrollToBottom();
  return true;
}

void TFormListFileEdit::AddDroppedFolders(const QStringList& paths) {
  TDirListRows rows = ng->Rows();
  bool bAdded = false;
  // The call comes before || so it runs for every path, even after an earlier one was added.
  for (const QString& p : paths) bAdded = AddDroppedDirectory(rows, p) || bAdded;
  // The grid is rewritten only if at least one path was added.
  if (!bAdded) return;
  ng->SetRows(rows);
  ng->scrollToBottom();
}

// AddNewRow returns the new row's index. After SetRows rebuilds the grid, that row's directory
// cell is made current and opened for editing.
void TFormListFileEdit::actAddNewRowExecute() {
  TDirListRows rows = ng->Rows();
  const int row = AddNewRow(rows);
  ng->SetRows(rows);
  ng->scrollToBottom();
  ng->setCurrentCell(row, TDirListTable::colItemValue);
  ng->editItem(ng->item(row, TDirListTable::colItemValue));
}

void TFormListFileEdit::actAddNewFolderExecute() {
  const QString dir = FDialogs.GetExistingDirectory(this, FFolderDialogDir);
  // An empty result ends the command; otherwise the chosen folder becomes the next dialog's start.
  if (dir.isEmpty()) return;
  FFolderDialogDir = dir;
  AddDirectoryToList(dir);
}

void TFormListFileEdit::actRemoveSelectedExecute() {
  QList<int> rows;
  for (const QModelIndex& i : ng->selectionModel()->selectedRows()) rows << i.row();
  // Rows are removed from the highest index down, so each removal leaves the indexes still to
  // remove unchanged: with rows 1 and 3 selected, 3 goes first, then 1.
  std::sort(rows.begin(), rows.end(), std::greater<>());
  for (int r : rows) ng->removeRow(r);
  UpdateSelectionActions();
}

void TFormListFileEdit::actSelectAllExecute() { ng->selectAll(); }

void TFormListFileEdit::actUnselectAllExecute() { ng->clearSelection(); }

void TFormListFileEdit::actLoadListExecute() {
  const QString file = FDialogs.GetOpenFileName(this, FListFileDir, FFilter);
  if (file.isEmpty()) return;
  QList<TListFileRec> arr;
  LoadListFile(file, arr, true);
  // A loaded list replaces the grid entirely, and no current value is handed on.
  LoadGridData(arr, QString());
}

void TFormListFileEdit::actSaveListExecute() {
  // The file extension without its first character is passed as the default suffix.
  const QString file = FDialogs.GetSaveFileName(this, FListFileDir, FFilter, DIRLIST_FILE_EXT.mid(1));
  if (file.isEmpty()) return;
  QList<TListFileRec> arr;
  SaveGridData(arr);
  // The user asked for this file: a failure is said, not swallowed.
  if (!SaveListFile(file, arr, true, QString(), true))
    FDialogs.Warning(this, APP_NAME, QStringLiteral("%1\n\nThe file could not be written.").arg(file));
}

// The add, load and save commands are not touched here; only the three selection commands depend
// on the row and selection counts.
void TFormListFileEdit::UpdateSelectionActions() {
  const TDirListSelectionActions a = GetSelectionActions(ng->rowCount(), ng->SelectedCount());
  actRemoveSelected->setEnabled(a.bRemoveSelected);
  actSelectAll->setEnabled(a.bSelectAll);
  actUnselectAll->setEnabled(a.bUnselectAll);
}

void TFormListFileEdit::dragEnterEvent(QDragEnterEvent* event) {
  // Any drag carrying URLs is accepted; which of them become rows is decided later, in
  // AddDroppedDirectory.
  if (event->mimeData()->hasUrls())
    event->acceptProposedAction();
  else
    event->ignore();
}

void TFormListFileEdit::dropEvent(QDropEvent* event) {
  QStringList paths;
  // Only local-file URLs become paths. The drop is accepted even when none remain, and an empty
  // list adds nothing.
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) paths << url.toLocalFile();
  event->acceptProposedAction();
  AddDroppedFolders(paths);
}

}  // namespace sonarvo
