// The controls as the core's plain records, and back. The window copies and decides nothing.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>

#include "mainwindow/form_main.h"
#include "mainwindow/loudness_panel.h"

namespace sonarvo {

namespace {

// Copies every item's text and the current index, which is -1 when nothing is chosen.
TListControl ListOf(const QComboBox* cb) {
  TListControl l;
  for (int i = 0; i < cb->count(); ++i) l.Items << cb->itemText(i);
  l.ItemIndex = cb->currentIndex();
  return l;
}

// Writes a list record with the box's signals blocked, so no change handler (InitControls, the
// format handler) runs mid-write. Items are rebuilt only when they differ from what the box holds.
// An index outside the items, e.g. 5 with 3 items, becomes -1, meaning no selection.
void SetList(QComboBox* cb, const TListControl& l) {
  const QSignalBlocker block(cb);
  if (ListOf(cb).Items != l.Items) {
    cb->clear();
    cb->addItems(l.Items);
  }
  cb->setCurrentIndex(l.ItemIndex >= 0 && l.ItemIndex < cb->count() ? l.ItemIndex : -1);
}

// Same range rule as SetList, for boxes whose items never change here.
void SetIndex(QComboBox* cb, int index) {
  const QSignalBlocker block(cb);
  cb->setCurrentIndex(index >= 0 && index < cb->count() ? index : -1);
}

void SetChecked(QCheckBox* ch, bool b) {
  const QSignalBlocker block(ch);
  ch->setChecked(b);
}

// The four spin boxes are hours, minutes, seconds and milliseconds, in that order. SetTime writes
// them back in the same order.
TTimeOffsetControls TimeOf(const TTimeRowWidgets& t) {
  TTimeOffsetControls o;
  o.bChecked = t.ch->isChecked();
  o.Hours = t.sped[0]->value();
  o.Minutes = t.sped[1]->value();
  o.Seconds = t.sped[2]->value();
  o.Milliseconds = t.sped[3]->value();
  return o;
}

// Sets the checkbox first, then each spin box under its own blocker, so no toggled or valueChanged
// handler fires.
void SetTime(const TTimeRowWidgets& t, const TTimeOffsetControls& o) {
  SetChecked(t.ch, o.bChecked);
  const int values[4] = {o.Hours, o.Minutes, o.Seconds, o.Milliseconds};
  for (int i = 0; i < 4; ++i) {
    const QSignalBlocker block(t.sped[i]);
    t.sped[i]->setValue(values[i]);
  }
}

}  // namespace

// Reads the Audio panel, the two time rows and the loudness panel into one record.
// SetEncoderControls takes the same record back.
TEncoderControls TFormMain::EncoderControls() const {
  TEncoderControls ec;
  ec.cbOutputFormat = ListOf(FAudio.cbOutputFormat);
  ec.cbBitrateMode = ListOf(FAudio.cbBitrateMode);
  ec.cbPresets = ListOf(FAudio.cbPresets);
  ec.cbAudioBitrate = ListOf(FAudio.cbAudioBitrate);
  ec.cbAudioSampling = ListOf(FAudio.cbAudioSampling);
  ec.cbAudioChannels = ListOf(FAudio.cbAudioChannels);
  ec.cbAudioStereoMode = ListOf(FAudio.cbAudioStereoMode);
  ec.cbAudioAlgoQuality = ListOf(FAudio.cbAudioAlgoQuality);
  ec.chAudioLowpass = FAudio.chAudioLowpass->isChecked();
  ec.spedAudioLowpass = FAudio.spedAudioLowpass->value();
  ec.tbAudioVolume = FAudio.tbAudioVolume->value();
  ec.cbAudioTrackNo = ListOf(FAudio.cbAudioTrackNo);
  ec.TimeStart = TimeOf(FAdd.TimeStart);
  ec.TimeEnd = TimeOf(FAdd.TimeEnd);
  ec.Loudness = FAdd.Loudness->Controls();
  return ec;
}

// Writes the whole record with signals blocked. Because of that, the labels and captions that the
// change handlers would update are refreshed explicitly at the end.
void TFormMain::SetEncoderControls(const TEncoderControls& ec) {
  SetList(FAudio.cbOutputFormat, ec.cbOutputFormat);
  // Records which format the panel's lists now belong to. The output format handler selects it
  // again before asking the core for the new format's lists.
  FListsFormat = ec.cbOutputFormat.ItemIndex;
  SetList(FAudio.cbBitrateMode, ec.cbBitrateMode);
  SetList(FAudio.cbPresets, ec.cbPresets);
  SetList(FAudio.cbAudioBitrate, ec.cbAudioBitrate);
  SetList(FAudio.cbAudioSampling, ec.cbAudioSampling);
  SetList(FAudio.cbAudioChannels, ec.cbAudioChannels);
  SetList(FAudio.cbAudioStereoMode, ec.cbAudioStereoMode);
  SetList(FAudio.cbAudioAlgoQuality, ec.cbAudioAlgoQuality);
  SetChecked(FAudio.chAudioLowpass, ec.chAudioLowpass);
  {
    const QSignalBlocker block(FAudio.spedAudioLowpass);
    FAudio.spedAudioLowpass->setValue(ec.spedAudioLowpass);
  }
  {
    const QSignalBlocker block(FAudio.tbAudioVolume);
    FAudio.tbAudioVolume->setValue(ec.tbAudioVolume);
  }
  SetList(FAudio.cbAudioTrackNo, ec.cbAudioTrackNo);
  SetTime(FAdd.TimeStart, ec.TimeStart);
  SetTime(FAdd.TimeEnd, ec.TimeEnd);
  FAdd.Loudness->SetControls(ec.Loudness);
  // The loudness panel receives the output format named by the record, not the one the box shows,
  // so both stay in step even while the box's signals are blocked.
  FAdd.Loudness->SetFormat(OutputFormatOf(ec));
  // The volume slider's valueChanged was blocked above, so the label would otherwise keep the old
  // factor.
  UpdateVolumeLabel();
  UpdateAudioPanelRightCaption();
}

// The output directory is the box's edit text, so a typed path that is not in the list is kept.
// cbAfterConversion lives on the Additional panel but travels in this record.
TOutputControls TFormMain::OutputControls() const {
  TOutputControls oc;
  oc.cbOutDirMode = FOut.cbOutDirMode->currentIndex();
  oc.cbOutDir = FOut.cbOutDir->currentText();
  oc.cbOutputExists = FOut.cbOutputExists->currentIndex();
  oc.chKeepDates = FOut.chKeepDates->isChecked();
  oc.chKeepFolderTree = FOut.chKeepFolderTree->isChecked();
  oc.cbAfterConversion = FAdd.cbAfterConversion->currentIndex();
  return oc;
}

// Every write is blocked, including the directory's currentTextChanged. The caption that handler
// would refresh is therefore updated explicitly at the end.
void TFormMain::SetOutputControls(const TOutputControls& oc) {
  SetIndex(FOut.cbOutDirMode, oc.cbOutDirMode);
  {
    const QSignalBlocker block(FOut.cbOutDir);
    FOut.cbOutDir->setEditText(oc.cbOutDir);
  }
  SetIndex(FOut.cbOutputExists, oc.cbOutputExists);
  SetChecked(FOut.chKeepDates, oc.chKeepDates);
  SetChecked(FOut.chKeepFolderTree, oc.chKeepFolderTree);
  SetIndex(FAdd.cbAfterConversion, oc.cbAfterConversion);
  UpdateOutputPanelRightCaption();
}

// Free-text fields give their raw text, and the tag choice boxes give only their indexes.
TMetadataControls TFormMain::MetadataControls() const {
  TMetadataControls mc;
  mc.edTagArtist = FTag.edTagArtist->text();
  mc.edTagAlbum = FTag.edTagAlbum->text();
  mc.edTagTitle = FTag.edTagTitle->text();
  mc.edTagYear = FTag.edTagYear->text();
  mc.edTagTrackNo = FTag.edTagTrackNo->text();
  mc.edTagTrackNo2 = FTag.edTagTrackNo2->text();
  mc.cbTagGenres = FTag.cbTagGenres->currentText();
  mc.meTagComment = FTag.meTagComment->toPlainText();
  mc.cbTagSettings = FTag.cbTagSettings->currentIndex();
  mc.cbMP3TagsToWrite = FTag.cbMP3TagsToWrite->currentIndex();
  mc.cbAACTagsToWrite = FTag.cbAACTagsToWrite->currentIndex();
  mc.chTagAutoNumbering = FTag.chTagAutoNumbering->isChecked();
  mc.chTagAddEncoderInfo = FTag.chTagAddEncoderInfo->isChecked();
  return mc;
}

void TFormMain::SetMetadataControls(const TMetadataControls& mc) {
  // Each edit gets its own blocker, so writing six fields triggers no textChanged handler.
  const auto setText = [](QLineEdit* e, const QString& s) {
    const QSignalBlocker block(e);
    e->setText(s);
  };
  setText(FTag.edTagArtist, mc.edTagArtist);
  setText(FTag.edTagAlbum, mc.edTagAlbum);
  setText(FTag.edTagTitle, mc.edTagTitle);
  setText(FTag.edTagYear, mc.edTagYear);
  setText(FTag.edTagTrackNo, mc.edTagTrackNo);
  setText(FTag.edTagTrackNo2, mc.edTagTrackNo2);
  {
    const QSignalBlocker block(FTag.cbTagGenres);
    FTag.cbTagGenres->setEditText(mc.cbTagGenres);
  }
  {
    const QSignalBlocker block(FTag.meTagComment);
    FTag.meTagComment->setPlainText(mc.meTagComment);
  }
  SetIndex(FTag.cbTagSettings, mc.cbTagSettings);
  SetIndex(FTag.cbMP3TagsToWrite, mc.cbMP3TagsToWrite);
  SetIndex(FTag.cbAACTagsToWrite, mc.cbAACTagsToWrite);
  SetChecked(FTag.chTagAutoNumbering, mc.chTagAutoNumbering);
  SetChecked(FTag.chTagAddEncoderInfo, mc.chTagAddEncoderInfo);
  // The combo's index change was blocked, so the caption is refreshed here to show the new tag
  // setting.
  UpdateMetadataPanelCaption();
}

}  // namespace sonarvo
