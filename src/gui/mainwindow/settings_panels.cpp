/*
 * Builds the output, profile, audio and additional panels, each laid out on its panel body with
 * every control parented to the body and stored in the panel's widget group. Shared helpers give
 * the lists one narrow minimum width and an expanding horizontal policy. The grids get the same
 * margins and spacing as the metadata panel, and the spin boxes are accelerated. NameTimeRow names
 * the time spin boxes and is declared in the panel builders' header for other callers too.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "components/action_button.h"
#include "components/labels.h"
#include "config/encoder_controls.h"
#include "config/profile_combo.h"
#include "config/settings_records.h"
#include "mainwindow/loudness_panel.h"
#include "mainwindow/panel_builders.h"

namespace sonarvo {

namespace {

// Used for every list in these panels.
QComboBox* MakeList(QWidget* parent, const QStringList& items, int index) {
  auto* cb = new QComboBox(parent);
  cb->addItems(items);
  cb->setCurrentIndex(index);
  // Long entries must not widen the settings column; the open list shows them whole.
  cb->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  // Eight characters is narrower than the 14 that the metadata panel's lists use.
  cb->setMinimumContentsLength(8);
  // Expanding fills the grid column's width, and Fixed keeps the height at the hint.
  cb->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  return cb;
}

QGridLayout* PanelGrid(QWidget* body) {
  auto* grid = new QGridLayout(body);
  grid->setContentsMargins(10, 8, 10, 10);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(6);
  return grid;
}

// The range is set before the value. QSpinBox starts at 0 to 99, so setting a value first would
// clamp a lowpass frequency above 99 down to 99.
QSpinBox* MakeSpin(QWidget* parent, int min, int max, int step, int value) {
  auto* sp = new QSpinBox(parent);
  sp->setRange(min, max);
  sp->setSingleStep(step);
  sp->setValue(value);
  // Holding an arrow makes the steps grow, which helps on wide ranges such as the lowpass
  // frequency.
  sp->setAccelerated(true);
  return sp;
}

}  // namespace

// Needs ch, all four lbl entries and all four sped entries set. Each number's name is
// AccessibleCaption of the check box text and of its column label, joined by one space.
void NameTimeRow(TTimeRowWidgets& t) {
  for (int i = 0; i < 4; ++i)
    t.sped[i]->setAccessibleName(AccessibleCaption(t.ch->text()) + QLatin1Char(' ') + AccessibleCaption(t.lbl[i]->text()));
}

// Rows 0 to 5 hold: the mode label, the mode list, the directory row, keep folder tree, the
// output-exists label and list, and keep dates. Column 1 stretches.
void BuildOutputPanel(QWidget* body, const TMainActions& a, TOutputPanelWidgets& w) {
  auto* grid = PanelGrid(body);
  w.cbOutDirMode = MakeList(body, ItemsOf(kOutDirModeItems), 0);
  w.lblOutDirMode = MakeLabel(QStringLiteral("Output directory:"), w.cbOutDirMode, body);
  grid->addWidget(w.lblOutDirMode, 0, 0, 1, 2);
  grid->addWidget(w.cbOutDirMode, 1, 0, 1, 2);

  // Created without a parent; addLayout below adopts it into the grid.
  auto* dirRow = new QHBoxLayout;
  dirRow->setSpacing(4);
  w.cbOutDir = new QComboBox(body);
  w.cbOutDir->setEditable(true);
  w.cbOutDir->setInsertPolicy(QComboBox::NoInsert);
  w.cbOutDir->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  w.cbOutDir->setMinimumContentsLength(8);
  w.cbOutDir->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  w.cbOutDir->setAccessibleName(QStringLiteral("Custom output directory"));
  // The editable line gets the same name as the combo box, so both parts are announced alike.
  w.cbOutDir->lineEdit()->setAccessibleName(w.cbOutDir->accessibleName());
  w.btnBrowseOutDir = new TActionButton(a.actBrowseOutDir, QStringLiteral("..."), body);
  w.btnEditOutputDirList = new TActionButton(a.actEditOutputDirList, QString(), body);
  w.btnExploreOutDir = new TActionButton(a.actExploreOutDir, QString(), body);
  // A stretch of 1 gives the directory combo all spare width, and the three buttons keep their
  // size.
  dirRow->addWidget(w.cbOutDir, 1);
  dirRow->addWidget(w.btnBrowseOutDir);
  dirRow->addWidget(w.btnExploreOutDir);
  dirRow->addWidget(w.btnEditOutputDirList);
  grid->addLayout(dirRow, 2, 0, 1, 2);

  w.chKeepFolderTree = new QCheckBox(QStringLiteral("Keep the folder structure"), body);
  w.chKeepFolderTree->setToolTip(
      QStringLiteral("Files added with a folder go to the same subfolders below the output directory"));
  grid->addWidget(w.chKeepFolderTree, 3, 0, 1, 2);

  w.cbOutputExists = MakeList(body, ItemsOf(kOutputExistsItems), 0);
  w.lblIfOutputExists = MakeLabel(QStringLiteral("If output file exists:"), w.cbOutputExists, body);
  grid->addWidget(w.lblIfOutputExists, 4, 0);
  grid->addWidget(w.cbOutputExists, 4, 1);

  w.chKeepDates = new QCheckBox(QStringLiteral("Keep the dates of the original files"), body);
  grid->addWidget(w.chKeepDates, 5, 0, 1, 2);
  grid->setColumnStretch(1, 1);
}

void BuildProfilePanel(QWidget* body, TProfilePanelWidgets& w) {
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(10, 8, 10, 10);
  w.cbProfileNew = new TProfileCombo(body);
  w.cbProfileNew->setAccessibleName(QStringLiteral("Profile"));
  layout->addWidget(w.cbProfileNew);
}

// The grid has four columns: label, control, unit, and button. Column 1 stretches.
void BuildAudioPanel(QWidget* body, TAudioPanelWidgets& w) {
  auto* grid = PanelGrid(body);
  int row = 0;
  // Captures row by reference and advances it after each row. Without a unit the control spans
  // columns 1 to 3. With a unit, the unit label takes column 2 and column 3 stays free.
  const auto addRow = [&](QLabel*& label, const char* caption, QWidget* control, QLabel** unit = nullptr,
                          const char* unitText = nullptr) {
    label = MakeLabel(QString::fromUtf8(caption), control, body);
    grid->addWidget(label, row, 0);
    // A list without a unit takes the unit and button columns too, so long entries stay readable.
    grid->addWidget(control, row, 1, 1, unit ? 1 : 3);
    if (unit) {
      *unit = new QLabel(QString::fromUtf8(unitText), body);
      grid->addWidget(*unit, row, 2);
    }
    ++row;
  };

  // Holds a single entry at this point: the automatic first-track choice.
  w.cbAudioTrackNo = MakeList(body, {kEnglishAutoText + QLatin1Char(' ') + kEnglishFirstAudioTrackText}, 0);
  w.lblAudioTrackNo = MakeLabel(QStringLiteral("Audio track to convert"), w.cbAudioTrackNo, body);
  // The track caption and its list each take a row of their own across all four columns.
  grid->addWidget(w.lblAudioTrackNo, row++, 0, 1, 4);
  grid->addWidget(w.cbAudioTrackNo, row++, 0, 1, 4);

  // The mode and preset lists start with the MP3 format's items.
  const TOutputFormat& mp3 = OutputFormat(ofMP3);
  addRow(w.lblOutputFormat, "Output format:", w.cbOutputFormat = MakeList(body, OutputFormatCaptions(), 0));
  addRow(w.lblBitrateMode, "Bitrate mode:", w.cbBitrateMode = MakeList(body, ModeItemsOf(mp3), 0));
  addRow(w.lblLamePreset, "LAME preset:", w.cbPresets = MakeList(body, QualityItemsOf(mp3), kDefaultPresetIndex));
  addRow(w.lblAudioBitrate, "Bitrate:", w.cbAudioBitrate = MakeList(body, ItemsOf(kAudioBitrateItems), 0),
         &w.lblAudioBitrateUnit, "kbit/s");
  w.sbtnAudioBitrateInfo = new QToolButton(body);
  w.sbtnAudioBitrateInfo->setText(QStringLiteral("Info"));
  w.sbtnAudioBitrateInfo->setAccessibleName(QStringLiteral("Audio bitrates information"));
  w.sbtnAudioBitrateInfo->setFocusPolicy(Qt::TabFocus);
  // Uses row - 1 because addRow has already moved past the bitrate row. This puts the info button
  // in column 3 beside the unit.
  grid->addWidget(w.sbtnAudioBitrateInfo, row - 1, 3);
  addRow(w.lblAudioSampling, "Sampling freq.:", w.cbAudioSampling = MakeList(body, ItemsOf(kAudioSamplingItems), 0),
         &w.lblAudioSamplingUnit, "Hz");
  addRow(w.lblAudioChannels, "Channels:", w.cbAudioChannels = MakeList(body, ItemsOf(kAudioChannelsItems), 0));
  addRow(w.lblAudioStereoMode, "Stereo mode:", w.cbAudioStereoMode = MakeList(body, ItemsOf(kAudioStereoModeItems), 0));
  addRow(w.lblAudioAlgoQuality, "Encoding algorithm quality:",
         w.cbAudioAlgoQuality = MakeList(body, ItemsOf(kAudioAlgoQualityItems), 0));

  w.chAudioLowpass = new QCheckBox(QStringLiteral("Lowpass filter"), body);
  w.spedAudioLowpass = MakeSpin(body, kAudioLowpassMin, kAudioLowpassMax, kAudioLowpassStep, kDefaultAudioLowpass);
  w.spedAudioLowpass->setAccessibleName(QStringLiteral("Lowpass filter frequency"));
  w.lblAudioLowpassUnit = new QLabel(QStringLiteral("Hz"), body);
  // In the lowpass row the check box takes the label column, and the frequency has its unit in
  // column 2.
  grid->addWidget(w.chAudioLowpass, row, 0);
  grid->addWidget(w.spedAudioLowpass, row, 1);
  grid->addWidget(w.lblAudioLowpassUnit, row++, 2);

  w.tbAudioVolume = new QSlider(Qt::Horizontal, body);
  w.tbAudioVolume->setRange(kAudioVolumeMin, kAudioVolumeMax);
  w.tbAudioVolume->setSingleStep(1);
  w.tbAudioVolume->setPageStep(10);
  w.tbAudioVolume->setValue(kDefaultAudioVolume);
  w.tbAudioVolume->setTickPosition(QSlider::TicksBelow);
  // The page step of 10 moves ten times the single step. Tick marks are drawn every 50 values.
  w.tbAudioVolume->setTickInterval(50);
  // StrongFocus lets the slider take focus by both Tab and click.
  w.tbAudioVolume->setFocusPolicy(Qt::StrongFocus);
  w.lblAudioVolume = MakeLabel(QStringLiteral("Volume:"), w.tbAudioVolume, body);
  w.lblAudioVolumeValue = new QLabel(QStringLiteral("1.00x"), body);
  // Sized for the text "3.00x" plus 4, so the value label keeps at least that width while its text
  // changes.
  w.lblAudioVolumeValue->setMinimumWidth(w.lblAudioVolumeValue->fontMetrics().horizontalAdvance(QStringLiteral("3.00x")) + 4);
  grid->addWidget(w.lblAudioVolume, row, 0);
  grid->addWidget(w.tbAudioVolume, row, 1);
  // The value label spans the unit and button columns.
  grid->addWidget(w.lblAudioVolumeValue, row++, 2, 1, 2);
  grid->setColumnStretch(1, 1);
}

// Each offset takes three rows of the range grid: its check box, the four captions, then the four
// spin boxes. Start uses rows 0 to 2 and End uses rows 3 to 5.
void BuildAdditionalPanel(QWidget* body, TAdditionalPanelWidgets& w) {
  auto* grid = PanelGrid(body);
  w.gbTimeRange = new QGroupBox(QStringLiteral("Range"), body);
  auto* range = new QGridLayout(w.gbTimeRange);
  range->setHorizontalSpacing(6);
  range->setVerticalSpacing(2);
  // Both arrays are indexed 0 to 3 in the same order as TTimeRowWidgets::lbl and sped.
  static const char* const kTimeLabels[4] = {"Hours:", "Min.:", "Sec.:", "Millisec.:"};
  static const int kTimeMax[4] = {kTimeHoursMax, kTimeMinutesMax, kTimeSecondsMax, kTimeMillisecondsMax};
  int row = 0;
  for (TTimeRowWidgets* t : {&w.TimeStart, &w.TimeEnd}) {
    // The caption is picked by comparing the pointer with the start row.
    t->ch = new QCheckBox(t == &w.TimeStart ? QStringLiteral("Start time offset:") : QStringLiteral("End time offset:"),
                          w.gbTimeRange);
    range->addWidget(t->ch, row++, 0, 1, 4);
    for (int i = 0; i < 4; ++i) {
      // Each number runs from 0 to its column's maximum in steps of 1 and starts at 0.
      t->sped[i] = MakeSpin(w.gbTimeRange, 0, kTimeMax[i], 1, 0);
      // Not a buddy: both rows share the words, so the numbers are named by row and label.
      t->lbl[i] = new QLabel(QString::fromUtf8(kTimeLabels[i]), w.gbTimeRange);
      range->addWidget(t->lbl[i], row, i);
      range->addWidget(t->sped[i], row + 1, i);
    }
    row += 2;
    // Called after the row's check box and all four labels exist, since the names are built from
    // their texts.
    NameTimeRow(*t);
  }
  grid->addWidget(w.gbTimeRange, 0, 0, 1, 2);

  w.cbAfterConversion = MakeList(body, ItemsOf(kAfterConversionItems), 0);
  w.lblAfterConversion = MakeLabel(QStringLiteral("After conversion:"), w.cbAfterConversion, body);
  grid->addWidget(w.lblAfterConversion, 1, 0);
  grid->addWidget(w.cbAfterConversion, 1, 1);
  w.Loudness = new TLoudnessPanel(body);
  // The loudness panel spans both grid columns under the after-conversion row.
  grid->addWidget(w.Loudness, 2, 0, 1, 2);
  grid->setColumnStretch(1, 1);
}

}  // namespace sonarvo
