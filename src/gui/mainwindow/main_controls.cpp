// Control state: the defaults of every control, the enabled states derived from the current
// choices, the panels' captions, and the folding of the settings column.
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardPaths>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include "components/action_button.h"
#include "components/flip_panel.h"
#include "components/labels.h"
#include "components/platform_dialogs.h"
#include "config/app_params.h"
#include "config/directory_lists.h"
#include "filelist/file_list_view.h"
#include "mainwindow/control_state.h"
#include "mainwindow/form_main.h"
#include "media/banner_parser.h"
#include "platform/paths.h"
#include "ui/app_strings.h"
#include "ui/gui_fonts.h"
#include "ui/message_text.h"

namespace sonarvo {

namespace {

// Restores the window's updating flag however a block is left.
class TUpdating {
 public:
  // Saves the flag's current value and sets it, and the destructor puts back that saved value
  // rather than false. A nested guard, such as InitControls running under UpdateCbAudioTrackNo's
  // guard, therefore leaves the flag set until the outermost guard ends. The flag must outlive the
  // guard.
  explicit TUpdating(bool& flag) : FFlag(flag), FPrevious(flag) { flag = true; }
  ~TUpdating() { FFlag = FPrevious; }

 private:
  bool& FFlag;
  bool FPrevious;
};

// Applies one enabled state to a group of controls, such as a combo box with its labels.
void Enable(std::initializer_list<QWidget*> widgets, bool b) {
  for (QWidget* w : widgets) w->setEnabled(b);
}

}  // namespace

// Puts the first values into every panel while the updating guard keeps change handlers from
// calling InitControls halfway through. Output, Profile and Audio start unfolded, Additional and
// Metadata folded. The records' default values become the controls' defaults.
void TFormMain::PrepareControls() {
  TUpdating updating(FUpdating);
  fpOutput->SetExpanded(true);
  fpProfile->SetExpanded(true);
  fpAudio->SetExpanded(true);
  fpAdditional->SetExpanded(false);
  fpTag->SetExpanded(false);
  AppParams.MonospaceFont = ChooseMonospaceFont();

  const TMetadataControls defaults;
  SetMetadataControls(defaults);
  SetOutputControls(TOutputControls{});
  {
    const QSignalBlocker block(FOut.cbOutDir);
    FOut.cbOutDir->clear();
    FOut.cbOutDir->addItems(GetComboListItems(AppParams.ArrListOutputDirectories));
    // The desktop is the starting output directory. The blocker keeps the caption handler from
    // running before the caption is set up.
    FOut.cbOutDir->setEditText(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
  }
  // SetEncoderControls is not called here, so the volume label gets its first text explicitly.
  UpdateVolumeLabel();
}

// Hooks control changes to state updates. initCtrls does nothing while FUpdating is set, so writes
// made by InitControls or the Set...Controls methods do not re-enter InitControls.
void TFormMain::ConnectChangeHandlers() {
  const auto initCtrls = [this] {
    if (!FUpdating) InitControls();
  };
  for (QComboBox* cb : {FAudio.cbBitrateMode, FAudio.cbAudioChannels, FOut.cbOutDirMode, FTag.cbTagSettings})
    connect(cb, &QComboBox::currentIndexChanged, this, initCtrls);
  // A new format brings its own lists; a rate or bitrate it cannot take shows its replacement.
  connect(FAudio.cbOutputFormat, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (FUpdating) return;
    TEncoderControls ec = EncoderControls();
    // The list already shows the new format; the core compares it with the one the panel's
    // lists belong to (SetEncoderControls notes it), e.g. to give back a rate Opus forced.
    ec.cbOutputFormat.Select(FListsFormat);
    // The core receives the record with the old format selected and the newly chosen index, and
    // rewrites the lists. Writing them back updates FListsFormat, and InitControls then re-derives
    // the enabled states for the new format.
    SelectOutputFormat(ec, index);
    SetEncoderControls(ec);
    InitControls();
  });
  for (QCheckBox* ch : {FAudio.chAudioLowpass, FAdd.TimeStart.ch, FAdd.TimeEnd.ch, FTag.chTagAutoNumbering})
    connect(ch, &QCheckBox::toggled, this, initCtrls);
  connect(FOut.cbOutDir, &QComboBox::currentTextChanged, this, [this] { UpdateOutputPanelRightCaption(); });
  connect(FAudio.tbAudioVolume, &QSlider::valueChanged, this, [this] { UpdateVolumeLabel(); });
  // This setting is stored in AppParams on every toggle and not through InitControls.
  connect(FOut.chKeepDates, &QCheckBox::toggled, this, [](bool b) { AppParams.KeepFileDates = b; });
  for (TFlipPanel* p : {fpOutput, fpProfile, fpAudio, fpAdditional})
    connect(p, &TFlipPanel::ExpandedChanged, this, [this] { FOut.cbOutDir->lineEdit()->deselect(); });
  connect(ng, &TFileListView::ListChanged, this, initCtrls);
  connect(ng, &TFileListView::CurrentRowChanged, this, [this](int row) { UpdateCbAudioTrackNo(row); });
  // Enabled states are recomputed before the pop-up opens, so its actions match the current
  // selection. The position is mapped from viewport to screen coordinates.
  connect(ng, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    InitControls();
    popGrid->popup(ng->viewport()->mapToGlobal(pos));
  });
  connect(FTag.btnTagFileName, &QToolButton::clicked, this,
          [this] { FTag.edTagTitle->setText(QStringLiteral("<FILE_NAME>")); });
  connect(FTag.lblTagsLibrary, &QLabel::linkActivated, this,
          [this](const QString& link) { FDialogs->OpenUrl(QUrl(link)); });
  // The bitrate information file opens only if it exists. Otherwise the click does nothing.
  connect(FAudio.sbtnAudioBitrateInfo, &QToolButton::clicked, this, [this] {
    if (FileExists(AppParams.AudioBitratesFile)) FDialogs->OpenUrl(QUrl::fromLocalFile(AppParams.AudioBitratesFile));
  });
}

// Refreshes command texts every time. Enabled states are derived only when not all disabled: the
// current choices go to GetControlState, and its flags are spread over actions and widgets.
// Captions and the grid footer are updated in both cases.
void TFormMain::InitControls() {
  TUpdating updating(FUpdating);
  const TMainActions& a = FActions;
  const int selectedRow = ng->SelectedRow();
  // The Explore directory caption includes the selected row's directory, or an empty directory
  // when no valid row is selected.
  const QString exploreText =
      FormatMessageText(AppStrings.Main.actExploreDirectory,
                        FFileList.IsValidRowIndex(selectedRow) ? FFileList.GetNgDirectory(selectedRow) : QString());
  a.actExploreDirectory->setText(exploreText);
  a.actExploreDirectory->setToolTip(exploreText);
  a.actConvert->setText(AppStrings.Main.actConvert);
  a.actConvert->setToolTip(AppStrings.Main.actConvert);
  FToolbar.btnConvert->SetHint(AppStrings.Main.actConvert);

  // During a run every command stays disabled until EnableAll.
  if (!FAllDisabled) {
    TControlStateInput in;
    // The grid summary covers the selected rows, which is what the check and uncheck states depend
    // on.
    in.Grid = FFileList.GetGridInfo(ng->SelectedRows());
    in.bValidRowSelected = FFileList.IsValidRowIndex(selectedRow);
    in.OutputFormat = FAudio.cbOutputFormat->currentIndex();
    in.BitrateMode = FAudio.cbBitrateMode->currentIndex();
    in.BitrateModeCount = FAudio.cbBitrateMode->count();
    in.AudioChannels = FAudio.cbAudioChannels->currentIndex();
    in.bAudioLowpass = FAudio.chAudioLowpass->isChecked();
    in.OutDirMode = FOut.cbOutDirMode->currentIndex();
    in.bTimeStart = FAdd.TimeStart.ch->isChecked();
    in.bTimeEnd = FAdd.TimeEnd.ch->isChecked();
    in.TagSettings = FTag.cbTagSettings->currentIndex();
    in.bTagAutoNumbering = FTag.chTagAutoNumbering->isChecked();
    in.bMetadataCopied = bMetadataCopied;
    const TControlState s = GetControlState(in);

    // These five commands share one flag; they are usable under the same condition as saving the
    // list.
    for (QAction* act : {a.actSaveFileList, a.actClearFileList, a.actShowHideFileInfo, a.actInvertSelection, a.actPlay})
      act->setEnabled(s.bSaveFileList);
    a.actUncheckSelected->setEnabled(s.bUncheckSelected);
    a.actCheckSelected->setEnabled(s.bCheckSelected);
    a.actCheckAll->setEnabled(s.bCheckAll);
    a.actUncheckAll->setEnabled(s.bUncheckAll);
    // Convert, Save BAT and Remove checked share one condition.
    for (QAction* act : {a.actSaveBAT, a.actConvert, a.actRemoveChecked}) act->setEnabled(s.bConvert);
    a.actExploreDirectory->setEnabled(s.bExploreDirectory);
    Enable({FOut.cbOutDir}, s.bOutDir);
    for (QAction* act : {a.actBrowseOutDir, a.actExploreOutDir, a.actEditOutputDirList}) act->setEnabled(s.bOutDir);
    FOut.chKeepFolderTree->setEnabled(s.bKeepFolderTree);
    // The track box and the two time checkboxes are re-enabled here unconditionally, since only
    // their dependent fields follow the state.
    FAudio.cbAudioTrackNo->setEnabled(true);
    Enable({FAudio.cbBitrateMode, FAudio.lblBitrateMode}, s.bBitrateMode);
    Enable({FAudio.cbAudioAlgoQuality, FAudio.lblAudioAlgoQuality, FAudio.chAudioLowpass}, s.bMP3Options);
    Enable({FAudio.cbAudioBitrate, FAudio.lblAudioBitrate, FAudio.lblAudioBitrateUnit}, s.bAudioBitrate);
    Enable({FAudio.cbPresets, FAudio.lblLamePreset}, s.bPresets);
    UpdateQualityLabel();
    Enable({FAudio.cbAudioSampling, FAudio.lblAudioSampling, FAudio.lblAudioSamplingUnit}, s.bAudioSampling);
    Enable({FAudio.cbAudioChannels, FAudio.lblAudioChannels, FAudio.tbAudioVolume, FAudio.lblAudioVolume,
            FAudio.lblAudioVolumeValue},
           s.bNotCopy);
    Enable({FAudio.cbAudioStereoMode, FAudio.lblAudioStereoMode}, s.bStereoMode);
    Enable({FAudio.spedAudioLowpass, FAudio.lblAudioLowpassUnit}, s.bLowpassFrequency);
    FAdd.TimeStart.ch->setEnabled(true);
    FAdd.TimeEnd.ch->setEnabled(true);
    for (int i = 0; i < 4; ++i) {
      Enable({FAdd.TimeStart.sped[i], FAdd.TimeStart.lbl[i]}, s.bTimeStartFields);
      Enable({FAdd.TimeEnd.sped[i], FAdd.TimeEnd.lbl[i]}, s.bTimeEndFields);
    }
    Enable({FTag.cbTagSettings, FTag.lblTagSettings}, s.bTagSettings);
    Enable({FTag.edTagArtist, FTag.lblTagArtist, FTag.edTagAlbum, FTag.lblTagAlbum, FTag.edTagTitle, FTag.lblTagTitle,
            FTag.edTagYear, FTag.lblTagYear, FTag.btnTagFileName, FTag.chTagAutoNumbering, FTag.lblTagTrackNo,
            FTag.lblTagTrackNoSeparator, FTag.cbTagGenres, FTag.lblTagGenre, FTag.chTagAddEncoderInfo,
            FTag.meTagComment, FTag.lblTagComment},
           s.bCustomTags);
    Enable({FTag.cbMP3TagsToWrite, FTag.lblMP3TagsToWrite, FTag.cbAACTagsToWrite, FTag.lblAACTagsToWrite},
           s.bTagKinds);
    a.actTagCopy->setEnabled(s.bCustomTags);
    a.actTagClear->setEnabled(s.bCustomTags);
    Enable({FTag.edTagTrackNo, FTag.edTagTrackNo2}, s.bTrackNumbers);
    a.actTagPaste->setEnabled(s.bTagPaste);
    // The whole Metadata panel is hidden when the state says so, not just disabled.
    fpTag->setVisible(s.bMetadataPanelVisible);
    // While files are being added the list only grows: commands that remove rows, add more or
    // start a run wait for the end.
    for (QAction* act : {a.actAddFiles, a.actAddFolder, a.actLoadFileList}) act->setEnabled(!FAdding);
    // This runs after the state-based enabling, so while adding it overrides what bConvert
    // allowed.
    if (FAdding)
      for (QAction* act : {a.actRemoveChecked, a.actClearFileList, a.actConvert, a.actSaveBAT}) act->setEnabled(false);
  }

  // These run even while all commands are disabled, so captions and totals still follow changes
  // made during a run.
  UpdateMetadataPanelCaption();
  FFileList.CalcFooter();
  UpdateOutputPanelRightCaption();
  UpdateAudioPanelRightCaption();
}

// In custom mode the caption is the typed directory, trimmed, so "  /music " shows as "/music".
// Any other mode shows the mode's own name.
void TFormMain::UpdateOutputPanelRightCaption() {
  const bool bCustom = FOut.cbOutDirMode->currentIndex() == kOutDirModeCustom;
  fpOutput->SetRightCaption(bCustom ? FOut.cbOutDir->currentText().trimmed() : FOut.cbOutDirMode->currentText());
}

// The output format's descriptor chooses the label: quality, compression level, or otherwise the
// preset caption.
void TFormMain::UpdateQualityLabel() {
  const TMainModuleStrings& m = AppStrings.Main;
  const TQualityLabel which = OutputFormat(FAudio.cbOutputFormat->currentIndex()).QualityLabel;
  SetLabelCaption(FAudio.lblLamePreset, which == qlQuality            ? m.lblQuality
                                        : which == qlCompressionLevel ? m.lblCompressionLevel
                                                                      : m.lblLamePreset);
}

void TFormMain::UpdateAudioPanelRightCaption() { fpAudio->SetRightCaption(FAudio.cbOutputFormat->currentText()); }

void TFormMain::UpdateMetadataPanelCaption() {
  fpTag->SetCaption(AppStrings.Main.cpTag + QStringLiteral(" - ") + FTag.cbTagSettings->currentText());
}

// A slider position of 150 shows "1.50x", and 100 shows "1.00x". The accessible description
// repeats the label for screen readers.
void TFormMain::UpdateVolumeLabel() {
  const int pos = FAudio.tbAudioVolume->value();
  // "." whatever the locale: the label shows the factor FFmpeg receives.
  FAudio.lblAudioVolumeValue->setText(QString::number(pos / 100.0, 'f', 2) + QLatin1Char('x'));
  FAudio.tbAudioVolume->setAccessibleDescription(FAudio.lblAudioVolumeValue->text());
}

// Rebuilds the audio track list for the row's file. An invalid row, or a running conversion,
// leaves the list alone. The file is probed only when FFmpeg is found; otherwise the list is built
// from empty file information. The whole encoder record is read and written back, so only the
// track list changes.
void TFormMain::UpdateCbAudioTrackNo(int row) {
  if (!FFileList.IsValidRowIndex(row) || FAllDisabled) return;
  TUpdating updating(FUpdating);
  TEncoderControls ec = EncoderControls();
  TVideoFileInfo info;
  const QString ffmpeg = FindFFmpeg(AppParams);
  if (!ffmpeg.isEmpty()) GetVideoFileInfo(FFileList.GetNgFullFileName(row), ffmpeg, info);
  TAudioTrackListTexts texts;
  texts.Auto = AppStrings.Main.Auto;
  texts.FirstAudioTrack = AppStrings.Main.FirstAudioTrack;
  texts.AudioChannels = AppStrings.Main.AudioChannels;
  texts.AudioLanguage = AppStrings.Main.AudioLanguage;
  texts.AudioLanguageUndefined = AppStrings.Main.AudioLanguageUndefined;
  sonarvo::UpdateCbAudioTrackNo(ec.cbAudioTrackNo, info, texts);
  SetEncoderControls(ec);
}

// The flag makes InitControls skip all enabling and UpdateCbAudioTrackNo return early until
// EnableAll. Every action is disabled, Esc included.
void TFormMain::DisableAll() {
  FAllDisabled = true;
  tbMain->setEnabled(false);
  ng->setEnabled(false);
  for (TFlipPanel* p : {fpOutput, fpProfile, fpAudio, fpAdditional, fpTag}) p->setEnabled(false);
  for (QAction* act : FActions.All()) act->setEnabled(false);
}

// Enables everything first and then lets InitControls disable what the current choices forbid, so
// the order matters. Actions InitControls never touches, such as Exit, stay enabled. Esc follows
// FEscExit.
void TFormMain::EnableAll() {
  FAllDisabled = false;
  tbMain->setEnabled(true);
  ng->setEnabled(true);
  for (TFlipPanel* p : {fpOutput, fpProfile, fpAudio, fpAdditional, fpTag}) p->setEnabled(true);
  for (QAction* act : FActions.All()) act->setEnabled(true);
  FActions.actEsc->setEnabled(FEscExit);
  InitControls();
}

// The show button appears only while the settings column is hidden, and the FStripShownOnly
// widgets appear only while it is shown.
void TFormMain::UpdateSettingsStrip() {
  btnNavShow->setVisible(bSettingsPanelHidden);
  for (QWidget* w : FStripShownOnly) w->setVisible(!bSettingsPanelHidden);
  btnNavShow->SetHint(AppStrings.Main.actShowSettingsPanel);
  btnNavHide->SetHint(AppStrings.Main.actHideSettingsPanel);
}

void TFormMain::actShowHideSettingsPanelExecute() {
  bSettingsPanelHidden = !bSettingsPanelHidden;
  UpdateSettingsStrip();
  FoldSettingsColumn(bSettingsPanelHidden);
  FOut.cbOutDir->lineEdit()->deselect();
}

void TFormMain::actPanelsExpandExecute() {
  for (TFlipPanel* p : {fpOutput, fpProfile, fpAudio, fpAdditional}) p->SetExpanded(true);
  InitControls();
  FOut.cbOutDir->lineEdit()->deselect();
}

void TFormMain::actPanelsCollapseExecute() {
  for (TFlipPanel* p : {fpOutput, fpProfile, fpAudio, fpAdditional}) p->SetExpanded(false);
  InitControls();
}

// Unhides the settings column first if needed, then unfolds the given panel and folds the other
// three. Panel 2 leaves only Audio open; an index outside 0..3 folds all four. The Metadata panel
// is not touched.
void TFormMain::ShowOnlyPanel(int panel) {
  if (bSettingsPanelHidden) actShowHideSettingsPanelExecute();
  TFlipPanel* const panels[4] = {fpOutput, fpProfile, fpAudio, fpAdditional};
  for (int i = 0; i < 4; ++i) panels[i]->SetExpanded(i == panel);
  InitControls();
}

// Indexes 0 to 3 give the four settings panels in display order. Any other index, negative
// included, gives the Metadata panel.
TFlipPanel* TFormMain::Panel(int i) const {
  switch (i) {
    case 0: return fpOutput;
    case 1: return fpProfile;
    case 2: return fpAudio;
    case 3: return fpAdditional;
    default: return fpTag;
  }
}

}  // namespace sonarvo
