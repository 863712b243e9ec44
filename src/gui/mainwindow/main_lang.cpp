// The main window's texts from the active language.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QToolButton>

#include "components/action_button.h"
#include "components/flip_panel.h"
#include "components/labels.h"
#include "config/profile_combo.h"
#include "filelist/file_list_columns.h"
#include "filelist/file_list_view.h"
#include "mainwindow/form_main.h"
#include "mainwindow/loudness_panel.h"
#include "mainwindow/panel_builders.h"
#include "ui/app_strings.h"
#include "ui/run_texts.h"

namespace sonarvo {

namespace {

// Replaces a list's entries in place, so that its selection stays.
void SetItemTexts(QComboBox* cb, const QStringList& texts) {
  // The blocker keeps the list's change signals quiet while its entries are rewritten, so
  // relabelling is never taken for a new choice by whatever listens to the list.
  const QSignalBlocker block(cb);
  // Saved before any entry changes. Entries are only renamed or appended, never removed, so the
  // count never shrinks and this index still fits afterwards; no selection (-1) stays -1 on a list
  // with entries.
  const int index = cb->currentIndex();
  // Entries past the list's end are appended; entries past the end of texts keep their old
  // wording.
  for (int i = 0; i < texts.size(); ++i) {
    if (i < cb->count())
      cb->setItemText(i, texts[i]);
    else
      cb->addItem(texts[i]);
  }
  // The clamp guards an empty list: with no entries and no texts, min(-1, -1) leaves no selection.
  cb->setCurrentIndex(std::min(index, cb->count() - 1));
}

// Menu titles with a mnemonic each, no letter twice: a word's first letter where it is free,
// else the first free letter.
QStringList WithMnemonics(const QStringList& titles) {
  // Lower-case letters already taken as mnemonics by earlier titles, so no two menus share a
  // letter.
  QString used;
  QStringList out;
  for (const QString& title : titles) {
    QString t = title;
    // A literal ampersand is doubled so that it shows as a character instead of marking a
    // mnemonic.
    t.replace(QLatin1Char('&'), QStringLiteral("&&"));
    int at = -1;
    // First pass: only a letter or digit that begins the title or follows a space. The loop stops
    // once a position is found.
    for (int i = 0; i < t.size() && at < 0; ++i)
      if (t[i].isLetterOrNumber() && (i == 0 || t[i - 1].isSpace()) && !used.contains(t[i].toLower())) at = i;
    // Second pass, when no word's first letter was free: any free letter or digit. Example: "Edit"
    // then "Encoder" gives "&Edit" and "E&ncoder".
    for (int i = 0; i < t.size() && at < 0; ++i)
      if (t[i].isLetterOrNumber() && t[i] != QLatin1Char('&') && !used.contains(t[i].toLower())) at = i;
    // With every letter taken, the title is left without a mnemonic.
    if (at >= 0) {
      used += t[at].toLower();
      t.insert(at, QLatin1Char('&'));
    }
    // Example: "File", "File list", "Encoder", "Help" become "&File", "File &list", "&Encoder",
    // "&Help", since "F" is taken by the time "File list" is reached.
    out << t;
  }
  return out;
}

// Header captions of the file list: most columns carry their key's text as it is.
struct TColumnCaption {
  // The column whose header caption this row sets.
  TFileListColumn Column;
  // Pointer to the string member that holds the caption, read from whichever language strings are
  // active.
  QString TMainModuleStrings::*Key;
  // UTF-8 text put before the key's text in the header; a space for the file name and directory
  // columns.
  const char* Prefix;
  // UTF-8 text put after the key's text, e.g. a bitrate key of "Bitrate" becomes "Bitrate
  // [kbit/s]".
  const char* Suffix;
};

// The icon column has no row here: its header gets no caption from this table, and its command's
// caption comes from ColumnActionCaption.
const TColumnCaption kColumnCaptions[] = {
    {colNo, &TMainModuleStrings::colNo, "", ""},
    {colFullFileName, &TMainModuleStrings::colFullFileName, "", ""},
    {colFileName, &TMainModuleStrings::colFile, " ", ""},
    {colDirectory, &TMainModuleStrings::colDirectory, " ", ""},
    {colSize, &TMainModuleStrings::colSize, "", ""},
    {colDuration, &TMainModuleStrings::colDuration, "", ""},
    {colMenu, &TMainModuleStrings::colMenu, "", ""},
    {colChapterCount, &TMainModuleStrings::colChapterCount, "", ""},
    {colChapterNo, &TMainModuleStrings::colChapterNo, "", ""},
    {colChapterTitle, &TMainModuleStrings::colChapterTitle, "", ""},
    {colChapterStart, &TMainModuleStrings::colChapterStart, "", ""},
    {colChapterEnd, &TMainModuleStrings::colChapterEnd, "", ""},
    {colTagArtist, &TMainModuleStrings::colArtist, "", ""},
    {colTagTrackNo, &TMainModuleStrings::colTrackNo, "", ""},
    {colTagTitle, &TMainModuleStrings::colTitle, "", ""},
    {colTagAlbum, &TMainModuleStrings::colAlbum, "", ""},
    {colTagYear, &TMainModuleStrings::colYear, "", ""},
    {colTagGenre, &TMainModuleStrings::colGenre, "", ""},
    {colAudio, &TMainModuleStrings::colAudio, "", ""},
    {colAudioCodec, &TMainModuleStrings::colAudioCodec, "", ""},
    {colAudioCodecID, &TMainModuleStrings::colAudioCodecID, "", ""},
    {colAudioProfile, &TMainModuleStrings::colAudioProfile, "", ""},
    {colAudioBitrate, &TMainModuleStrings::colAudioBitrate, "", " [kbit/s]"},
    {colAudioChannels, &TMainModuleStrings::colAudioChannels, "", ""},
    {colAudioSampling, &TMainModuleStrings::colAudioSampling, "", " [Hz]"},
    {colAudioStreamSize, &TMainModuleStrings::colAudioStreamSize, "", ""},
    {colVideo, &TMainModuleStrings::colVideo, "", ""},
    {colStatus, &TMainModuleStrings::colStatus, "", ""},
};

// The column commands show the plain key text; the icon column's command its own key.
QString ColumnActionCaption(const TMainModuleStrings& m, int column) {
  // The icon column is checked first because kColumnCaptions has no row for it.
  if (column == colIcon) return m.colIcon;
  for (const TColumnCaption& c : kColumnCaptions)
    if (c.Column == column) return m.*c.Key;
  // A column found in neither place gets an empty caption.
  return QString();
}

}  // namespace

// Every visible text is set again from AppStrings, so it can run whenever the language changes.
void TFormMain::SetLang() {
  // The previous flag is restored at the end instead of cleared, so a call made while another
  // update is under way leaves that update's flag set.
  const bool bPrevious = FUpdating;
  // While this is set, InitColVisibleActions leaves the column check marks alone.
  FUpdating = true;
  const TMainModuleStrings& m = AppStrings.Main;
  const TMainActions& a = FActions;
  // Conversion, adder and desktop notification texts come first, from the same strings.
  ApplyConversionTexts();

  // Actions named like a key take it as caption and hint; a few take another key.
  const std::pair<QAction*, const QString*> keyed[] = {
      {a.actConvert, &m.actConvert},
      {a.actExit, &m.actExit},
      {a.actLoadProfile, &m.actLoadProfile},
      {a.actSaveProfile, &m.actSaveProfile},
      {a.actAddFiles, &m.actAddFiles},
      {a.actAddFolder, &m.actAddFolder},
      {a.actRemoveChecked, &m.actRemoveChecked},
      {a.actMinimizeToTray, &m.actMinimizeToTray},
      {a.actLoadFileList, &m.actLoadFileList},
      {a.actSaveFileList, &m.actSaveFileList},
      {a.actCheckAll, &m.actCheckAll},
      {a.actInvertSelection, &m.actInvertSelection},
      {a.actUncheckAll, &m.actUncheckAll},
      {a.actCheckSelected, &m.actCheckSelected},
      {a.actUncheckSelected, &m.actUncheckSelected},
      {a.actClearFileList, &m.actClearFileList},
      {a.actGoToHomePage, &m.actGoToHomePage},
      {a.actAbout, &m.actAbout},
      {a.actShowOptions, &m.actShowOptions},
      {a.actStayOnTop, &m.actStayOnTop},
      {a.actBrowseOutDir, &m.actBrowseOutDir},
      {a.actExploreOutDir, &m.actExploreOutDir},
      {a.actSaveBAT, &m.actSaveBAT},
      {a.actSetDefaultEncoderSettings, &m.actSetDefaultEncoderSettings},
      {a.actShowHideFormErrors, &m.actShowHideFormErrors},
      {a.actShowHideFileInfo, &m.actShowHideFileInfo},
      {a.actShowProgressWindow, &m.actShowProgressWindow},
      {a.actShowCmdLine, &m.actShowCmdLine},
      {a.actCheckUpdate, &m.actCheckUpdate},
      {a.actTagCopy, &m.actTagCopy},
      {a.actTagPaste, &m.actTagPaste},
      {a.actTagClear, &m.actTagClear},
      {a.actPanelsExpand, &m.actPanelsExpand},
      {a.actPanelsCollapse, &m.actPanelsCollapse},
      {a.actToolsInfo, &m.actToolsInfo},
      {a.actEditOutputDirList, &m.EditOutputDirList},
      {a.actPlay, &m.Play},
      {a.actHelp, &m.mnuHelp},
      {a.actGoToDonation, &m.actGoToDonation},
      {a.actPanels_ShowOutput, &m.cpOutput},
      {a.actPanels_ShowProfile, &m.cpProfile},
      {a.actPanels_ShowAudio, &m.cpAudio},
      {a.actPanels_ShowAdditional, &m.cpAdditional},
  };
  // Caption and tooltip are the same text; the toolbar hints below read these tooltips back, so
  // this loop must come before them.
  for (const auto& [act, text] : keyed) {
    act->setText(*text);
    act->setToolTip(*text);
  }

  // Menus.
  const QStringList titles = WithMnemonics({m.mnuFile, m.mnuFileList, m.mnuEncoder, m.mnuHelp});
  FMenus.mnuFile->setTitle(titles[0]);
  FMenus.mnuFileList->setTitle(titles[1]);
  FMenus.mnuEncoder->setTitle(titles[2]);
  FMenus.mnuHelp->setTitle(titles[3]);
  FMenus.mnuColumns->setTitle(m.mnuColumns);
  FMenus.popColumns->setTitle(m.mnuColumns);

  // Columns and their commands.
  for (const TColumnCaption& c : kColumnCaptions)
    FFileList.SetCaption(c.Column, QString::fromUtf8(c.Prefix) + m.*c.Key + QString::fromUtf8(c.Suffix));
  // Each column command finds its column from the number in its action data.
  for (QAction* act : a.ColumnActions) act->setText(ColumnActionCaption(m, act->data().toInt()));
  FFileList.SetYesText(m.Yes);
  FFileList.SetAverageShort(m.AverageShort);
  ng->SetEmptyHint(m.EmptyListHint);

  // Buttons that repeat an action.
  FToolbar.btnAdd->SetCaption(m.btnAdd);
  // The hint comes from the action's tooltip, which the loop above set to m.actAddFiles.
  FToolbar.btnAdd->SetHint(a.actAddFiles->toolTip());
  FToolbar.btnAddFolder->SetCaption(m.btnAddFolder);
  FToolbar.btnAddFolder->SetHint(m.actAddFolder);
  FToolbar.btnRemove->SetCaption(m.btnRemove);
  FToolbar.btnRemove->SetHint(a.actRemoveChecked->toolTip());
  FToolbar.btnConvert->SetCaption(m.btnConvert);
  FToolbar.btnConvert->SetHint(a.actConvert->toolTip());
  FToolbar.btnFileInfo->SetCaption(m.btnFileInfo);
  FToolbar.btnFileInfo->SetHint(a.actShowHideFileInfo->toolTip());
  FToolbar.btnOptions->SetCaption(m.btnOptions);
  FToolbar.btnOptions->SetHint(a.actShowOptions->toolTip());
  FToolbar.btnHomePage->SetCaption(QString());
  FToolbar.btnHomePage->SetHint(a.actGoToHomePage->toolTip());
  FToolbar.btnFacebook->SetCaption(QString());
  FToolbar.btnFacebook->SetHint(a.actGoToFacebook->toolTip());
  FToolbar.btnStayOnTop->SetCaption(QString());
  // This hint is read from the action's text instead of its tooltip; both were set to the same key
  // above.
  FToolbar.btnStayOnTop->SetHint(a.actStayOnTop->text());
  FOut.btnBrowseOutDir->SetCaption(QStringLiteral("..."));
  FOut.btnBrowseOutDir->SetHint(m.actBrowseOutDir);
  FOut.btnExploreOutDir->SetHint(m.actExploreOutDir);
  FOut.btnEditOutputDirList->SetHint(m.EditOutputDirList);
  // The tag buttons show no caption, only their action's text as hint.
  for (TActionButton* b : {FTag.btnTagCopy, FTag.btnTagPaste, FTag.btnTagClear}) {
    b->SetCaption(QString());
    b->SetHint(b->Action()->text());
  }
  for (QWidget* w : FStripShownOnly)
    if (auto* b = qobject_cast<TActionButton*>(w); b && b != btnNavHide) b->SetHint(b->Action()->text());
  UpdateSettingsStrip();

  // Output panel.
  SetLabelCaption(FOut.lblOutDirMode, m.OutputDir);
  SetItemTexts(FOut.cbOutDirMode, {m.OutDirMode_TheSame, m.OutDirMode_Desktop, m.OutDirMode_MyMusic,
                                   m.OutDirMode_MyDocuments, m.OutDirMode_Custom});
  SetLabelCaption(FOut.lblIfOutputExists, m.lblIfOutputExists);
  SetItemTexts(FOut.cbOutputExists, {m.cbOutputExists_Rename, m.cbOutputExists_Overwrite, m.cbOutputExists_Skip});
  FOut.chKeepDates->setText(m.chKeepDates);
  FOut.chKeepDates->setToolTip(m.KeepDates);
  FOut.chKeepFolderTree->setText(m.chKeepFolderTree);
  FOut.chKeepFolderTree->setToolTip(m.KeepFolderTree);

  // Profile panel.
  TProfileCombo* profiles = FProf.cbProfileNew;
  profiles->SetExtractAudioStreamText(m.ExtractAudioStream);
  profiles->setAccessibleName(m.cpProfile);
  // Entry 2, when present, may contain the English extract-audio wording; only that part is
  // replaced, so the rest of the entry stays.
  if (profiles->count() > 2) {
    QString entry = profiles->itemText(2);
    const int at = entry.indexOf(kEnglishExtractAudioStreamText);
    // Example: an entry "X (" + English text + ")" becomes "X (" + translated text + ")"; an entry
    // without the English text is left alone.
    if (at >= 0) profiles->setItemText(2, entry.replace(at, kEnglishExtractAudioStreamText.size(), m.ExtractAudioStream));
  }
  // Entries 0 and 1 are the last-session and default-settings choices, renamed only when both
  // exist.
  if (profiles->count() > 1) {
    profiles->setItemText(0, m.cbProfile_TheLastSessionSettings);
    profiles->setItemText(1, m.cbProfile_DefaultSettings);
    // With no selection, the first entry is chosen without emitting signals, so no profile load is
    // triggered.
    if (profiles->currentIndex() < 0) {
      const QSignalBlocker block(profiles);
      profiles->setCurrentIndex(0);
    }
  }

  // Audio panel: the translatable list entries first, then the labels.
  TEncoderControls ec = EncoderControls();
  ApplyEncoderControlTexts(ec, m.Auto, OutputFormatCaptionTexts(AppStrings));
  // The first track entry reads as the "Auto" text, a space, then the first-track text.
  if (ec.cbAudioTrackNo.Count() > 0) ec.cbAudioTrackNo.Items[0] = m.Auto + QLatin1Char(' ') + m.FirstAudioTrack;
  SetEncoderControls(ec);
  SetLabelCaption(FAudio.lblAudioTrackNo, m.gbAudioTrackNo);
  SetLabelCaption(FAudio.lblOutputFormat, m.lblOutputFormat);
  SetLabelCaption(FAudio.lblBitrateMode, m.lblBitrateMode);
  UpdateQualityLabel();
  SetLabelCaption(FAudio.lblAudioBitrate, m.lblAudioBitrate);
  SetLabelCaption(FAudio.lblAudioSampling, m.lblAudioSampling);
  SetLabelCaption(FAudio.lblAudioChannels, m.lblAudioChannels);
  SetLabelCaption(FAudio.lblAudioStereoMode, m.lblAudioStereoMode);
  SetLabelCaption(FAudio.lblAudioAlgoQuality, m.lblAudioAlgoQuality);
  FAudio.chAudioLowpass->setText(m.chAudioLowpassFilter);
  SetLabelCaption(FAudio.lblAudioVolume, m.lblAudioVolume);

  // Additional panel.
  FAdd.gbTimeRange->setTitle(m.gbTimeRange);
  FAdd.TimeStart.ch->setText(m.chTimeStart);
  FAdd.TimeEnd.ch->setText(m.chTimeEnd);
  // Both time rows get the same four unit labels: hours, minutes, seconds, milliseconds.
  for (TTimeRowWidgets* t : {&FAdd.TimeStart, &FAdd.TimeEnd}) {
    const QString* labels[4] = {&m.lblTimeH, &m.lblTimeM, &m.lblTimeS, &m.lblTimeMs};
    for (int i = 0; i < 4; ++i) t->lbl[i]->setText(*labels[i]);
    // NameTimeRow runs after the labels are set, once per row.
    NameTimeRow(*t);
  }
  SetLabelCaption(FAdd.lblAfterConversion, m.lblAfterConversion);
  SetItemTexts(FAdd.cbAfterConversion, {m.cbAfterConversion_DoNothing, m.cbAfterConversion_CloseApplication,
                                        m.cbAfterConversion_CloseWindows});
  FAdd.Loudness->SetLang(TLoudnessPanelTexts{
      m.cpLoudness,
      {m.cbLoudness_None, m.cbLoudness_TrackTags, m.cbLoudness_AlbumTags, m.cbLoudness_Normalise},
      {m.LoudnessTarget_Streaming, m.LoudnessTarget_Podcasts, m.LoudnessTarget_ReplayGain, m.LoudnessTarget_Broadcast,
       m.Custom},
      m.lblLoudness, m.lblLoudnessTarget, m.lblLoudnessCustom, m.lblTruePeak, m.chLoudnessAlbum, m.LoudnessNoTags});

  // Metadata panel.
  SetLabelCaption(FTag.lblTagSettings, m.lblTagSettings);
  SetItemTexts(FTag.cbTagSettings, {m.Tag_Copy, m.Tag_Add, m.Tag_None});
  SetLabelCaption(FTag.lblTagArtist, m.TagArtist);
  SetLabelCaption(FTag.lblTagAlbum, m.TagAlbum);
  SetLabelCaption(FTag.lblTagTitle, m.TagTitle);
  SetLabelCaption(FTag.lblTagYear, m.TagYear);
  SetLabelCaption(FTag.lblTagTrackNo, m.TagTrackNo);
  SetLabelCaption(FTag.lblTagGenre, m.TagGenre);
  SetLabelCaption(FTag.lblTagComment, m.TagComment);
  FTag.btnTagFileName->setText(m.btnTagFileName);
  FTag.btnTagFileName->setToolTip(m.btnTagFileNameHint);
  FTag.btnTagFileName->setAccessibleName(m.btnTagFileNameHint);
  FTag.chTagAddEncoderInfo->setText(m.chTagAddEncoderInfo);
  FTag.chTagAutoNumbering->setText(m.chTagAutoNumbering);
  SetLabelCaption(FTag.lblMP3TagsToWrite, m.MP3TagsToWrite);
  SetLabelCaption(FTag.lblAACTagsToWrite, m.AACTagsToWrite);

  // Panels.
  fpOutput->SetCaption(m.cpOutput);
  fpProfile->SetCaption(m.cpProfile);
  fpAudio->SetCaption(m.cpAudio);
  fpAdditional->SetCaption(m.cpAdditional);
  UpdateMetadataPanelCaption();
  UpdateOutputPanelRightCaption();
  UpdateAudioPanelRightCaption();
  // Longer captions may need a wider settings column: when the panel is shown and the splitter's
  // second pane is narrower than required, it is widened. A missing pane reads as width 0 and so
  // is widened too.
  if (!bSettingsPanelHidden && spMain->sizes().value(1) < RequiredSettingsColumnWidth())
    SetSettingsColumnWidth(RequiredSettingsColumnWidth());
  // Restores the flag saved at the start, not false.
  FUpdating = bPrevious;
}

}  // namespace sonarvo
