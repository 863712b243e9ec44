// The English texts of the secondary windows, the sections in reading order.
#include "ui/app_strings_tables.h"

namespace sonarvo::app_strings_detail {

namespace {

// clang-format off
const TAppStringKey kWindows[] = {
// "Errors"
#define KEY(f, text) SONARVO_KEY_ENTRY(Errors, TErrorsModuleStrings, "Errors", f, #f, true, text)
#define KEY_AS(f, key, text) SONARVO_KEY_ENTRY(Errors, TErrorsModuleStrings, "Errors", f, key, true, text)
#define ENGLISH_ONLY(f, text) SONARVO_KEY_ENTRY(Errors, TErrorsModuleStrings, "Errors", f, #f, false, text)
  KEY(Caption, "Errors"),
  KEY(actClose, "Close"),
  KEY(actSaveLog, "Save log..."),
  KEY(actClearLog, "Clear log"),
  KEY(dlgSaveLogFilter, "Log file"),
#undef KEY
#undef KEY_AS
#undef ENGLISH_ONLY
// "FileInfo"
#define KEY(f, text) SONARVO_KEY_ENTRY(FileInfo, TFileInfoModuleStrings, "FileInfo", f, #f, true, text)
#define KEY_AS(f, key, text) SONARVO_KEY_ENTRY(FileInfo, TFileInfoModuleStrings, "FileInfo", f, key, true, text)
#define ENGLISH_ONLY(f, text) SONARVO_KEY_ENTRY(FileInfo, TFileInfoModuleStrings, "FileInfo", f, #f, false, text)
  KEY(Caption, "File properties"),
  KEY(lblDataStreams, "Data streams:"),
  KEY(ColumnTitle_Stream, "Stream"),
  KEY(ColumnTitle_Details, "Details"),
  KEY(gbGeneralInfo, "General info"),
  KEY(lblFileSize, "File size:"),
  KEY(lblDuration, "Duration:"),
  KEY(lblFileName, "File name:"),
  KEY(lblDirectory, "Directory:"),
  KEY(lblOverallBitrate, "Overall bitrate:"),
  KEY(lblFormat, "Format:"),
  KEY(lblNumberOfDataStreams, "Number of all data streams:"),
  KEY(lblNumberOfAudioStreams, "Number of audio streams:"),
  KEY(lblEncodedApplication, "Encoded application:"),
  KEY(gbAudioStream, "Audio stream"),
  KEY(lblAudioCodec, "Audio codec:"),
  KEY(lblAudioProfile, "Profile:"),
  KEY(lblAudioBitrate, "Bitrate:"),
  KEY(lblSamplingRate, "Sampling rate:"),
  KEY(lblBitsPerSample, "Bits per sample:"),
  KEY(lblAudioFrames, "Samples:"),
  KEY(lblAudioLanguage, "Language:"),
  KEY(lblAudioStreamSize, "Stream size:"),
  KEY(lblAudioEncodedLibrary, "Encoded library:"),
  KEY(lblAudioStreamIndex, "Stream index:"),
  KEY(lblVideoDelay, "Video delay:"),
  KEY(actClose, "Close"),
  KEY(actSave, "Save..."),
  KEY(Report_FirstAudioStream, "FIRST AUDIO STREAM"),
  KEY(Report_DataStream, "DATA STREAM"),
  KEY(actCopy, "Copy to the Clipboard"),
  KEY(btnCopy, "Copy"),
  KEY(tabBasicInfo, "Basic info"),
  KEY(tabDetailedInfo, "Detailed info"),
  KEY(Report_Info, "%s - File information report"),
  KEY(Report_File, "File:"),
  KEY(Report_GeneralInfo, "GENERAL INFO"),
  KEY(Report_AudioStream, "AUDIO STREAM"),
  KEY(Report_DataStreams, "DATA STREAMS:"),
  KEY(lblChannels, "Channels:"),
  KEY(dlgSaveFilter, "Text files (*.TXT)"),
  KEY(FileNotFound, "The file no longer exists."),
#undef KEY
#undef KEY_AS
#undef ENGLISH_ONLY
// "Options"
#define KEY(f, text) SONARVO_KEY_ENTRY(Options, TOptionsModuleStrings, "Options", f, #f, true, text)
#define KEY_AS(f, key, text) SONARVO_KEY_ENTRY(Options, TOptionsModuleStrings, "Options", f, key, true, text)
#define ENGLISH_ONLY(f, text) SONARVO_KEY_ENTRY(Options, TOptionsModuleStrings, "Options", f, #f, false, text)
  KEY(Caption, "Options"),
  KEY(gbShortcuts, "Shortcuts"),
  KEY(chShortcutDesktop, "On the Desktop"),
  KEY(chShortcutStartMenu, "In the Start Menu"),
  KEY(gbLanguage, "Language"),
  KEY(lblVisualStyle, "Visual style:"),
  KEY(pnFileList, "File list"),
  KEY(lblFileListFontName, "Font name:"),
  KEY(lblFileListFontSize, "Font size:"),
  KEY(lblFileListRowHeight, "Row height:"),
  KEY(chFileListAllowRowMoving, "Allow row moving"),
  KEY(chFileListAllowColumnMoving, "Allow column moving"),
  KEY(chFileListGridLines, "Show grid lines"),
  KEY(chFileListFooter, "Show table footer"),
  KEY(chFileListRowIndicator, "Show selected row indicator"),
  KEY(chFileListIconClickOpen, "Open file after click on the icon"),
  KEY(btnCreateShortcutOnDesktop, "Create shortcut on the Desktop"),
  KEY(lblFileAnalysis, "File analysis:"),
  KEY(FileAnalysis_Full, "Full"),
  KEY(FileAnalysis_Quick, "Quick"),
  KEY(FileAnalysis_None, "None"),
  KEY(chSplitChapters, "Split files by chapters"),
  KEY(lblParallelJobs, "Simultaneous conversions:"),
  KEY(chNotifyRunEnd, "Notify me when a conversion ends in the background"),
  KEY(chSplitLongFiles, "Convert a long file on several cores at once"),
#undef KEY
#undef KEY_AS
#undef ENGLISH_ONLY
// "About"
#define KEY(f, text) SONARVO_KEY_ENTRY(About, TAboutModuleStrings, "About", f, #f, true, text)
#define KEY_AS(f, key, text) SONARVO_KEY_ENTRY(About, TAboutModuleStrings, "About", f, key, true, text)
#define ENGLISH_ONLY(f, text) SONARVO_KEY_ENTRY(About, TAboutModuleStrings, "About", f, #f, false, text)
  KEY(Caption, "About"),
  KEY(Donation, "DONATION"),
#undef KEY
#undef KEY_AS
#undef ENGLISH_ONLY
// "Progress"
#define KEY(f, text) SONARVO_KEY_ENTRY(Progress, TProgressModuleStrings, "Progress", f, #f, true, text)
#define KEY_AS(f, key, text) SONARVO_KEY_ENTRY(Progress, TProgressModuleStrings, "Progress", f, key, true, text)
#define ENGLISH_ONLY(f, text) SONARVO_KEY_ENTRY(Progress, TProgressModuleStrings, "Progress", f, #f, false, text)
  KEY(Caption, "Conversion"),
  KEY(lblEncoderOutput, "Encoder output:"),
  KEY(lblStatus, "Status:"),
  KEY(lblInputFile, "Input file:"),
  KEY(lblOutputFile, "Output file:"),
  KEY(btnAbort, "Abort"),
  KEY(chHideEncoderOutput, "Don't show encoder output"),
  KEY(Conversion_Pass, "pass"),
  KEY(Conversion_Speed, "Speed:"),
  KEY(Conversion_FramesPerSecond, "frames/sec"),
  KEY(Conversion_Frame, "Frame:"),
  KEY(chCloseAfterConversion, "Close after conversion"),
  KEY(lblTime, "Time:"),
  KEY(lblSize, "Size:"),
  KEY(lblBitrate, "Bitrate:"),
  KEY(lblSpeed, "Speed:"),
  KEY(lblProgress, "Progress:"),
  KEY(ConvertingFile, "Converting file:"),
  KEY(Conversion_Complete, "Complete:"),
  KEY(lblTimeLeft, "Time left:"),
  KEY(lblRunProgress, "All files:"),
  KEY(lblRunningJobs, "Running:"),
#undef KEY
#undef KEY_AS
#undef ENGLISH_ONLY
// "ToolsInfo"
#define KEY(f, text) SONARVO_KEY_ENTRY(ToolsInfo, TToolsInfoModuleStrings, "ToolsInfo", f, #f, true, text)
#define KEY_AS(f, key, text) SONARVO_KEY_ENTRY(ToolsInfo, TToolsInfoModuleStrings, "ToolsInfo", f, key, true, text)
#define ENGLISH_ONLY(f, text) SONARVO_KEY_ENTRY(ToolsInfo, TToolsInfoModuleStrings, "ToolsInfo", f, #f, false, text)
  KEY(Caption, "Tools info"),
  ENGLISH_ONLY(actClose, "Close"),
#undef KEY
#undef KEY_AS
#undef ENGLISH_ONLY
// "DirectoryList"
#define KEY(f, text) SONARVO_KEY_ENTRY(DirectoryList, TDirectoryListModuleStrings, "DirectoryList", f, #f, true, text)
#define KEY_AS(f, key, text) SONARVO_KEY_ENTRY(DirectoryList, TDirectoryListModuleStrings, "DirectoryList", f, key, true, text)
#define ENGLISH_ONLY(f, text) SONARVO_KEY_ENTRY(DirectoryList, TDirectoryListModuleStrings, "DirectoryList", f, #f, false, text)
  KEY(Caption, "Directories"),
  KEY(actAddNewRow, "Add new row"),
  KEY(actAddNewFolder, "Add new folder..."),
  KEY(actRemoveSelected, "Remove selected rows"),
  KEY(actLoadList, "Load directory list..."),
  KEY(actSaveList, "Save directory list..."),
  KEY(actSelectAll, "Select all rows"),
  KEY(actUnselectAll, "Unselect all rows"),
  KEY(actOk, "OK"),
  KEY(actCancel, "Cancel"),
  KEY(colNo, "No"),
  KEY(colActive, "Active"),
  KEY(colDirectory, "Directory"),
  KEY(lblDragInfo, "You can drop folders from the file manager"),
#undef KEY
#undef KEY_AS
#undef ENGLISH_ONLY
// "CheckUpdate"
#define KEY(f, text) SONARVO_KEY_ENTRY(CheckUpdate, TCheckUpdateModuleStrings, "CheckUpdate", f, #f, true, text)
#define KEY_AS(f, key, text) SONARVO_KEY_ENTRY(CheckUpdate, TCheckUpdateModuleStrings, "CheckUpdate", f, key, true, text)
#define ENGLISH_ONLY(f, text) SONARVO_KEY_ENTRY(CheckUpdate, TCheckUpdateModuleStrings, "CheckUpdate", f, #f, false, text)
  KEY(Caption, "Check for updates"),
  ENGLISH_ONLY(actClose, "Close"),
  KEY(lblUserVersion, "Your version:"),
  KEY(lblLatestVersion, "The latest version:"),
  KEY(CheckNow, "Check now"),
  KEY(GoToDownloadPage, "Go to the download page..."),
  KEY(btnDownload, "Download..."),
  KEY(NoUpdates, "No updates available.\\nYou have the latest version."),
  KEY(UpdatesAvailable, "A new version is available."),
  KEY(CheckingUpdates, "Checking available updates.\\nPlease wait..."),
  KEY(ConnectionFailed, "Can not connect to the server.\\nPlease try again in a few minutes."),
  KEY(CannotCheck, "Unable to retrieve version information.\\nPlease try again in a few minutes."),
#undef KEY
#undef KEY_AS
#undef ENGLISH_ONLY
};
// clang-format on

}  // namespace

// kWindows holds one block per section. Each block redefines KEY (the key named after the field,
// translatable), KEY_AS and ENGLISH_ONLY for its record and undefines them before the next block,
// so the blocks' order is the reading order that AppStringKeys appends after MainStringKeys. The
// two actClose entries made with ENGLISH_ONLY are skipped by LoadFromIni and left out of
// LanguageFileText. A "\\n" in a text is the two characters backslash and n, not a line break.
std::span<const TAppStringKey> WindowStringKeys() { return kWindows; }

}  // namespace sonarvo::app_strings_detail
