#pragma once
// The output directory list editor: a modal window over a copy of the list, with rows added
// by hand, by a folder dialog or by dropping folders, removed, selected, loaded from and saved
// to ".dirlist" files; OK hands the rows back, Cancel leaves the list as it was. Created once
// at start and reused; each opening reloads its grid.
#include "components/secondary_form.h"
#include "config/app_params.h"

class QLabel;
class QPushButton;

namespace sonarvo {

class IPlatformDialogs;
class TDirListTable;

class TFormListFileEdit : public TSecondaryForm {
  Q_OBJECT
 public:
  TFormListFileEdit(QWidget* parent, IPlatformDialogs& dialogs);
  void SetLang(const TAppStrings& strings) override;
  void SetStyleColors(const QString& styleName) override;

  // Where "Add new folder..." starts (set once, when the program starts).
  void SetFolderDialogStart(const QString& dir) { FFolderDialogDir = dir; }
  // Where the load and save dialogs start.
  void SetListFileDir(const QString& dir) { FListFileDir = dir; }

  // The grid from the list; a current value that no row names yet becomes one more row.
  void LoadGridData(const QList<TListFileRec>& arr, const QString& currentValue);
  // The list from the grid, in grid order, rows without a directory left out.
  void SaveGridData(QList<TListFileRec>& arr) const;
  // Appends the directory unless a row names it already; false then.
  bool AddDirectoryToList(const QString& dir);
  // Folders dropped on the window: each existing directory is added.
  void AddDroppedFolders(const QStringList& paths);

  // The commands.
  void actAddNewRowExecute();
  void actAddNewFolderExecute();
  void actRemoveSelectedExecute();
  void actSelectAllExecute();
  void actUnselectAllExecute();
  void actLoadListExecute();
  void actSaveListExecute();

  TDirListTable* Grid() const { return ng; }
  QAction* RemoveSelectedAction() const { return actRemoveSelected; }
  QAction* SelectAllAction() const { return actSelectAll; }
  QAction* UnselectAllAction() const { return actUnselectAll; }

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  QAction* NewAction(const char* name, const char* icon, const QKeySequence& keys, void (TFormListFileEdit::*handler)());
  void UpdateSelectionActions();

  IPlatformDialogs& FDialogs;
  QString FFolderDialogDir;
  QString FListFileDir;
  QString FFilter = QStringLiteral("DIRLIST files (*.dirlist)");
  TDirListTable* ng = nullptr;
  QAction* actAddNewRow = nullptr;
  QAction* actAddNewFolder = nullptr;
  QAction* actRemoveSelected = nullptr;
  QAction* actSelectAll = nullptr;
  QAction* actUnselectAll = nullptr;
  QAction* actLoadList = nullptr;
  QAction* actSaveList = nullptr;
  QList<QPair<QPushButton*, QAction*>> FButtons;  // each command's button
  QLabel* lblDragInfo = nullptr;
  QPushButton* btnOk = nullptr;
  QPushButton* btnCancel = nullptr;
};

}  // namespace sonarvo
