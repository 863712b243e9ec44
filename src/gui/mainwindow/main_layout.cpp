// The main window's regions: menu bar, toolbar, the list area (grid above the metadata
// panel), the splitter and the settings column with its button strip and four panels.
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

#include "components/action_button.h"
#include "components/flip_panel.h"
#include "filelist/file_list_view.h"
#include "mainwindow/form_main.h"
#include "mainwindow/panel_builders.h"

namespace sonarvo {

namespace {

constexpr int kStripWidth = 26;
constexpr int kSplitterMinSize = 80;
constexpr int kSettingsColumnWidth = 382;
constexpr int kSplitterHandleWidth = 5;

QFrame* StripSeparator(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

}  // namespace

void TFormMain::BuildLayout() {
  CreateMainActions(FActions, this);
  BuildMainMenus(menuBar(), FActions, FMenus);
  BuildToolbar();

  pnMain = new QWidget(this);
  pnMain->setObjectName(QStringLiteral("pnMain"));
  auto* mainLayout = new QVBoxLayout(pnMain);
  mainLayout->setContentsMargins(0, 0, 0, 0);
  mainLayout->setSpacing(0);
  ng = new TFileListView(&FFileList, pnMain);
  ng->setObjectName(QStringLiteral("ng"));
  ng->setAccessibleName(QStringLiteral("File list"));
  mainLayout->addWidget(ng, 1);
  mainLayout->addWidget(ng->CreateFooterArea(pnMain));
  fpTag = new TFlipPanel(QStringLiteral("Metadata"), pnMain);
  fpTag->setObjectName(QStringLiteral("fpTag"));
  BuildMetadataPanel(fpTag->Body(), FActions, FTag);
  mainLayout->addWidget(fpTag);

  popGrid = new QMenu(this);
  BuildGridPopupMenu(popGrid, FActions, FMenus);

  BuildSettingsColumn();

  spMain = new QSplitter(Qt::Horizontal, this);
  spMain->setObjectName(QStringLiteral("spMain"));
  spMain->setChildrenCollapsible(false);
  spMain->setHandleWidth(kSplitterHandleWidth);
  spMain->addWidget(pnMain);
  spMain->addWidget(pnNav);
  spMain->setStretchFactor(0, 1);
  spMain->setStretchFactor(1, 0);
  pnMain->setMinimumWidth(kSplitterMinSize);
  setCentralWidget(spMain);

  // Every command's shortcut works anywhere in the window, also those no menu shows.
  addActions(FActions.All());
}

void TFormMain::BuildToolbar() {
  tbMain = addToolBar(QStringLiteral("Toolbar"));
  tbMain->setObjectName(QStringLiteral("tbMain"));
  tbMain->setMovable(false);
  tbMain->setFloatable(false);
  tbMain->setIconSize(QSize(24, 24));
  const auto add = [this](QAction* action, const char* caption) {
    auto* b = new TActionButton(action, QString::fromUtf8(caption), tbMain);
    b->setAutoRaise(true);
    tbMain->addWidget(b);
    return b;
  };
  TToolbarButtons& t = FToolbar;
  t.btnAdd = add(FActions.actAddFiles, "Add files");
  t.btnAddFolder = add(FActions.actAddFolder, "Add folder");
  t.btnRemove = add(FActions.actRemoveChecked, "Remove");
  tbMain->addSeparator();
  t.btnConvert = add(FActions.actConvert, "CONVERT");
  tbMain->addSeparator();
  t.btnFileInfo = add(FActions.actShowHideFileInfo, "File info");
  t.btnOptions = add(FActions.actShowOptions, "Options");
  tbMain->addSeparator();
  t.btnHomePage = add(FActions.actGoToHomePage, "");
  t.btnFacebook = new TActionButton(FActions.actGoToFacebook, QString(), tbMain);
  tbMain->addWidget(t.btnFacebook)->setVisible(false);  // reachable from the Help menu only
  tbMain->addSeparator();
  t.btnStayOnTop = add(FActions.actStayOnTop, "");
}

void TFormMain::BuildSettingsColumn() {
  pnNav = new QWidget(this);
  pnNav->setObjectName(QStringLiteral("pnNav"));
  auto* navLayout = new QHBoxLayout(pnNav);
  navLayout->setContentsMargins(0, 0, 0, 0);
  navLayout->setSpacing(0);

  tbNav = new QWidget(pnNav);
  tbNav->setObjectName(QStringLiteral("tbNav"));
  tbNav->setFixedWidth(kStripWidth);
  auto* strip = new QVBoxLayout(tbNav);
  strip->setContentsMargins(1, 2, 1, 2);
  strip->setSpacing(2);
  const auto stripButton = [this, strip](QAction* action, const QString& caption) {
    auto* b = new TActionButton(action, caption, tbNav);
    b->setAutoRaise(true);
    b->setToolButtonStyle(caption.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextOnly);
    b->setIconSize(QSize(16, 16));
    b->setFixedWidth(kStripWidth - 2);
    strip->addWidget(b, 0, Qt::AlignHCenter);
    return b;
  };
  btnNavShow = stripButton(FActions.actShowHideSettingsPanel, QStringLiteral("<<"));
  for (QAction* act : {FActions.actPanels_ShowOutput, FActions.actPanels_ShowProfile, FActions.actPanels_ShowAudio,
                       FActions.actPanels_ShowAdditional})
    FStripShownOnly << stripButton(act, QString());
  FStripShownOnly << StripSeparator(tbNav);
  strip->addWidget(FStripShownOnly.last());
  FStripShownOnly << stripButton(FActions.actPanelsExpand, QString());
  FStripShownOnly << stripButton(FActions.actPanelsCollapse, QString());
  FStripShownOnly << StripSeparator(tbNav);
  strip->addWidget(FStripShownOnly.last());
  btnNavHide = stripButton(FActions.actShowHideSettingsPanel, QStringLiteral(">>>"));
  FStripShownOnly << btnNavHide;
  strip->addStretch(1);
  navLayout->addWidget(tbNav);

  sboxNav = new QScrollArea(pnNav);
  sboxNav->setObjectName(QStringLiteral("sboxNav"));
  sboxNav->setWidgetResizable(true);
  sboxNav->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  sboxNav->setFrameShape(QFrame::NoFrame);
  auto* content = new QWidget(sboxNav);
  content->setObjectName(QStringLiteral("sboxNavContent"));
  auto* panels = new QVBoxLayout(content);
  panels->setContentsMargins(0, 0, 0, 0);
  panels->setSpacing(1);
  fpOutput = new TFlipPanel(QStringLiteral("Output"), content);
  fpProfile = new TFlipPanel(QStringLiteral("Profile"), content);
  fpAudio = new TFlipPanel(QStringLiteral("Audio"), content);
  fpAdditional = new TFlipPanel(QStringLiteral("Additional settings"), content);
  fpOutput->setObjectName(QStringLiteral("fpOutput"));
  fpProfile->setObjectName(QStringLiteral("fpProfile"));
  fpAudio->setObjectName(QStringLiteral("fpAudio"));
  fpAdditional->setObjectName(QStringLiteral("fpAdditional"));
  BuildOutputPanel(fpOutput->Body(), FActions, FOut);
  BuildProfilePanel(fpProfile->Body(), FProf);
  BuildAudioPanel(fpAudio->Body(), FAudio);
  BuildAdditionalPanel(fpAdditional->Body(), FAdd);
  for (TFlipPanel* p : {fpOutput, fpProfile, fpAudio, fpAdditional}) panels->addWidget(p);
  panels->addStretch(1);
  sboxNav->setWidget(content);
  navLayout->addWidget(sboxNav, 1);
}

int TFormMain::RequiredSettingsColumnWidth() const {
  // Longer translations and larger fonts than the designed ones widen the column rather
  // than cut its controls off.
  const int content = sboxNav->widget()->minimumSizeHint().width() + sboxNav->verticalScrollBar()->sizeHint().width();
  return std::max(kSettingsColumnWidth, tbNav->width() + content);
}

void TFormMain::SetSettingsColumnWidth(int columnWidth) {
  // Some room beyond the minimum, so that the lists are not at their narrowest.
  columnWidth = std::max(columnWidth, RequiredSettingsColumnWidth() + 40);
  pnNav->setMinimumWidth(RequiredSettingsColumnWidth());
  const QList<int> sizes = spMain->sizes();
  // Before the first show the splitter has no sizes yet: the window's width stands in.
  const int total = std::max(sizes.value(0) + sizes.value(1), width() - spMain->handleWidth());
  spMain->setSizes({std::max(kSplitterMinSize, total - columnWidth), columnWidth});
}

void TFormMain::FoldSettingsColumn(bool bFold) {
  const QList<int> sizes = spMain->sizes();
  if (bFold) {
    // The splitter keeps a visible widget's handle and that widget's last width: the handle is
    // made empty and the width set, so that the list and the strip share the whole width and
    // nothing can drag a gap open.
    if (spMain->isVisible() && sizes.value(1) > kStripWidth) FSettingsColumnWidth = sizes.value(1);
    sboxNav->hide();
    pnNav->setFixedWidth(kStripWidth);
    spMain->setHandleWidth(0);
    // A handle of width 0 paints nothing but still grabs the mouse a few pixels either side.
    spMain->handle(1)->setEnabled(false);
    spMain->handle(1)->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    const int total = std::max(sizes.value(0) + sizes.value(1) + kSplitterHandleWidth, width());
    spMain->setSizes({total - kStripWidth, kStripWidth});
  } else {
    pnNav->setMaximumWidth(QWIDGETSIZE_MAX);
    sboxNav->show();
    spMain->setHandleWidth(kSplitterHandleWidth);
    spMain->handle(1)->setEnabled(true);
    spMain->handle(1)->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    if (FSettingsColumnWidth <= 0) {  // folded away since the start: the column as at a start
      SetSettingsColumnWidth(0);
      return;
    }
    // The width the column had before it was folded away, unless the captions now need more.
    const int columnWidth = std::max(FSettingsColumnWidth, RequiredSettingsColumnWidth());
    pnNav->setMinimumWidth(RequiredSettingsColumnWidth());
    const int total = spMain->isVisible() ? sizes.value(0) + sizes.value(1) - kSplitterHandleWidth
                                          : width() - kSplitterHandleWidth;
    spMain->setSizes({std::max(kSplitterMinSize, total - columnWidth), columnWidth});
  }
}

}  // namespace sonarvo
