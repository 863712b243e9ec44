#pragma once
// Every command of the main window as one QAction, created once from one table and shared by
// the menus, the toolbar, the grid's pop-up menu, the tray menu and the panels' buttons.
#include <QList>
#include <span>

class QAction;
class QMenu;
class QMenuBar;
class QObject;
class QWidget;

namespace sonarvo {

struct TMainActions {
  // File
  QAction* actConvert = nullptr;
  QAction* actAddFiles = nullptr;
  QAction* actAddFolder = nullptr;
  QAction* actSaveBAT = nullptr;
  QAction* actShowOptions = nullptr;
  QAction* actStayOnTop = nullptr;
  QAction* actMinimizeToTray = nullptr;
  QAction* actExit = nullptr;
  // File list
  QAction* actRemoveChecked = nullptr;
  QAction* actClearFileList = nullptr;
  QAction* actCheckAll = nullptr;
  QAction* actUncheckAll = nullptr;
  QAction* actInvertSelection = nullptr;
  QAction* actCheckSelected = nullptr;
  QAction* actUncheckSelected = nullptr;
  QAction* actLoadFileList = nullptr;
  QAction* actSaveFileList = nullptr;
  QAction* actShowHideFileInfo = nullptr;
  QAction* actExploreDirectory = nullptr;
  // Encoder
  QAction* actShowProgressWindow = nullptr;
  QAction* actLoadProfile = nullptr;
  QAction* actSaveProfile = nullptr;
  QAction* actSetDefaultEncoderSettings = nullptr;
  QAction* actPlay = nullptr;
  QAction* actShowCmdLine = nullptr;
  QAction* actShowHideFormErrors = nullptr;
  QAction* actToolsInfo = nullptr;
  // Help
  QAction* actHelp = nullptr;
  QAction* actGoToHomePage = nullptr;
  QAction* actGoToDonation = nullptr;
  QAction* actGoToFacebook = nullptr;
  QAction* actGoToTwitter = nullptr;
  QAction* actCheckUpdate = nullptr;
  QAction* actAbout = nullptr;
  // Panels, tray and keys
  QAction* actBrowseOutDir = nullptr;
  QAction* actExploreOutDir = nullptr;
  QAction* actEditOutputDirList = nullptr;
  QAction* actLoadSelectedProfile = nullptr;
  QAction* actShowHideMainWindow = nullptr;
  QAction* actEsc = nullptr;
  QAction* actShowHideSettingsPanel = nullptr;
  QAction* actPanelsExpand = nullptr;
  QAction* actPanelsCollapse = nullptr;
  QAction* actPanels_ShowOutput = nullptr;
  QAction* actPanels_ShowProfile = nullptr;
  QAction* actPanels_ShowAudio = nullptr;
  QAction* actPanels_ShowAdditional = nullptr;
  QAction* actTagCopy = nullptr;
  QAction* actTagPaste = nullptr;
  QAction* actTagClear = nullptr;
  // Column visibility, one per column, in the order of the core's column commands.
  QList<QAction*> ColumnActions;

  // Every action above, the column actions last.
  QList<QAction*> All() const;
};

// One row of the action table.
struct TMainActionDef {
  QAction* TMainActions::*Field;
  const char* Name;     // objectName, e.g. "actConvert"
  const char* Caption;  // built-in caption, until a language is applied
  const char* Hint;     // built-in hint; nullptr: none
  const char* Shortcut; // portable key text; nullptr: none
  const char* Icon;     // icon theme name; nullptr: none
  bool bCheckable;
};

std::span<const TMainActionDef> MainActionDefs();

// Creates every action, owned by owner, from the table (column actions: checkable, captions
// of the core's column commands).
void CreateMainActions(TMainActions& actions, QObject* owner);

// The menus: File, File list (with its Columns submenu), Encoder, Help.
struct TMainMenus {
  QMenu* mnuFile = nullptr;
  QMenu* mnuFileList = nullptr;
  QMenu* mnuColumns = nullptr;
  QMenu* mnuEncoder = nullptr;
  QMenu* mnuHelp = nullptr;
  QMenu* popColumns = nullptr;  // the Columns submenu of the grid's pop-up menu
};
void BuildMainMenus(QMenuBar* bar, const TMainActions& a, TMainMenus& menus);
// The grid's pop-up menu.
void BuildGridPopupMenu(QMenu* pop, const TMainActions& a, TMainMenus& menus);
// Adds the column actions to a Columns menu in the column menus' groups.
void FillColumnsMenu(QMenu* menu, const TMainActions& a);

}  // namespace sonarvo
