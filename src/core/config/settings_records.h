#pragma once
// Plain records of what the settings file keeps for the main window's panels, the file list's
// look, the main window itself and two secondary windows. The GUI copies its widgets into
// them and back; the settings file reads and writes only these records and TAppParams.
#include <QList>
#include <cstdint>
#include <QString>

#include "config/column_layout.h"

namespace sonarvo {

// English item texts of the Output panel's and Additional panel's lists (translatable).
inline constexpr const char* kOutDirModeItems[] = {"The same as input file", "System folder: Desktop",
                                                   "System folder: My Music", "System folder: My Documents",
                                                   "Custom"};
inline constexpr const char* kOutputExistsItems[] = {"Rename file", "Overwrite it", "Skip file"};
inline constexpr const char* kAfterConversionItems[] = {"Do nothing", "Close application",
                                                        "Shut down the computer"};

constexpr int kOutDirModeCount = 5;  // 0 same as input, 1 Desktop, 2 Music, 3 Documents, 4 custom
constexpr int kOutDirModeCustom = 4;
constexpr int kOutputExistsCount = 3;
constexpr int kAfterConversionCount = 3;

// The Output panel, plus the after-conversion choice of the Additional panel.
// List values are item indexes; -1 means no selection.
struct TOutputControls {
  int cbOutDirMode = 0;
  QString cbOutDir;          // the custom output directory box's text
  int cbOutputExists = 0;    // 0 rename, 1 overwrite, 2 skip
  bool chKeepDates = false;
  int cbAfterConversion = 0; // 0 do nothing, 1 close the program, 2 shut down
  // "Keep the folder structure": with a system or custom output folder, a file found by a
  // folder scan goes to the same subfolder below it as below the scanned folder.
  bool chKeepFolderTree = false;
};

inline constexpr const char* kTagSettingsItems[] = {"Copy from source", "Add custom metadata", "No metadata"};
inline constexpr const char* kMP3TagsToWriteItems[] = {"ID3v1 & ID3v2", "ID3v2", "ID3v1"};
inline constexpr const char* kAACTagsToWriteItems[] = {"APEv2", "ID3v2", "APEv2 & ID3v2"};

constexpr int kTagSettingsCopy = 0;
constexpr int kTagSettingsAdd = 1;
constexpr int kTagSettingsNone = 2;

// The Metadata panel: the eight fields, the three lists and the two check boxes.
struct TMetadataControls {
  QString edTagArtist;
  QString edTagAlbum;
  QString edTagTitle;
  QString edTagYear;
  QString edTagTrackNo;
  QString edTagTrackNo2;
  QString cbTagGenres;   // the editable genre box's text
  QString meTagComment;
  int cbTagSettings = kTagSettingsCopy;
  int cbMP3TagsToWrite = 0;  // 0 ID3v1 & ID3v2, 1 ID3v2, 2 ID3v1
  int cbAACTagsToWrite = 0;  // 0 APEv2, 1 ID3v2, 2 APEv2 & ID3v2
  bool chTagAutoNumbering = true;
  bool chTagAddEncoderInfo = true;
};

constexpr int kRowHeightMin = 12;
constexpr int kRowHeightMax = 50;
constexpr int kListFontSizeMin = 6;
constexpr int kListFontSizeMax = 20;

// The file list's look, as the grid is designed: 22-pixel rows, a footer with the totals,
// rows that can be dragged to a new place.
struct TListViewOptions {
  int RowHeight = 22;    // pixels, 12 to 50
  QString FontName;
  int FontSize = 8;      // points, 6 to 20
  bool bGridLines = true;
  bool bRowIndicator = false;
  bool bGridFooter = true;
  bool bAllowRowMoving = true;
  bool bAllowColumnMoving = false;
};

// Header height of the list for a font size: 22 pixels below 14 points, 34 from 14 up.
constexpr int HeaderHeightForFontSize(int fontSize) { return fontSize < 14 ? 22 : 34; }

constexpr int kMainWindowMinWidth = 600;
constexpr int kMainWindowMinHeight = 340;
constexpr int kProgressWindowMinWidth = 600;

// The main window: normal bounds, state and the folding panels.
struct TMainWindowSettings {
  bool bMaximized = false;
  int Left = 0;
  int Top = 0;
  int Width = 1024;
  int Height = 722;
  bool bSettingsPanelHidden = false;  // key "RightPanelCollapsed"
  bool fpOutputExpanded = true;
  bool fpProfileExpanded = true;
  bool fpAudioExpanded = true;
  bool fpAdditionalExpanded = false;
  bool fpTagExpanded = false;
  QString LastDir;         // initial directory of the add-files dialog
  bool bEscExit = false;   // read only: Esc closes the main window
};

// The progress window's keys (section "PROGRESS").
struct TProgressWindowSettings {
  bool chCloseAfterConversion = true;
  int Left = 0;
  int Top = 0;
  int Width = 600;
  int Height = 0;
};

enum TFileInfoTab : uint8_t { fitBasic, fitMediaInfo, fitFFprobe };

// The file information window's keys (section "FileInfo").
struct TFileInfoWindowSettings {
  int Width = 0;
  int Height = 0;
  TFileInfoTab ActiveTab = fitBasic;
};

// Everything the main window hands to the settings file besides TAppParams.
struct TSettingsRecords {
  TMainWindowSettings MainWindow;
  TOutputControls Output;
  TMetadataControls Metadata;
  TListViewOptions ListView;
  QList<TColumnInfo> Columns;  // the file list's columns in collection order
  TProgressWindowSettings Progress;
};

}  // namespace sonarvo
