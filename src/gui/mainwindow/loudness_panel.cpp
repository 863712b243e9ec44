/*
 * Builds the loudness group box as a two-column grid and maps its controls to and from a
 * TLoudnessControls record. Every change of values, language or output format ends in UpdateState,
 * which reads the controls back through Controls(), enables only the fields the chosen mode uses
 * and shows the no-tags note when it applies. The constructor first builds with the default texts
 * in FTexts; SetLang later only renames items, so each list keeps the indices the record stores.
 */
#include "mainwindow/loudness_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>

#include "components/labels.h"
#include "config/loudness_controls.h"

namespace sonarvo {

namespace {

QDoubleSpinBox* MakeDecibelSpin(QWidget* parent, double min, double max, double value, const QString& suffix) {
  auto* sp = new QDoubleSpinBox(parent);
  sp->setRange(min, max);
  sp->setDecimals(1);
  sp->setSingleStep(0.5);
  sp->setValue(value);
  sp->setSuffix(suffix);
  return sp;
}

QComboBox* MakeCombo(QWidget* parent, const QStringList& items) {
  auto* cb = new QComboBox(parent);
  cb->addItems(items);
  // With this policy and a minimum of eight characters, a list does not grow to its longest item,
  // so long target names do not widen the settings column.
  cb->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  cb->setMinimumContentsLength(8);
  cb->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  return cb;
}

// Renames items in place and never adds or removes one, so the indices stored in the record keep
// their meaning; an empty or missing text leaves that item as it was, e.g. three texts for the
// four modes rename only the first three.
void SetItems(QComboBox* cb, const QStringList& items) {
  for (int i = 0; i < cb->count() && i < items.size(); ++i)
    if (!items[i].isEmpty()) cb->setItemText(i, items[i]);
}

}  // namespace

TLoudnessPanel::TLoudnessPanel(QWidget* parent) : QGroupBox(parent) {
  setTitle(FTexts.Caption);
  auto* grid = new QGridLayout(this);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(4);
  cbLoudness = MakeCombo(this, FTexts.Modes);
  FLblLoudness = MakeLabel(FTexts.lblLoudness, cbLoudness, this);
  cbLoudnessTarget = MakeCombo(this, FTexts.Targets);
  FLblTarget = MakeLabel(FTexts.lblTarget, cbLoudnessTarget, this);
  spedLoudnessTarget = MakeDecibelSpin(this, kLoudnessTargetMin, kLoudnessTargetMax, -16.0, QStringLiteral(" LUFS"));
  FLblCustom = MakeLabel(FTexts.lblCustomTarget, spedLoudnessTarget, this);
  spedTruePeak = MakeDecibelSpin(this, kTruePeakCeilingMin, kTruePeakCeilingMax, kDefaultTruePeakCeiling,
                                 QStringLiteral(" dBTP"));
  FLblTruePeak = MakeLabel(FTexts.lblTruePeak, spedTruePeak, this);
  chLoudnessAlbum = new QCheckBox(FTexts.chAlbum, this);
  lblLoudnessNote = new QLabel(this);
  lblLoudnessNote->setWordWrap(true);
  lblLoudnessNote->setVisible(false);

  int row = 0;
  grid->addWidget(FLblLoudness, row, 0);
  grid->addWidget(cbLoudness, row++, 1);
  grid->addWidget(FLblTarget, row, 0);
  grid->addWidget(cbLoudnessTarget, row++, 1);
  grid->addWidget(FLblCustom, row, 0);
  grid->addWidget(spedLoudnessTarget, row++, 1);
  grid->addWidget(FLblTruePeak, row, 0);
  grid->addWidget(spedTruePeak, row++, 1);
  grid->addWidget(chLoudnessAlbum, row++, 0, 1, 2);
  grid->addWidget(lblLoudnessNote, row++, 0, 1, 2);
  grid->setColumnStretch(1, 1);

  // Only the two lists decide what is enabled or shown, so only they are connected; the spin boxes
  // and the check box change nothing in UpdateState.
  connect(cbLoudness, &QComboBox::currentIndexChanged, this, [this] { UpdateState(); });
  connect(cbLoudnessTarget, &QComboBox::currentIndexChanged, this, [this] { UpdateState(); });
  SetControls(TLoudnessControls());
  SetLang(FTexts);
}

TLoudnessControls TLoudnessPanel::Controls() const {
  TLoudnessControls lc;
  // currentIndex is -1 when a list has nothing selected; the record then gets lmNone or
  // kDefaultLoudnessTarget rather than -1.
  lc.cbLoudness = cbLoudness->currentIndex() >= 0 ? cbLoudness->currentIndex() : lmNone;
  lc.cbLoudnessTarget = cbLoudnessTarget->currentIndex() >= 0 ? cbLoudnessTarget->currentIndex() : kDefaultLoudnessTarget;
  lc.spedLoudnessTarget = spedLoudnessTarget->value();
  lc.spedTruePeak = spedTruePeak->value();
  lc.chLoudnessAlbum = chLoudnessAlbum->isChecked();
  return lc;
}

void TLoudnessPanel::SetControls(const TLoudnessControls& lc) {
  cbLoudness->setCurrentIndex(lc.Mode());
  cbLoudnessTarget->setCurrentIndex(lc.cbLoudnessTarget);
  spedLoudnessTarget->setValue(lc.spedLoudnessTarget);
  spedTruePeak->setValue(lc.spedTruePeak);
  chLoudnessAlbum->setChecked(lc.chLoudnessAlbum);
  // setCurrentIndex signals only when the index changes, so this call covers a record whose
  // indices equal the ones already shown.
  UpdateState();
}

void TLoudnessPanel::SetFormat(const TOutputFormat& f) {
  // Only the address is kept: the format must stay alive until the next SetFormat, since each
  // UpdateState reads its Tags.
  FFormat = &f;
  UpdateState();
}

void TLoudnessPanel::SetLang(const TLoudnessPanelTexts& texts) {
  FTexts = texts;
  setTitle(texts.Caption);
  SetItems(cbLoudness, texts.Modes);
  SetItems(cbLoudnessTarget, texts.Targets);
  SetLabelCaption(FLblLoudness, texts.lblLoudness);
  SetLabelCaption(FLblTarget, texts.lblTarget);
  SetLabelCaption(FLblCustom, texts.lblCustomTarget);
  SetLabelCaption(FLblTruePeak, texts.lblTruePeak);
  chLoudnessAlbum->setText(texts.chAlbum);
  cbLoudness->setAccessibleName(AccessibleCaption(texts.lblLoudness));
  cbLoudnessTarget->setAccessibleName(AccessibleCaption(texts.lblTarget));
  spedLoudnessTarget->setAccessibleName(AccessibleCaption(texts.lblCustomTarget));
  spedTruePeak->setAccessibleName(AccessibleCaption(texts.lblTruePeak));
  UpdateState();
}

void TLoudnessPanel::UpdateState() {
  const TLoudnessControls lc = Controls();
  const bool bNormalise = lc.Mode() == lmNormalise;
  for (QWidget* w : std::initializer_list<QWidget*>{FLblTarget, cbLoudnessTarget, FLblTruePeak, spedTruePeak,
                                                    chLoudnessAlbum})
    w->setEnabled(bNormalise);
  // E.g. with mode lmNormalise and target kLoudnessTargetCustom all seven fields are enabled; with
  // any other mode all seven are disabled.
  const bool bCustom = bNormalise && lc.cbLoudnessTarget == kLoudnessTargetCustom;
  FLblCustom->setEnabled(bCustom);
  spedLoudnessTarget->setEnabled(bCustom);
  // Tags chosen for a format that holds none: the window says so rather than tagging nothing.
  const bool bNoTags = lc.bTags() && FFormat &&
                       !(FFormat->Tags == tsID3 || FFormat->Tags == tsMP4 || FFormat->Tags == tsVorbisComment);
  // Without a format, before the first SetFormat, the note stays hidden; its accessible name is
  // empty while hidden, so it is announced only when shown.
  lblLoudnessNote->setText(FTexts.NoTags);
  lblLoudnessNote->setVisible(bNoTags);
  lblLoudnessNote->setAccessibleName(bNoTags ? lblLoudnessNote->text() : QString());
}

}  // namespace sonarvo
