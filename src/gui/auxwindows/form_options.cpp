/*
 * Builds the options window's controls, fills them from the file list grid, AppParams, the
 * language catalogue, the style catalogue and the shortcut files, and writes each user change
 * straight back. SetTargets must run first: it stores the grid and the callbacks and fills the
 * language and style lists before InitControls selects entries in them. InitControls runs again on
 * every show and every activation, with FUpdating set so that the handlers connected in
 * ConnectChangeHandlers ignore these updates. Grid look changes go through ApplyListLook. The
 * other handlers write single AppParams fields or call the language and style callbacks.
 */
#include "auxwindows/form_options.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QFontComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "components/header_panel.h"
#include "components/labels.h"
#include "config/app_params.h"
#include "filelist/file_list_view.h"
#include "platform/desktop_entry.h"
#include "platform/processors.h"
#include "ui/app_strings.h"
#include "ui/lang_list.h"
#include "ui/qt_colors.h"
#include "ui/style_color_sets.h"
#include "ui/style_manager.h"
#include "ui/style_names.h"
#include "ui/visual_styles.h"
#include "ui/desktop_shortcuts.h"

namespace sonarvo {

namespace {

// Entries of the analysis list, in list order.
constexpr TFileAnalysis kAnalysisByIndex[] = {faFull, faQuick, faNone};

// Maps an analysis value to its list position by a linear search of the three entries. For
// example, faQuick gives 1. A value not in the table gives 0, so the list then shows the first
// entry.
int AnalysisIndex(TFileAnalysis fa) {
  for (int i = 0; i < 3; ++i)
    if (kAnalysisByIndex[i] == fa) return i;
  return 0;
}

// Creates a check box with the given object name and no text. SetLang sets the text of every box
// made here, so each caption follows the chosen language.
QCheckBox* NewCheckBox(const char* name, QWidget* parent) {
  auto* ch = new QCheckBox(parent);
  ch->setObjectName(QLatin1String(name));
  return ch;
}

}  // namespace

// The widgets are built before they are connected. The controls stay without program data and
// captions until SetTargets, SetShortcutPlaces and SetLang are called.
TFormOptions::TFormOptions(QWidget* parent) : TSecondaryForm(parent) {
  setObjectName(QStringLiteral("FormOptions"));
  BuildLayout();
  ConnectChangeHandlers();
}

// Creates every control without captions, because SetLang supplies them. The vertical layout
// holds, in order, the language group, the general grid, the file list panel, the shortcut group
// and the button bar.
void TFormOptions::BuildLayout() {
  gbLanguage = new QGroupBox(this);
  cbLanguage = new QComboBox(gbLanguage);
  cbLanguage->setObjectName(QStringLiteral("cbLanguage"));
  cbLanguage->addItem(QStringLiteral("English"));  // as designed, until the catalogue fills the list
  auto* langLayout = new QVBoxLayout(gbLanguage);
  langLayout->addWidget(cbLanguage);

  // A single placeholder entry, which InitCbVisualStyles replaces when a style catalogue is given.
  cbVisualStyles = new QComboBox(this);
  cbVisualStyles->setObjectName(QStringLiteral("cbVisualStyles"));
  cbVisualStyles->addItem(QStringLiteral("Windows"));
  lblVisualStyle = MakeLabel(QString(), cbVisualStyles, this);

  pnFileList = new THeaderPanel(this);
  pnFileList->setObjectName(QStringLiteral("pnFileList"));
  QWidget* body = pnFileList->Body();
  cbFileListFont = new QFontComboBox(body);
  cbFileListFont->setObjectName(QStringLiteral("cbFileListFont"));
  edFileListFontSize = new QSpinBox(body);
  edFileListFontSize->setObjectName(QStringLiteral("edFileListFontSize"));
  // These ranges bound what the handlers can write to the grid's FontSize and RowHeight. A stored
  // value outside a range is shown clamped to it.
  edFileListFontSize->setRange(kListFontSizeMin, kListFontSizeMax);
  edFileListRowHeight = new QSpinBox(body);
  edFileListRowHeight->setObjectName(QStringLiteral("edFileListRowHeight"));
  edFileListRowHeight->setRange(kRowHeightMin, kRowHeightMax);
  lblFileListFontName = MakeLabel(QString(), cbFileListFont, body);
  lblFileListFontSize = MakeLabel(QString(), edFileListFontSize, body);
  lblFileListRowHeight = MakeLabel(QString(), edFileListRowHeight, body);
  chFileListGridLines = NewCheckBox("chFileListGridLines", body);
  chFileListFooter = NewCheckBox("chFileListFooter", body);
  chFileListRowIndicator = NewCheckBox("chFileListRowIndicator", body);
  chFileListAllowRowMoving = NewCheckBox("chFileListAllowRowMoving", body);
  chFileListAllowColumnMoving = NewCheckBox("chFileListAllowColumnMoving", body);
  chFileListIconClickOpen = NewCheckBox("chFileListIconClickOpen", body);
  // A four-column grid in which labels and editors alternate. Columns 1 and 3 take the spare
  // width, and the check boxes span two columns so that two of them sit side by side.
  auto* listLayout = new QGridLayout(body);
  listLayout->setContentsMargins(10, 8, 10, 10);
  listLayout->addWidget(lblFileListFontName, 0, 0);
  listLayout->addWidget(cbFileListFont, 0, 1, 1, 3);
  listLayout->addWidget(lblFileListFontSize, 1, 0);
  listLayout->addWidget(edFileListFontSize, 1, 1);
  listLayout->addWidget(lblFileListRowHeight, 1, 2, Qt::AlignRight);
  listLayout->addWidget(edFileListRowHeight, 1, 3);
  listLayout->addWidget(chFileListGridLines, 2, 0, 1, 2);
  listLayout->addWidget(chFileListFooter, 2, 2, 1, 2);
  listLayout->addWidget(chFileListRowIndicator, 3, 0, 1, 2);
  listLayout->addWidget(chFileListAllowRowMoving, 3, 2, 1, 2);
  listLayout->addWidget(chFileListAllowColumnMoving, 4, 0, 1, 2);
  listLayout->addWidget(chFileListIconClickOpen, 5, 0, 1, 4);
  listLayout->setColumnStretch(1, 1);
  listLayout->setColumnStretch(3, 1);

  cbFileListFileAnalysis = new QComboBox(this);
  cbFileListFileAnalysis->setObjectName(QStringLiteral("cbFileListFileAnalysis"));
  // This order must match kAnalysisByIndex, because AnalysisIndex and the change handler translate
  // by position alone.
  cbFileListFileAnalysis->addItems({QStringLiteral("Full"), QStringLiteral("Quick"), QStringLiteral("None")});
  lblFileAnalysis = MakeLabel(QString(), cbFileListFileAnalysis, this);
  chSplitChapters = NewCheckBox("chSplitChapters", this);
  cbParallelJobs = new QComboBox(this);
  cbParallelJobs->setObjectName(QStringLiteral("cbParallelJobs"));
  cbParallelJobs->addItem(QStringLiteral("Auto"));  // the entry index is the ParallelJobs value
  // Entry n stands for n jobs, so the list holds kMaxParallelJobs + 1 entries and the current
  // index is itself the stored value.
  for (int n = 1; n <= kMaxParallelJobs; ++n) cbParallelJobs->addItem(QString::number(n));
  lblParallelJobs = MakeLabel(QString(), cbParallelJobs, this);
  chNotifyRunEnd = NewCheckBox("chNotifyRunEnd", this);
  chSplitLongFiles = NewCheckBox("chSplitLongFiles", this);

  gbShortcuts = new QGroupBox(this);
  chShortcutDesktop = NewCheckBox("chShortcutDesktop", gbShortcuts);
  chShortcutStartMenu = NewCheckBox("chShortcutStartMenu", gbShortcuts);
  auto* shortcutLayout = new QHBoxLayout(gbShortcuts);
  shortcutLayout->addWidget(chShortcutDesktop);
  shortcutLayout->addWidget(chShortcutStartMenu);
  shortcutLayout->addStretch(1);

  btnOK = new QPushButton(this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  // Closing applies nothing, because every change has already taken effect when it was made.
  connect(btnOK, &QPushButton::clicked, this, &QDialog::close);
  // SetCloseShortcut supplies this action's key. Adding the action to the window lets the key act
  // while the window is focused.
  actClose = new QAction(this);
  connect(actClose, &QAction::triggered, this, &QDialog::close);
  addAction(actClose);

  // Rows of general settings.
  auto* general = new QGridLayout;
  general->addWidget(lblVisualStyle, 0, 0);
  general->addWidget(cbVisualStyles, 0, 1);
  general->addWidget(lblFileAnalysis, 1, 0);
  general->addWidget(cbFileListFileAnalysis, 1, 1);
  general->addWidget(chSplitChapters, 2, 0, 1, 2);
  general->addWidget(lblParallelJobs, 3, 0);
  general->addWidget(cbParallelJobs, 3, 1, Qt::AlignLeft);
  general->addWidget(chSplitLongFiles, 4, 0, 1, 2);
  general->addWidget(chNotifyRunEnd, 5, 0, 1, 2);
  general->setColumnStretch(1, 1);

  auto* bar = new QHBoxLayout;
  bar->addStretch(1);
  bar->addWidget(btnOK);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->setSpacing(10);
  layout->addWidget(gbLanguage);
  layout->addLayout(general);
  layout->addWidget(pnFileList);
  layout->addWidget(gbShortcuts);
  layout->addLayout(bar);
  // A fixed dialog border: the window is as large as its contents (in any language) and no larger.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Every handler returns early while FUpdating is set, so only the user's edits reach the grid,
// AppParams or the callbacks. The shortcut boxes listen to clicked, which setChecked does not
// emit.
void TFormOptions::ConnectChangeHandlers() {
  connect(cbLanguage, &QComboBox::currentIndexChanged, this, &TFormOptions::cbLanguageChange);
  connect(cbVisualStyles, &QComboBox::currentIndexChanged, this, &TFormOptions::cbVisualStylesChange);
  // The font, size and row height handlers each change one TListViewOptions field through
  // ApplyListLook.
  connect(cbFileListFont, &QFontComboBox::currentFontChanged, this, [this](const QFont& f) {
    ApplyListLook([&](TListViewOptions& o) { o.FontName = f.family(); });
  });
  connect(edFileListFontSize, &QSpinBox::valueChanged, this,
          [this](int v) { ApplyListLook([v](TListViewOptions& o) { o.FontSize = v; }); });
  connect(edFileListRowHeight, &QSpinBox::valueChanged, this,
          [this](int v) { ApplyListLook([v](TListViewOptions& o) { o.RowHeight = v; }); });
  // Ties a check box to one bool member of TListViewOptions through a member pointer. With
  // bInverse set, the stored value is the negation of the box's state.
  const auto box = [this](QCheckBox* ch, bool TListViewOptions::*field, bool bInverse = false) {
    connect(ch, &QCheckBox::toggled, this, [this, field, bInverse](bool b) {
      ApplyListLook([=](TListViewOptions& o) { o.*field = bInverse ? !b : b; });
    });
  };
  box(chFileListGridLines, &TListViewOptions::bGridLines);
  box(chFileListFooter, &TListViewOptions::bGridFooter);
  box(chFileListRowIndicator, &TListViewOptions::bRowIndicator);
  box(chFileListAllowRowMoving, &TListViewOptions::bAllowRowMoving);
  box(chFileListAllowColumnMoving, &TListViewOptions::bAllowColumnMoving);
  // From here on, the handlers write AppParams directly and leave the grid alone.
  connect(chFileListIconClickOpen, &QCheckBox::toggled, this, [this](bool b) {
    if (!FUpdating) AppParams.OpenFileAfterIconClick = b;
  });
  // The range check guards the table lookup. The value -1 arrives when the list has no selection.
  connect(cbFileListFileAnalysis, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (!FUpdating && i >= 0 && i < 3) AppParams.FileAnalysis = kAnalysisByIndex[i];
  });
  connect(chSplitChapters, &QCheckBox::toggled, this, [this](bool b) {
    if (!FUpdating) AppParams.SplitChapters = b;
  });
  connect(cbParallelJobs, &QComboBox::currentIndexChanged, this, [this](int i) {
    // Indexes outside 0 to kMaxParallelJobs, such as -1, are ignored. Index 0 stores 0, which is
    // Auto; index 3 stores 3 jobs.
    if (FUpdating || i < 0 || i > kMaxParallelJobs) return;
    AppParams.ParallelJobs = i;
    // The choice made here is the one the next run takes, also over a -JOBS of the command line.
    AppParams.RunParams.bJobsParam = false;
  });
  connect(chNotifyRunEnd, &QCheckBox::toggled, this, [this](bool b) {
    if (!FUpdating) AppParams.NotifyRunEnd = b;
  });
  connect(chSplitLongFiles, &QCheckBox::toggled, this, [this](bool b) {
    if (!FUpdating) AppParams.SplitLongFiles = b;
  });
  // clicked fires only on user interaction, so the refresh in InitShortcutBoxes cannot start
  // another create or remove.
  connect(chShortcutDesktop, &QCheckBox::clicked, this, &TFormOptions::chShortcutDesktopClick);
  connect(chShortcutStartMenu, &QCheckBox::clicked, this, &TFormOptions::chShortcutStartMenuClick);
}

// The order matters: both lists are filled before InitControls selects their active entries.
void TFormOptions::SetTargets(const TTargets& targets) {
  FTargets = targets;
  InitCbLanguage();
  InitCbVisualStyles();
  InitControls();
}

// Refreshes the shortcut boxes at once, since their visibility depends on which places are known.
void TFormOptions::SetShortcutPlaces(const TShortcutPlaces& places) {
  FPlaces = places;
  InitShortcutBoxes();
}

void TFormOptions::SetCloseShortcut(const QKeySequence& keys) { actClose->setShortcut(keys); }

// Renames every caption and the entries of two lists while keeping the current selections. It can
// be called again on each language change.
void TFormOptions::SetLang(const TAppStrings& strings) {
  const TOptionsModuleStrings& s = strings.Options;
  // The signals of these two lists are held while their entries are renamed, so the renaming runs
  // no change handler.
  const QSignalBlocker block(cbFileListFileAnalysis);
  const QSignalBlocker blockJobs(cbParallelJobs);
  setWindowTitle(s.Caption);
  gbLanguage->setTitle(s.gbLanguage);
  cbLanguage->setAccessibleName(AccessibleCaption(s.gbLanguage));
  SetLabelCaption(lblVisualStyle, s.lblVisualStyle);
  pnFileList->SetCaption(s.pnFileList);
  SetLabelCaption(lblFileListFontName, s.lblFileListFontName);
  SetLabelCaption(lblFileListFontSize, s.lblFileListFontSize);
  SetLabelCaption(lblFileListRowHeight, s.lblFileListRowHeight);
  chFileListGridLines->setText(s.chFileListGridLines);
  chFileListFooter->setText(s.chFileListFooter);
  chFileListRowIndicator->setText(s.chFileListRowIndicator);
  chFileListAllowRowMoving->setText(s.chFileListAllowRowMoving);
  chFileListAllowColumnMoving->setText(s.chFileListAllowColumnMoving);
  chFileListIconClickOpen->setText(s.chFileListIconClickOpen);
  SetLabelCaption(lblFileAnalysis, s.lblFileAnalysis);
  // The entries are replaced; the selection stays.
  cbFileListFileAnalysis->setItemText(0, s.FileAnalysis_Full);
  cbFileListFileAnalysis->setItemText(1, s.FileAnalysis_Quick);
  cbFileListFileAnalysis->setItemText(2, s.FileAnalysis_None);
  chSplitChapters->setText(s.chSplitChapters);
  SetLabelCaption(lblParallelJobs, s.lblParallelJobs);
  chNotifyRunEnd->setText(s.chNotifyRunEnd);
  chSplitLongFiles->setText(s.chSplitLongFiles);
  // Auto says what it amounts to on this machine.
  cbParallelJobs->setItemText(0, QStringLiteral("%1 (%2)").arg(strings.Main.Auto).arg(ProcessorCount()));
  gbShortcuts->setTitle(s.gbShortcuts);
  chShortcutDesktop->setText(s.chShortcutDesktop);
  chShortcutStartMenu->setText(s.chShortcutStartMenu);
  btnOK->setText(strings.Main.Close);
}

// For the Windows style, the panel gets three invalid colours. Other styles take the body, header
// and border colours from their colour set.
void TFormOptions::SetStyleColors(const QString& styleName) {
  if (IsWindowsStyle(styleName)) {
    pnFileList->SetColors(QColor(), QColor(), QColor());
    return;
  }
  const TStyleColorSet set = GetStyleColorSet(styleName);
  pnFileList->SetColors(ToQColor(set[sceHeaderPanelBody]), ToQColor(set[sceHeaderPanelHeader]),
                        ToQColor(set[sceHeaderPanelBorder]));
}

void TFormOptions::InitCbLanguage() {
  // The catalogue, not the folder, decides: an installed program's languages live in two.
  if (LangIniList.Count() == 0) return;
  // Signals are held so that rebuilding the list cannot cause a language change. With an empty
  // catalogue, the designed English entry stays.
  const QSignalBlocker block(cbLanguage);
  cbLanguage->clear();
  for (const TLangIniListItem& item : LangIniList.Items()) cbLanguage->addItem(item.LangName_Native);
  SelectActiveLanguage();
}

// Selects the catalogue entry whose short file name equals AppParams.LanguageIni, or the first
// entry when the lookup gives a negative index. Blocked signals keep this from calling
// ChangeLanguage.
void TFormOptions::SelectActiveLanguage() {
  if (LangIniList.Count() == 0) return;
  const QSignalBlocker block(cbLanguage);
  const int at = LangIniList.IndexOf(LangIniList.GetItemByShortFileName(AppParams.LanguageIni));
  cbLanguage->setCurrentIndex(at >= 0 ? at : 0);
}

// Without a style catalogue, the designed single entry stays. Otherwise the list is rebuilt from
// the style manager's names and the active style is chosen by a case-insensitive comparison. If
// several names match, the last one stays selected.
void TFormOptions::InitCbVisualStyles() {
  if (!FTargets.Styles) return;
  const QSignalBlocker block(cbVisualStyles);
  cbVisualStyles->clear();
  cbVisualStyles->addItems(StyleManager().StyleNames());
  const QString active = FTargets.Styles->ActiveStyle().Name;
  for (int i = 0; i < cbVisualStyles->count(); ++i)
    if (cbVisualStyles->itemText(i).compare(active, Qt::CaseInsensitive) == 0) cbVisualStyles->setCurrentIndex(i);
}

// FUpdating stays set for the whole fill, so the handlers that setChecked, setValue and
// setCurrentIndex trigger write nothing back. It is cleared at the end; otherwise every later user
// edit would be ignored.
void TFormOptions::InitControls() {
  FUpdating = true;
  if (FTargets.Grid) {
    const TListViewOptions o = FTargets.Grid->ViewOptions();
    // An empty stored font name stands for the grid's own font, so the list shows that family.
    cbFileListFont->setCurrentFont(QFont(o.FontName.isEmpty() ? FTargets.Grid->font().family() : o.FontName));
    edFileListFontSize->setValue(o.FontSize);
    edFileListRowHeight->setValue(o.RowHeight);
    chFileListGridLines->setChecked(o.bGridLines);
    chFileListFooter->setChecked(o.bGridFooter);
    chFileListRowIndicator->setChecked(o.bRowIndicator);
    chFileListAllowRowMoving->setChecked(o.bAllowRowMoving);
    chFileListAllowColumnMoving->setChecked(o.bAllowColumnMoving);
  }
  chFileListIconClickOpen->setChecked(AppParams.OpenFileAfterIconClick);
  cbFileListFileAnalysis->setCurrentIndex(AnalysisIndex(AppParams.FileAnalysis));
  chSplitChapters->setChecked(AppParams.SplitChapters);
  // The clamp keeps the index inside the list. A stored value of -2 shows Auto, and a value above
  // kMaxParallelJobs shows the last entry.
  cbParallelJobs->setCurrentIndex(std::clamp(AppParams.ParallelJobs, 0, kMaxParallelJobs));
  chNotifyRunEnd->setChecked(AppParams.NotifyRunEnd);
  chSplitLongFiles->setChecked(AppParams.SplitLongFiles);
  SelectActiveLanguage();
  if (FTargets.Styles) {
    const QSignalBlocker block(cbVisualStyles);
    // MatchFixedString compares without regard to case, as InitCbVisualStyles does. An unknown
    // name leaves the current selection unchanged.
    const int at = cbVisualStyles->findText(FTargets.Styles->ActiveStyle().Name, Qt::MatchFixedString);
    if (at >= 0) cbVisualStyles->setCurrentIndex(at);
  }
  InitShortcutBoxes();
  FUpdating = false;
}

// Refreshes the controls before the base class shows the window, so it never appears with stale
// values.
void TFormOptions::showEvent(QShowEvent* event) {
  InitControls();
  TSecondaryForm::showEvent(event);
}

void TFormOptions::changeEvent(QEvent* event) {
  // Each activation shows the current state (the settings file or another window may have
  // changed it meanwhile).
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) InitControls();
  TSecondaryForm::changeEvent(event);
}

// Works on a copy of the grid's current options, so each change alters only one field. Toggling
// grid lines, for example, reads all the options, changes bGridLines and applies the whole set.
// ListLookChanged is called only when it is set, and only after the grid has taken the new look.
void TFormOptions::ApplyListLook(const std::function<void(TListViewOptions&)>& change) {
  if (FUpdating || !FTargets.Grid) return;
  TListViewOptions o = FTargets.Grid->ViewOptions();
  change(o);
  FTargets.Grid->ApplyViewOptions(o);
  if (FTargets.ListLookChanged) FTargets.ListLookChanged();
}

// Finds the entry by the native name shown in the list and passes only the file name part of its
// path, so dir/x.ini gives x.ini. An unknown name or a missing callback does nothing.
void TFormOptions::cbLanguageChange() {
  if (FUpdating) return;
  const TLangIniListItem* item = LangIniList.GetItemByNativeName(cbLanguage->currentText());
  if (!item || !FTargets.ChangeLanguage) return;
  FTargets.ChangeLanguage(QFileInfo(item->FileName).fileName());
}

// An index of -1 occurs while the list is being cleared. The style is passed by the name shown in
// the list.
void TFormOptions::cbVisualStylesChange() {
  if (FUpdating || !FTargets.ChangeStyle || cbVisualStyles->currentIndex() < 0) return;
  FTargets.ChangeStyle(cbVisualStyles->currentText());
}

// Each box is checked unless its entry is absent, and it is disabled for an entry the program did
// not write. Without a known executable the whole group is hidden, and a box whose folder is
// unknown is hidden on its own.
void TFormOptions::InitShortcutBoxes() {
  const auto show = [](QCheckBox* box, TShortcutState state) {
    const QSignalBlocker block(box);
    box->setChecked(state != ssAbsent);
    // An entry the program did not write (a package's, or the user's own) is not touched.
    box->setEnabled(state != ssForeign);
  };
  const bool bKnown = !FPlaces.Exe.isEmpty();
  chShortcutDesktop->setVisible(bKnown && !FPlaces.DesktopDir.isEmpty());
  chShortcutStartMenu->setVisible(bKnown && !FPlaces.MenuDir.isEmpty());
  gbShortcuts->setVisible(bKnown);
  if (!bKnown) return;
  // The desktop state comes from the shortcut file in DesktopDir; the menu state comes from
  // MenuEntryState on MenuDir.
  show(chShortcutDesktop, GetShortcutState(FPlaces.DesktopDir + QLatin1Char('/') + DESKTOP_SHORTCUT_FILE));
  show(chShortcutStartMenu, MenuEntryState(FPlaces.MenuDir));
}

void TFormOptions::chShortcutDesktopClick(bool bChecked) {
  const QString file = FPlaces.DesktopDir + QLatin1Char('/') + DESKTOP_SHORTCUT_FILE;
  // Failures are not reported: the box shows afterwards whether the shortcut is there.
  if (bChecked)
    CreateShortcut(FPlaces.DesktopDir, DESKTOP_SHORTCUT_FILE, ShortcutParams(FPlaces.Exe, FPlaces.WorkDir));
  else
    RemoveShortcut(file);
  // Reads the state again from disk, so the box shows what actually happened.
  InitShortcutBoxes();
}

// Works like the desktop box, using the menu entry file in MenuDir.
void TFormOptions::chShortcutStartMenuClick(bool bChecked) {
  if (bChecked)
    CreateShortcut(FPlaces.MenuDir, MENU_ENTRY_FILE, ShortcutParams(FPlaces.Exe, FPlaces.WorkDir));
  else
    RemoveShortcut(FPlaces.MenuDir + QLatin1Char('/') + MENU_ENTRY_FILE);
  InitShortcutBoxes();
}

}  // namespace sonarvo
