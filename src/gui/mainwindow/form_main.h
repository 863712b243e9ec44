#pragma once
// The main window: the file list on the left, the column of folding settings panels on the
// right, the menus and the toolbar. Its creation sets up the whole program (paths, language,
// settings, profiles, style, command line); its close saves the settings and ends it.
// The parts live in files of their own: layout (main_layout*.cpp), the action table
// (main_actions.cpp) and its handlers (main_action_handlers.cpp), control state
// (main_controls.cpp), settings and records (main_settings.cpp, main_binding.cpp),
// language (main_lang.cpp), styles (main_styles.cpp), profiles (main_profiles.cpp), the tray
// (main_tray.cpp), the conversion run (main_convert.cpp), the file list's commands and adding
// files (main_filelist.cpp, main_adding.cpp) and the remaining commands (main_commands.cpp).
#include <QMainWindow>
#include <memory>

#include "config/encoder_controls.h"
#include "config/profiles.h"
#include "config/settings_records.h"
#include "conversion/conversion_run.h"
#include "conversion/error_log.h"
#include "conversion/preview.h"
#include "desktop/desktop_integration.h"
#include "filelist/file_adder.h"
#include "filelist/file_icons.h"
#include "filelist/file_list_model.h"
#include "mainwindow/main_actions.h"
#include "mainwindow/main_widgets.h"
#include "mainwindow/secondary_forms.h"
#include "mainwindow/startup_options.h"

class QDragEnterEvent;
class QDropEvent;
class QMenu;
class QScrollArea;
class QSplitter;
class QSystemTrayIcon;
class QToolBar;

namespace sonarvo {

class IPlatformDialogs;
class TRunJournalKeeper;
class TActionButton;
class TFileListView;
class TFlipPanel;
class TGuiRunView;
class TVisualStyles;
struct TExploreDirectoryTarget;

class TFormMain : public QMainWindow {
  Q_OBJECT
 public:
  explicit TFormMain(const TStartupOptions& options);
  ~TFormMain() override;

  // The other windows, once they exist (they are created after the main window).
  void SetSecondaryForms(const TSecondaryForms* forms);

  // Shows the window as the settings left it (maximized or at its bounds).
  void ShowAtStart();
  // At start: a run that did not end left its journal; offers to put its list back.
  void OfferRunRestore();
  TRunJournalKeeper* RunJournal() const { return FRunJournal; }
  // Closes as File > Exit does; a request from a signal (logout, kill) asks nothing and
  // aborts a running conversion first.
  void RequestClose(bool bFromSignal = false);
  // The window has been closed for good (its settings are saved unless an automatic close).
  bool IsClosed() const { return FClosed; }

  // Language and style.
  void SetLang();
  void SetStyleColors(const QString& styleName);
  TVisualStyles* Styles() const { return FStyles.get(); }

  // Control state.
  void InitControls();
  void DisableAll();
  void EnableAll();

  // State and parts, for the other windows and for tests.
  bool IsConverting() const { return FRun && FRun->bConverting; }
  TConversionRun& Run() { return *FRun; }
  TErrorLog& ErrorLog() { return FErrorLog; }
  const TMainActions& Actions() const { return FActions; }
  TFileListModel& FileList() { return FFileList; }
  TFileAdder& FileAdder() { return *FAdder; }
  TFileListView* Grid() const { return ng; }
  TFlipPanel* Panel(int i) const;  // 0 Output, 1 Profile, 2 Audio, 3 Additional, 4 Metadata
  const TOutputPanelWidgets& OutputWidgets() const { return FOut; }
  const TProfilePanelWidgets& ProfileWidgets() const { return FProf; }
  const TAudioPanelWidgets& AudioWidgets() const { return FAudio; }
  const TAdditionalPanelWidgets& AdditionalWidgets() const { return FAdd; }
  const TMetadataPanelWidgets& MetadataWidgets() const { return FTag; }
  QToolBar* MainToolBar() const { return tbMain; }
  QMenu* GridPopupMenu() const { return popGrid; }
  QMenu* HeaderPopupMenu() const { return popHeader; }
  const TMainMenus& Menus() const { return FMenus; }
  // Files are being added (a dialog's files, a folder, a list, a drop): the list's commands wait.
  bool IsAdding() const { return FAdding; }
  bool IsStayOnTop() const { return bStayOnTop; }
  bool IsSettingsPanelHidden() const { return bSettingsPanelHidden; }
  bool IsDarkIconsActive() const { return FDarkIcons; }
  IPlatformDialogs& Dialogs() const { return *FDialogs; }

  // The controls as plain records, and back.
  TEncoderControls EncoderControls() const;
  void SetEncoderControls(const TEncoderControls& ec);
  TOutputControls OutputControls() const;
  void SetOutputControls(const TOutputControls& oc);
  TMetadataControls MetadataControls() const;
  void SetMetadataControls(const TMetadataControls& mc);

  // The Convert command (also run for "-AUTOCONVERT" before the event loop starts). A preview
  // that plays is stopped first; the run starts once its call has returned.
  void actConvertExecute();
  TPreviewPlayer& Preview() { return FPreview; }
  // Loads a profile file into the encoder controls.
  void LoadProfileFile(const QString& fileName);

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Files, folders and .lst lists dropped anywhere on the window.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // Start-up steps.
  void FormCreate(const TStartupOptions& options);
  void BuildLayout();
  void BuildSettingsColumn();
  void BuildToolbar();
  void ConnectActionHandlers();
  void ConnectChangeHandlers();
  void PrepareControls();
  void ParseRunParams(const QStringList& args);
  // -FORMAT=, -BITRATE=, -QUALITY= over the profile; a bad value is said and nothing converts.
  void ApplyEncoderSwitches();

  // Commands of this window (connected in main_action_handlers.cpp).
  void actExitExecute();
  void actEscExecute();
  void actMinimizeToTrayExecute();
  void actShowHideMainWindowExecute();
  void actShowHideSettingsPanelExecute();
  void actPanelsExpandExecute();
  void actPanelsCollapseExecute();
  void ShowOnlyPanel(int panel);  // actPanels_Show*: 0 Output .. 3 Additional
  void actLoadProfileExecute();
  void actSaveProfileExecute();
  void actLoadSelectedProfileExecute();
  void actSetDefaultEncoderSettingsExecute();
  void GetProfiles();
  bool SaveProfileFile(const QString& fileName) const;

  // The file list and adding files (main_filelist.cpp, main_adding.cpp).
  void ConnectFileListHandlers();
  void CreateFileIcons();
  void actAddFilesExecute();
  void actAddFolderExecute();
  void actLoadFileListExecute();
  void actSaveFileListExecute();
  void actRemoveCheckedExecute();
  void actClearFileListExecute();
  void DropFiles(const QStringList& names);
  void ngCellClick(int row);
  void InitColVisibleActions();
  void UpdateInitialFolders(const QString& dir);
  void SyncAdderOptions();
  bool BeginAdding();
  void EndAdding();
  void ShowNotAddedSummary(const QStringList& messages);

  // The commands of no other part: stay on top, the explore and browse commands, the web
  // pages, the metadata panel's clipboard (main_commands.cpp).
  void ConnectWindowCommands();
  void actStayOnTopExecute();
  void actExploreDirectoryExecute();
  void actExploreOutDirExecute();
  void actBrowseOutDirExecute();
  void actTagCopyExecute();
  void actTagPasteExecute();
  void actTagClearExecute();

  // The secondary windows' commands (main_aux_windows.cpp).
  void ConnectAuxWindowCommands();
  void actShowOptionsExecute();
  void actShowHideFileInfoExecute();
  void FileInfoFollowRow(int row);
  void actToolsInfoExecute();
  void actCheckUpdateExecute();
  void actAboutExecute();
  void actEditOutputDirListExecute();
  void LoadOutDirComboList();

  // Settings file.
  TSettingsRecords CollectSettingsRecords() const;
  void ApplySettingsRecords(const TSettingsRecords& s, bool bFromFile);
  void LoadSettingsFromIni();
  void SaveSettingsOnClose();

  // Control state helpers.
  void UpdateOutputPanelRightCaption();
  void UpdateAudioPanelRightCaption();
  // cbPresets' label names what its list holds: LAME preset, quality, compression level.
  void UpdateQualityLabel();
  // The format the Audio panel's lists belong to (SetEncoderControls): the format list already
  // shows the next one when its change handler runs.
  int FListsFormat = 0;
  void UpdateMetadataPanelCaption();
  void UpdateVolumeLabel();
  void UpdateCbAudioTrackNo(int row);
  void UpdateSettingsStrip();
  void SetSettingsColumnWidth(int width);
  void FoldSettingsColumn(bool bFold);
  int RequiredSettingsColumnWidth() const;

  // Styles and icons.
  void ApplyIconList(bool bDark);
  void CloseAllSecondaryForms();
  void CreateTrayIcon();

  // The conversion's commands and windows (main_convert.cpp).
  void StartConversion();
  // Attaches the progress and error log windows to the run (detaching them from the old ones).
  void ConnectConversionWindows(const TSecondaryForms* forms);
  void ApplyConversionTexts();
  void actSaveBATExecute();
  void actPlayExecute();
  // gridRow: the row the grid moved to (-1 none); -2 for the command itself (toggles).
  void actShowCmdLineExecute(int gridRow);
  void actShowProgressWindowExecute();
  void actShowHideFormErrorsExecute();
  // The desktop's notification, launcher progress and sleep inhibitor during a run.
  void ConnectDesktopIntegration();
  void DesktopRunStarted();
  void DesktopRunProgress(const TRunProgress& progress);
  void DesktopJobFinished(const TJobReport& report);
  void DesktopRunEnded(const TRunSummary* summary);
  void OpenRunOutputFolder(const QString& outputFile);
  // A folder opened or a file shown in the file manager, or the warning for one that is gone.
  void ShowExploreTarget(const TExploreDirectoryTarget& t);

  IPlatformDialogs* FDialogs = nullptr;
  const TSecondaryForms* FForms = nullptr;

  // Process-wide state owned by the window.
  bool bStayOnTop = false;
  bool bSettingsPanelHidden = false;
  bool bMetadataCopied = false;
  bool FUpdating = false;       // the window fills its own controls: change handlers do nothing
  bool FAllDisabled = false;    // between DisableAll and EnableAll
  bool FClosed = false;
  bool FCloseAfterRun = false;  // a close came during a run: close once it has ended
  bool FCloseQuestionOpen = false;  // "abort and close?" is being asked
  bool FEscExit = false;
  bool FDarkIcons = false;
  bool FAdding = false;        // an add command runs: the list's commands wait
  int FRowsBeforeAdding = 0;
  QStringList FNotAdded;       // why files of the current add were left out, shown once at its end
  QStringList FAddNotes;       // files of the current add listed otherwise than asked, shown after
  TTagRec FTagClipboard;       // the Metadata panel's copied fields
  QString FLastDir;
  QSize FScreen;

  std::unique_ptr<TVisualStyles> FStyles;
  TFileListModel FFileList;
  std::unique_ptr<TFileAdder> FAdder;
  std::unique_ptr<TFileIcons> FFileIcons;
  TErrorLog FErrorLog;
  std::unique_ptr<TGuiRunView> FRunView;
  // The records a run reads: filled from the controls when it starts.
  TEncoderControls FRunEncoder;
  TOutputControls FRunOutput;
  TMetadataControls FRunMetadata;
  std::unique_ptr<TConversionRun> FRun;
  std::unique_ptr<TDesktopIntegration> FDesktop;
  TRunJournalKeeper* FRunJournal = nullptr;  // owned (child object)
  TRunEndReport FRunEnd;  // the current run's tally for its notification
  TPreviewPlayer FPreview;

  TMainActions FActions;
  QHash<QAction*, QIcon> FLightIcons;
  QHash<QAction*, QIcon> FDarkIconList;
  QHash<QAction*, QIcon> FPanelIcons;  // symbolic icons of the panels' buttons, tinted per style
  TMainMenus FMenus;
  QMenu* popGrid = nullptr;
  QMenu* popHeader = nullptr;  // the column menu of the list's header
  QToolBar* tbMain = nullptr;
  struct TToolbarButtons {
    TActionButton *btnAdd, *btnAddFolder, *btnRemove, *btnConvert, *btnFileInfo, *btnOptions, *btnHomePage,
        *btnFacebook, *btnStayOnTop;
  } FToolbar{};
  QSystemTrayIcon* FTrayIcon = nullptr;
  QMenu* FTrayMenu = nullptr;

  // Regions.
  QWidget* pnMain = nullptr;
  TFileListView* ng = nullptr;
  QSplitter* spMain = nullptr;
  QWidget* pnNav = nullptr;
  QWidget* tbNav = nullptr;
  QScrollArea* sboxNav = nullptr;
  TFlipPanel* fpOutput = nullptr;
  TFlipPanel* fpProfile = nullptr;
  TFlipPanel* fpAudio = nullptr;
  TFlipPanel* fpAdditional = nullptr;
  TFlipPanel* fpTag = nullptr;
  // The settings strip: "<<" first, the panel buttons, Expand, Collapse, ">>>" last.
  TActionButton* btnNavShow = nullptr;
  QList<QWidget*> FStripShownOnly;
  TActionButton* btnNavHide = nullptr;
  int FSettingsColumnWidth = 0;  // the column's width before it was folded away; 0: not yet

  TOutputPanelWidgets FOut;
  TProfilePanelWidgets FProf;
  TAudioPanelWidgets FAudio;
  TAdditionalPanelWidgets FAdd;
  TMetadataPanelWidgets FTag;
};

}  // namespace sonarvo
