#pragma once
// The options window: language, visual style, the file list's look, how added files are
// analysed, chapter splitting, how many files convert at once and shortcuts to the program on the desktop and in the menu.
// Every change acts at once on the open windows and on AppParams; there is no OK or Cancel.
// Created once at start and shown and hidden, never re-created.
#include <QKeySequence>
#include <functional>

#include "components/secondary_form.h"
#include "config/settings_records.h"

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace sonarvo {

class TFileListView;
class THeaderPanel;
class TVisualStyles;

class TFormOptions : public TSecondaryForm {
  Q_OBJECT
 public:
  // What the window changes besides AppParams.
  struct TTargets {
    TFileListView* Grid = nullptr;      // the main window's file list
    TVisualStyles* Styles = nullptr;    // the style catalogue (none: the style list stays as designed)
    std::function<void(const QString& fileName)> ChangeLanguage;  // the language change of every window
    std::function<void(const QString& styleName)> ChangeStyle;    // the style switch of every window
    std::function<void()> ListLookChanged;                         // the grid's look was changed here
  };
  // Where the shortcuts go (the desktop folder and the user's applications folder) and what
  // they start.
  struct TShortcutPlaces {
    QString DesktopDir;
    QString MenuDir;
    QString Exe;
    QString WorkDir;
  };

  explicit TFormOptions(QWidget* parent);
  // Connects the window to the program and fills the language and style lists (once).
  void SetTargets(const TTargets& targets);
  void SetShortcutPlaces(const TShortcutPlaces& places);
  void SetLang(const TAppStrings& strings) override;
  void SetStyleColors(const QString& styleName) override;
  // The key of the main window's Options command also closes the window.
  void SetCloseShortcut(const QKeySequence& keys);

  // Fills the controls from the grid and AppParams (at every activation).
  void InitControls();

  // The controls, for tests and for the main window's layout checks.
  QComboBox* LanguageList() const { return cbLanguage; }
  QComboBox* StyleList() const { return cbVisualStyles; }
  QFontComboBox* FontList() const { return cbFileListFont; }
  QSpinBox* FontSizeBox() const { return edFileListFontSize; }
  QSpinBox* RowHeightBox() const { return edFileListRowHeight; }
  QCheckBox* GridLinesBox() const { return chFileListGridLines; }
  QCheckBox* FooterBox() const { return chFileListFooter; }
  QCheckBox* RowIndicatorBox() const { return chFileListRowIndicator; }
  QCheckBox* RowMovingBox() const { return chFileListAllowRowMoving; }
  QCheckBox* ColumnMovingBox() const { return chFileListAllowColumnMoving; }
  QCheckBox* IconClickBox() const { return chFileListIconClickOpen; }
  QComboBox* FileAnalysisList() const { return cbFileListFileAnalysis; }
  QCheckBox* SplitChaptersBox() const { return chSplitChapters; }
  QCheckBox* NotifyRunEndBox() const { return chNotifyRunEnd; }
  QCheckBox* SplitLongFilesBox() const { return chSplitLongFiles; }
  QComboBox* ParallelJobsList() const { return cbParallelJobs; }
  QCheckBox* DesktopShortcutBox() const { return chShortcutDesktop; }
  QCheckBox* MenuShortcutBox() const { return chShortcutStartMenu; }
  THeaderPanel* FileListPanel() const { return pnFileList; }

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void BuildLayout();
  void ConnectChangeHandlers();
  void InitCbLanguage();
  void InitCbVisualStyles();
  void SelectActiveLanguage();
  void InitShortcutBoxes();
  void ApplyListLook(const std::function<void(TListViewOptions&)>& change);
  void cbLanguageChange();
  void cbVisualStylesChange();
  void chShortcutDesktopClick(bool bChecked);
  void chShortcutStartMenuClick(bool bChecked);

  TTargets FTargets;
  TShortcutPlaces FPlaces;
  bool FUpdating = false;  // the window fills its own controls: change handlers do nothing

  QGroupBox* gbLanguage = nullptr;
  QComboBox* cbLanguage = nullptr;
  QLabel* lblVisualStyle = nullptr;
  QComboBox* cbVisualStyles = nullptr;
  THeaderPanel* pnFileList = nullptr;
  QLabel* lblFileListFontName = nullptr;
  QFontComboBox* cbFileListFont = nullptr;
  QLabel* lblFileListFontSize = nullptr;
  QSpinBox* edFileListFontSize = nullptr;
  QLabel* lblFileListRowHeight = nullptr;
  QSpinBox* edFileListRowHeight = nullptr;
  QCheckBox* chFileListGridLines = nullptr;
  QCheckBox* chFileListFooter = nullptr;
  QCheckBox* chFileListRowIndicator = nullptr;
  QCheckBox* chFileListAllowRowMoving = nullptr;
  QCheckBox* chFileListAllowColumnMoving = nullptr;
  QCheckBox* chFileListIconClickOpen = nullptr;
  QLabel* lblFileAnalysis = nullptr;
  QComboBox* cbFileListFileAnalysis = nullptr;
  QCheckBox* chSplitChapters = nullptr;
  QCheckBox* chNotifyRunEnd = nullptr;  // a notification when a run ends unseen
  QCheckBox* chSplitLongFiles = nullptr;  // idle job slots take part of a long file
  QLabel* lblParallelJobs = nullptr;
  QComboBox* cbParallelJobs = nullptr;  // Auto, then 1 to 16 jobs
  QGroupBox* gbShortcuts = nullptr;
  QCheckBox* chShortcutDesktop = nullptr;
  QCheckBox* chShortcutStartMenu = nullptr;
  QPushButton* btnOK = nullptr;
  QAction* actClose = nullptr;
};

}  // namespace sonarvo
