#include "mainwindow/control_state.h"

#include "config/encoder_controls.h"
#include "config/settings_records.h"

namespace sonarvo {

TControlState GetControlState(const TControlStateInput& in) {
  const TGridInfo& g = in.Grid;
  const TOutputFormat& f = OutputFormat(in.OutputFormat);
  const TBitrateModeItem* mode = f.bEncoder ? &ModeOrLast(f, in.BitrateMode) : nullptr;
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
  // A list of one mode (AAC, FLAC) shows the mode; there is nothing to choose.
  s.bBitrateMode = f.bEncoder && in.BitrateModeCount > 1;
  s.bMP3Options = f.bMP3Options;
  s.bAudioBitrate = mode && mode->bBitrate;
  s.bPresets = mode && mode->bQuality;
  s.bNotCopy = f.bSettings;
  // A format of one rate (Opus) shows the rate it gets.
  s.bAudioSampling = f.bSettings && f.SampleRates.size() != 1;
  s.bStereoMode = f.bMP3Options && (in.AudioChannels == 0 || in.AudioChannels == 2);
  s.bLowpassFrequency = f.bMP3Options && in.bAudioLowpass;
  s.bTimeStartFields = in.bTimeStart;
  s.bTimeEndFields = in.bTimeEnd;
  s.bTagSettings = f.Tags != tsNone;
  s.bCustomTags = s.bTagSettings && in.TagSettings == kTagSettingsAdd;
  s.bTrackNumbers = s.bCustomTags && !in.bTagAutoNumbering;
  // The ID3 and APEv2 choices concern MP3 files and extracted raw streams only.
  s.bTagKinds = s.bCustomTags && (f.Tags == tsID3 || f.Tags == tsStream);
  s.bTagPaste = s.bCustomTags && in.bMetadataCopied;
  s.bMetadataPanelVisible = f.Tags != tsNone;
  return s;
}

}  // namespace sonarvo
