/*
 * Creates the main window's QActions from one table and lays them out in the menu bar and the file
 * list's popup menu. Each table row names a TMainActions field by member pointer with its object
 * name, caption, hint, shortcut, theme icon and checkable flag, so one loop fills every field.
 * Menu layouts are lists of the same member pointers, read back by AddEntries, so
 * CreateMainActions must run before BuildMainMenus, BuildGridPopupMenu or All. The column
 * visibility actions come from their own table and are placed by the groups of ColumnMenuGroups.
 */
#include "mainwindow/main_actions.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "filelist/column_actions.h"
#include "ui/gui_icons.h"

namespace sonarvo {

namespace {

using A = TMainActions;

// clang-format off
const TMainActionDef kActions[] = {
  // Field                            Name                            Caption                               Hint                       Shortcut        Icon
  {&A::actConvert,                   "actConvert",                   "Convert",                            "Convert checked files",   "Ctrl+E",       "system-run", false},
  {&A::actAddFiles,                  "actAddFiles",                  "Add files...",                       "Add files to list...",    "Ctrl+O",       "document-open", false},
  {&A::actAddFolder,                 "actAddFolder",                 "Add folder...",                      nullptr,                   "Ctrl+F",       "folder-new", false},
  {&A::actSaveBAT,                   "actSaveBAT",                   "Save shell script...",               nullptr,                   nullptr,        "document-save-as", false},
  {&A::actShowOptions,               "actShowOptions",               "Options...",                         nullptr,                   "F12",          "preferences-system", false},
  {&A::actStayOnTop,                 "actStayOnTop",                 "Stay on top",                        nullptr,                   nullptr,        "go-top", true},
  {&A::actMinimizeToTray,            "actMinimizeToTray",            "Minimize to tray",                   nullptr,                   "Ctrl+Shift+M", "go-bottom", false},
  {&A::actExit,                      "actExit",                      "Exit",                               nullptr,                   nullptr,        "application-exit", false},
  {&A::actRemoveChecked,             "actRemoveChecked",             "Remove",                             nullptr,                   nullptr,        "list-remove", false},
  {&A::actClearFileList,             "actClearFileList",             "Clear file list",                    nullptr,                   nullptr,        "edit-delete", false},
  {&A::actCheckAll,                  "actCheckAll",                  "Check all",                          nullptr,                   "Ctrl+A",       "edit-select-all", false},
  {&A::actUncheckAll,                "actUncheckAll",                "Uncheck all",                        nullptr,                   nullptr,        nullptr, false},
  {&A::actInvertSelection,           "actInvertSelection",           "Invert selection",                   nullptr,                   "Ctrl+I",       nullptr, false},
  {&A::actCheckSelected,             "actCheckSelected",             "Check selected files",               nullptr,                   nullptr,        nullptr, false},
  {&A::actUncheckSelected,           "actUncheckSelected",           "Uncheck selected files",             nullptr,                   nullptr,        nullptr, false},
  {&A::actLoadFileList,              "actLoadFileList",              "Load file list...",                  nullptr,                   "Ctrl+Shift+O", "document-open-recent", false},
  {&A::actSaveFileList,              "actSaveFileList",              "Save file list...",                  nullptr,                   "Ctrl+Shift+S", "document-save", false},
  {&A::actShowHideFileInfo,          "actShowHideFileInfo",          "Info",                               nullptr,                   "F10",          "dialog-information", false},
  {&A::actExploreDirectory,          "actExploreDirectory",          "Explore directory",                  nullptr,                   nullptr,        "system-file-manager", false},
  {&A::actShowProgressWindow,        "actShowProgressWindow",        "Show progress window",               nullptr,                   "F8",           "view-refresh", false},
  {&A::actLoadProfile,               "actLoadProfile",               "Load encoder settings...",           nullptr,                   "Ctrl+P",       "document-open", false},
  {&A::actSaveProfile,               "actSaveProfile",               "Save encoder settings...",           nullptr,                   "Ctrl+S",       "document-save", false},
  {&A::actSetDefaultEncoderSettings, "actSetDefaultEncoderSettings", "Default encoder settings",           nullptr,                   nullptr,        "document-revert", false},
  {&A::actPlay,                      "actPlay",                      "Play",                               "Play",                    "F5",           "media-playback-start", false},
  {&A::actShowCmdLine,               "actShowCmdLine",               "FFmpeg command-line parameters...",  nullptr,                   "F2",           "utilities-terminal", false},
  {&A::actShowHideFormErrors,        "actShowHideFormErrors",        "Show / hide error log",              nullptr,                   "F11",          "dialog-warning", false},
  {&A::actToolsInfo,                 "actToolsInfo",                 "Tools info",                         nullptr,                   "Ctrl+Shift+I", "applications-system", false},
  {&A::actHelp,                      "actHelp",                      "Help",                               nullptr,                   "F1",           "help-browser", false},
  {&A::actGoToHomePage,              "actGoToHomePage",              "Home page",                          nullptr,                   nullptr,        "go-home", false},
  {&A::actGoToDonation,              "actGoToDonation",              "Donation",                           "Donation...",             nullptr,        "emblem-favorite", false},
  {&A::actGoToFacebook,              "actGoToFacebook",              "Facebook",                           "Facebook",                nullptr,        "web-browser", false},
  {&A::actGoToTwitter,               "actGoToTwitter",               "Twitter",                            "Twitter",                 nullptr,        "web-browser", false},
  {&A::actCheckUpdate,               "actCheckUpdate",               "Check for updates...",               nullptr,                   "Ctrl+Shift+U", "software-update-available", false},
  {&A::actAbout,                     "actAbout",                     "About...",                           nullptr,                   "Ctrl+Shift+F1","help-about", false},
  {&A::actBrowseOutDir,              "actBrowseOutDir",              "Browse...",                          nullptr,                   nullptr,        nullptr, false},
  {&A::actExploreOutDir,             "actExploreOutDir",             "Explore...",                         nullptr,                   nullptr,        "folder-open-symbolic", false},
  {&A::actEditOutputDirList,         "actEditOutputDirList",         "Edit output directory list...",      nullptr,                   nullptr,        "view-more-symbolic", false},
  {&A::actLoadSelectedProfile,       "actLoadSelectedProfile",       "<-- Load",                           nullptr,                   nullptr,        nullptr, false},
  {&A::actShowHideMainWindow,        "actShowHideMainWindow",        "Show/hide main window",              nullptr,                   nullptr,        nullptr, false},
  {&A::actEsc,                       "actEsc",                       "",                                   nullptr,                   "Esc",          nullptr, false},
  {&A::actShowHideSettingsPanel,     "actShowHideSettingsPanel",     ">>>",                                nullptr,                   "Ctrl+Shift+P", "go-next", false},
  {&A::actPanelsExpand,              "actPanelsExpand",              "Expand all panels",                  "Expand all panels",       nullptr,        "go-down-symbolic", false},
  {&A::actPanelsCollapse,            "actPanelsCollapse",            "Collapse all panels",                "Collapse all panels",     nullptr,        "go-up-symbolic", false},
  {&A::actPanels_ShowOutput,         "actPanels_ShowOutput",         "Output",                             nullptr,                   "Ctrl+Shift+1", "folder-symbolic", false},
  {&A::actPanels_ShowProfile,        "actPanels_ShowProfile",        "Profile",                            nullptr,                   "Ctrl+Shift+2", "document-properties-symbolic", false},
  {&A::actPanels_ShowAudio,          "actPanels_ShowAudio",          "Audio",                              nullptr,                   "Ctrl+Shift+3", "audio-volume-high-symbolic", false},
  {&A::actPanels_ShowAdditional,     "actPanels_ShowAdditional",     "Additional settings",                nullptr,                   "Ctrl+Shift+4", "preferences-other-symbolic", false},
  {&A::actTagCopy,                   "actTagCopy",                   "Copy metadata",                      nullptr,                   nullptr,        "edit-copy-symbolic", false},
  {&A::actTagPaste,                  "actTagPaste",                  "Paste metadata",                     nullptr,                   nullptr,        "edit-paste-symbolic", false},
  {&A::actTagClear,                  "actTagClear",                  "Clear all metadata fields",          nullptr,                   nullptr,        "edit-clear-all-symbolic", false},
};
// clang-format on

// Menu layouts; nullptr is a separator.
const std::initializer_list<QAction* A::*> kFileMenu = {
    &A::actConvert,     nullptr, &A::actAddFiles, &A::actAddFolder, nullptr, &A::actSaveBAT, nullptr,
    &A::actShowOptions, &A::actStayOnTop, nullptr, &A::actMinimizeToTray, &A::actExit};
// The trailing separator divides these entries from the Columns submenu that BuildMainMenus
// appends after them.
const std::initializer_list<QAction* A::*> kFileListMenu = {
    &A::actRemoveChecked, &A::actClearFileList,   nullptr,           &A::actCheckAll,     &A::actUncheckAll,
    &A::actInvertSelection, &A::actCheckSelected, &A::actUncheckSelected, nullptr,          &A::actLoadFileList,
    &A::actSaveFileList,  nullptr,                &A::actShowHideFileInfo, &A::actExploreDirectory, nullptr};
// Separators around single entries make groups of one: the progress window, the default settings
// and Play each stand alone.
const std::initializer_list<QAction* A::*> kEncoderMenu = {
    &A::actShowProgressWindow, nullptr, &A::actLoadProfile, &A::actSaveProfile, nullptr,
    &A::actSetDefaultEncoderSettings, nullptr, &A::actPlay, nullptr, &A::actShowCmdLine,
    &A::actShowHideFormErrors, &A::actToolsInfo};
const std::initializer_list<QAction* A::*> kHelpMenu = {
    &A::actHelp, nullptr, &A::actGoToHomePage, &A::actGoToDonation, &A::actGoToFacebook, &A::actGoToTwitter,
    nullptr, &A::actCheckUpdate, nullptr, &A::actAbout};
// Most of these actions are also in the File and File list menus as the same QAction objects, so
// one setEnabled or setChecked shows in every menu holding them; the trailing separator precedes
// the Columns submenu BuildGridPopupMenu adds.
const std::initializer_list<QAction* A::*> kGridPopupMenu = {
    &A::actConvert,   nullptr, &A::actAddFiles, &A::actAddFolder, &A::actRemoveChecked, &A::actClearFileList,
    nullptr,          &A::actCheckAll, &A::actUncheckAll, &A::actInvertSelection, &A::actCheckSelected,
    &A::actUncheckSelected, nullptr, &A::actLoadFileList, &A::actSaveFileList, nullptr, &A::actShowHideFileInfo,
    nullptr,          &A::actExploreDirectory, nullptr};

// Walks one layout in order: a null member pointer adds a separator, any other is read through
// a.*e, so the field must already hold the action CreateMainActions made.
void AddEntries(QMenu* menu, const TMainActions& a, std::initializer_list<QAction* A::*> entries) {
  for (QAction* A::*e : entries) {
    if (e)
      menu->addAction(a.*e);
    else
      menu->addSeparator();
  }
}

}  // namespace

// The table's 50 rows come first, at indices 0 to 49, in table order, followed by every column
// action; each entry is whatever pointer CreateMainActions stored in the field.
QList<QAction*> TMainActions::All() const {
  QList<QAction*> all;
  for (const TMainActionDef& d : MainActionDefs()) all << this->*d.Field;
  all << ColumnActions;
  return all;
}

// The span views the static table, so it stays valid for the whole run and always lists the same
// 50 rows in the same order.
std::span<const TMainActionDef> MainActionDefs() { return kActions; }

// Each action gets owner as its Qt parent, which deletes it when owner is deleted; the fields hold
// plain pointers.
void CreateMainActions(TMainActions& actions, QObject* owner) {
  for (const TMainActionDef& d : kActions) {
    // Captions are UTF-8 and names Latin-1; the object name is the row's Name, which lets
    // findChild locate the action.
    auto* act = new QAction(QString::fromUtf8(d.Caption), owner);
    act->setObjectName(QLatin1String(d.Name));
    // A null hint leaves Qt's default tooltip, which is the caption; a null shortcut or icon
    // leaves none, e.g. actEsc has an empty caption and only its Esc shortcut.
    if (d.Hint) act->setToolTip(QString::fromUtf8(d.Hint));
    // The text is parsed as a QKeySequence string such as "Ctrl+Shift+M"; text it cannot read
    // gives an empty sequence.
    if (d.Shortcut) act->setShortcut(QKeySequence(QLatin1String(d.Shortcut)));
    if (d.Icon) act->setIcon(ThemeIcon(QLatin1String(d.Icon)));
    // Only actStayOnTop has bCheckable set, so it alone toggles.
    act->setCheckable(d.bCheckable);
    // Shows the icon in menus even where the application attribute would hide menu icons.
    act->setIconVisibleInMenu(true);
    actions.*d.Field = act;
  }
  // Clearing first keeps a second call from appending another set of column actions to the list.
  actions.ColumnActions.clear();
  for (const TColumnVisibleAction& c : ColumnVisibleActions()) {
    auto* act = new QAction(QString::fromUtf8(c.Caption), owner);
    act->setObjectName(QLatin1String(c.Name));
    act->setCheckable(true);
    // The column's enum value is stored as an int; FillColumnsMenu compares against it to place
    // each action.
    act->setData(static_cast<int>(c.Column));
    actions.ColumnActions << act;
  }
}

// Places column actions by group, not in the order of ColumnActions: for each column of each
// group, every action whose data equals it is added, so groups of two and one columns give two
// entries, a separator, then one. A column in no group gets no entry; both Columns menus receive
// the same actions, so their checked state is shared.
void FillColumnsMenu(QMenu* menu, const TMainActions& a) {
  const QList<QList<TFileListColumn>>& groups = ColumnMenuGroups();
  for (int g = 0; g < groups.size(); ++g) {
    // The separator goes only between groups, never before the first or after the last.
    if (g > 0) menu->addSeparator();
    for (TFileListColumn col : groups[g])
      for (QAction* act : a.ColumnActions)
        if (act->data().toInt() == col) menu->addAction(act);
  }
}

void BuildMainMenus(QMenuBar* bar, const TMainActions& a, TMainMenus& menus) {
  // The & marks each title's access key, e.g. Alt+F for File.
  menus.mnuFile = bar->addMenu(QStringLiteral("&File"));
  AddEntries(menus.mnuFile, a, kFileMenu);
  menus.mnuFileList = bar->addMenu(QStringLiteral("File &list"));
  AddEntries(menus.mnuFileList, a, kFileListMenu);
  // Columns is appended after the File list entries, below their trailing separator; its menu
  // action is given an object name, which a submenu's action otherwise lacks.
  menus.mnuColumns = menus.mnuFileList->addMenu(QStringLiteral("Columns"));
  menus.mnuColumns->menuAction()->setObjectName(QStringLiteral("mnuColumns"));
  FillColumnsMenu(menus.mnuColumns, a);
  menus.mnuEncoder = bar->addMenu(QStringLiteral("&Encoder"));
  AddEntries(menus.mnuEncoder, a, kEncoderMenu);
  menus.mnuHelp = bar->addMenu(QStringLiteral("&Help"));
  AddEntries(menus.mnuHelp, a, kHelpMenu);
  // Lets each menu show its actions' tooltips on hover; BuildGridPopupMenu does not set this on
  // its menu.
  for (QMenu* m : {menus.mnuFile, menus.mnuFileList, menus.mnuColumns, menus.mnuEncoder, menus.mnuHelp})
    m->setToolTipsVisible(true);
}

// pop must already exist; it receives the kGridPopupMenu entries and then a Columns submenu of its
// own, kept in menus.popColumns and holding the same column actions as mnuColumns.
void BuildGridPopupMenu(QMenu* pop, const TMainActions& a, TMainMenus& menus) {
  AddEntries(pop, a, kGridPopupMenu);
  menus.popColumns = pop->addMenu(QStringLiteral("Columns"));
  FillColumnsMenu(menus.popColumns, a);
}

}  // namespace sonarvo
