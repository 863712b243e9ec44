/*
 * Holds plain structs of control pointers, one per main-window panel, with every pointer null
 * until the panel's builder creates the control with the panel body as parent and stores it here.
 * The structs own nothing: the controls live as long as their Qt parent does. Code elsewhere
 * reaches a control through its group's field. TTimeRowWidgets appears twice inside the additional
 * panel's group, once for the start offset and once for the end offset.
 */
#pragma once
// The controls of the main window's settings panels and metadata panel, grouped by panel,
// with the names the rest of the program knows them by.
#include <array>

// Only pointers are stored, so forward declarations keep the Qt widget headers out of every file
// that includes this one.
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSlider;
class QSpinBox;
class QToolButton;

namespace sonarvo {

class TActionButton;
class TLoudnessPanel;
class TProfileCombo;

// Filled by BuildOutputPanel. The browse, explore and list buttons sit in one row with cbOutDir.
struct TOutputPanelWidgets {
  QLabel* lblOutDirMode = nullptr;
  QComboBox* cbOutDirMode = nullptr;
  QComboBox* cbOutDir = nullptr;  // editable, with the output directory list
  TActionButton* btnBrowseOutDir = nullptr;
  TActionButton* btnExploreOutDir = nullptr;
  TActionButton* btnEditOutputDirList = nullptr;
  QLabel* lblIfOutputExists = nullptr;
  QComboBox* cbOutputExists = nullptr;
  QCheckBox* chKeepDates = nullptr;
  QCheckBox* chKeepFolderTree = nullptr;  // under the output directory
};

struct TProfilePanelWidgets {
  TProfileCombo* cbProfileNew = nullptr;
};

// Filled by BuildAudioPanel. Each lbl* caption is a buddy label of the control that follows it,
// and the unit labels sit in the column to the right of their lists.
struct TAudioPanelWidgets {
  QLabel* lblAudioTrackNo = nullptr;
  QComboBox* cbAudioTrackNo = nullptr;
  QLabel* lblOutputFormat = nullptr;
  QComboBox* cbOutputFormat = nullptr;
  QLabel* lblBitrateMode = nullptr;
  QComboBox* cbBitrateMode = nullptr;
  QLabel* lblLamePreset = nullptr;
  QComboBox* cbPresets = nullptr;
  QLabel* lblAudioBitrate = nullptr;
  QComboBox* cbAudioBitrate = nullptr;
  QLabel* lblAudioBitrateUnit = nullptr;  // "kbit/s"
  QToolButton* sbtnAudioBitrateInfo = nullptr;
  QLabel* lblAudioSampling = nullptr;
  QComboBox* cbAudioSampling = nullptr;
  QLabel* lblAudioSamplingUnit = nullptr;  // "Hz"
  QLabel* lblAudioChannels = nullptr;
  QComboBox* cbAudioChannels = nullptr;
  QLabel* lblAudioStereoMode = nullptr;
  QComboBox* cbAudioStereoMode = nullptr;
  QLabel* lblAudioAlgoQuality = nullptr;
  QComboBox* cbAudioAlgoQuality = nullptr;
  QCheckBox* chAudioLowpass = nullptr;
  QSpinBox* spedAudioLowpass = nullptr;
  QLabel* lblAudioLowpassUnit = nullptr;  // "Hz"
  QLabel* lblAudioVolume = nullptr;
  QSlider* tbAudioVolume = nullptr;
  QLabel* lblAudioVolumeValue = nullptr;  // "1.00x"
};

// One time offset: its check box and the hours, minutes, seconds and milliseconds.
struct TTimeRowWidgets {
  // The row's check box. NameTimeRow joins its text with each lbl caption to name the matching
  // spin box.
  QCheckBox* ch = nullptr;
  // Index 0 to 3 is hours, minutes, seconds and milliseconds, the same order as kTimeLabels and
  // kTimeMax in BuildAdditionalPanel. The braces start all four entries as null.
  std::array<QLabel*, 4> lbl{};
  std::array<QSpinBox*, 4> sped{};
};

struct TAdditionalPanelWidgets {
  QGroupBox* gbTimeRange = nullptr;
  TTimeRowWidgets TimeStart;
  TTimeRowWidgets TimeEnd;
  QLabel* lblAfterConversion = nullptr;
  QComboBox* cbAfterConversion = nullptr;
  TLoudnessPanel* Loudness = nullptr;
};

// TMetadataArrangement stores a reference to this group, so the group must outlive the panel body
// it was built into.
struct TMetadataPanelWidgets {
  QLabel* lblTagSettings = nullptr;
  QComboBox* cbTagSettings = nullptr;
  QLabel* lblTagArtist = nullptr;
  QLineEdit* edTagArtist = nullptr;
  QLabel* lblTagAlbum = nullptr;
  QLineEdit* edTagAlbum = nullptr;
  QLabel* lblTagTitle = nullptr;
  QLineEdit* edTagTitle = nullptr;
  QToolButton* btnTagFileName = nullptr;
  QLabel* lblTagYear = nullptr;
  QLineEdit* edTagYear = nullptr;
  QLabel* lblTagTrackNo = nullptr;
  QLineEdit* edTagTrackNo = nullptr;
  QLabel* lblTagTrackNoSeparator = nullptr;  // " / "
  QLineEdit* edTagTrackNo2 = nullptr;
  QCheckBox* chTagAutoNumbering = nullptr;
  QLabel* lblTagGenre = nullptr;
  QComboBox* cbTagGenres = nullptr;  // editable
  QLabel* lblTagComment = nullptr;
  QPlainTextEdit* meTagComment = nullptr;
  QCheckBox* chTagAddEncoderInfo = nullptr;
  QLabel* lblMP3TagsToWrite = nullptr;
  QComboBox* cbMP3TagsToWrite = nullptr;
  QLabel* lblAACTagsToWrite = nullptr;
  QComboBox* cbAACTagsToWrite = nullptr;
  TActionButton* btnTagCopy = nullptr;
  TActionButton* btnTagPaste = nullptr;
  TActionButton* btnTagClear = nullptr;
  QLabel* lblTagsLibrary = nullptr;  // the tag library's link
};

}  // namespace sonarvo
