#pragma once
// Which commands and controls of the main window a user may touch, derived from the current
// choices and the file list's counts. Nothing here is stored: the window asks again after
// every change that can affect a rule.
#include "config/output_formats.h"
#include "filelist/file_list_model.h"

namespace sonarvo {

// The choices the rules read, as the window's controls hold them.
struct TControlStateInput {
  TGridInfo Grid;                   // R, C, U, SC, SU
  bool bValidRowSelected = false;   // the grid's current row is a valid row
  int OutputFormat = 0;             // cbOutputFormat (TOutputFormatId)
  int BitrateMode = 0;              // cbBitrateMode: an item of the format's modes
  int BitrateModeCount = 3;         // its items
  int AudioChannels = 0;            // cbAudioChannels: 0 Auto, 1 mono, 2 stereo
  bool bAudioLowpass = false;       // chAudioLowpass
  int OutDirMode = 0;               // cbOutDirMode (4 custom)
  bool bTimeStart = false;          // chTimeStart
  bool bTimeEnd = false;            // chTimeEnd
  int TagSettings = 0;              // cbTagSettings (1 "Add custom metadata")
  bool bTagAutoNumbering = true;    // chTagAutoNumbering
  bool bMetadataCopied = false;     // Copy metadata has been used
};

// Enabled (or, where said, visible) states.
struct TControlState {
  // File list commands.
  bool bSaveFileList = false;     // also Clear file list, Info, Invert selection, Play
  bool bUncheckSelected = false;
  bool bCheckSelected = false;
  bool bCheckAll = false;
  bool bUncheckAll = false;
  bool bConvert = false;          // also Save shell script and Remove
  bool bExploreDirectory = false;
  // Output panel: cbOutDir, its "..." button, Browse, Explore output directory, Edit list.
  bool bOutDir = false;
  // "Keep the folder structure": only an output folder other than the input's own has one.
  bool bKeepFolderTree = false;
  // Audio panel.
  bool bBitrateMode = false;      // cbBitrateMode
  bool bMP3Options = false;       // cbAudioAlgoQuality, chAudioLowpass
  bool bAudioBitrate = false;     // cbAudioBitrate and "kbit/s"
  bool bPresets = false;          // cbPresets (LAME preset, quality or compression level)
  bool bNotCopy = false;          // cbAudioChannels, the volume slider and labels
  bool bAudioSampling = false;    // cbAudioSampling and "Hz"
  bool bStereoMode = false;       // cbAudioStereoMode
  bool bLowpassFrequency = false; // spedAudioLowpass and its "Hz"
  // Additional panel: the four numbers and labels after each time check box.
  bool bTimeStartFields = false;
  bool bTimeEndFields = false;
  // Metadata panel.
  bool bTagSettings = false;      // cbTagSettings
  bool bCustomTags = false;       // the fields, lists, check boxes, Copy and Clear metadata
  bool bTrackNumbers = false;     // edTagTrackNo and edTagTrackNo2
  bool bTagKinds = false;         // cbMP3TagsToWrite and cbAACTagsToWrite
  bool bTagPaste = false;
  bool bMetadataPanelVisible = false;
};

TControlState GetControlState(const TControlStateInput& in);

}  // namespace sonarvo
