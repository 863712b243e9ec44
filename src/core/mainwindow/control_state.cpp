#include "mainwindow/control_state.h"

#include "config/encoder_controls.h"
#include "config/settings_records.h"

namespace sonarvo {

TControlState GetControlState(const TControlStateInput& in) {
  const TGridInfo& g = in.Grid;
  const bool bMP3 = in.OutputFormat == kOutputFormatMP3;
  const bool bCopy = in.OutputFormat == kOutputFormatExtract;
  TControlState s;
  s.bSaveFileList = g.RowCount > 0;
  s.bUncheckSelected = g.SelectedCheckedCount > 0;
  s.bCheckSelected = g.SelectedUncheckedCount > 0;
  s.bCheckAll = g.RowCount > 0 && g.CheckedCount < g.RowCount;
  s.bUncheckAll = g.RowCount > 0 && g.UncheckedCount != g.RowCount;
  s.bConvert = g.CheckedCount > 0;
  s.bExploreDirectory = in.bValidRowSelected;
  s.bOutDir = in.OutDirMode == kOutDirModeCustom;
  s.bKeepFolderTree = in.OutDirMode > 0;
  s.bMP3Options = bMP3;
  s.bAudioBitrate = bMP3 && (in.BitrateMode == 0 || in.BitrateMode == 1);
  s.bPresets = bMP3 && in.BitrateMode == 2;
  s.bNotCopy = !bCopy;
  s.bStereoMode = bMP3 && (in.AudioChannels == 0 || in.AudioChannels == 2);
  s.bLowpassFrequency = bMP3 && in.bAudioLowpass;
  s.bTimeStartFields = in.bTimeStart;
  s.bTimeEndFields = in.bTimeEnd;
  s.bTagSettings = bMP3 || bCopy;
  s.bCustomTags = s.bTagSettings && in.TagSettings == kTagSettingsAdd;
  s.bTrackNumbers = s.bCustomTags && !in.bTagAutoNumbering;
  s.bTagPaste = s.bCustomTags && in.bMetadataCopied;
  s.bMetadataPanelVisible = bMP3 || bCopy;
  return s;
}

}  // namespace sonarvo
