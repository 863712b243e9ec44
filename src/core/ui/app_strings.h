#pragma once
// Every translatable text of the user interface, one record per window, with the built-in
// English texts and the language files that replace them.
//
// A language file is INI text: section "INFO" names the language ("LangName_InEnglish",
// "LangName_Native"); the sections "MAIN", "Errors", "FileInfo", "Options", "About", "Progress",
// "ToolsInfo", "DirectoryList" and "CheckUpdate" hold one key per string of the matching record.
// Values are taken literally; the two-character sequences "\n" and "\t" are turned into a line
// break and a tab only when a message is formed (FormatMessageText).
#include <QString>
#include <QStringList>
#include <span>

namespace sonarvo {

class TIniFile;

// Field names are the names of the controls and messages they serve.
struct TMainModuleStrings {
  // The loudness box of the Additional panel and the notes of a run about loudness.
  QString cpLoudness, lblLoudness, cbLoudness_None, cbLoudness_TrackTags, cbLoudness_AlbumTags,
      cbLoudness_Normalise, lblLoudnessTarget, LoudnessTarget_Streaming, LoudnessTarget_Podcasts,
      LoudnessTarget_ReplayGain, LoudnessTarget_Broadcast, lblLoudnessCustom, lblTruePeak, chLoudnessAlbum,
      LoudnessNoTags, LoudnessSilent, LoudnessPeakLimited, LoudnessTagsNotWritten, LoudnessNotMeasured,
      LoudnessAlbumSilent;
  QString Yes, Auto, UAuto, AverageShort, cbProfile_TheLastSessionSettings, cbProfile_DefaultSettings,
      Error, Errors, Abort, Aborted, Close, PleaseWait, Ready, OK_Renamed, Skipped, OK_Overwritten,
      CantCreateDirectory, NoOutputFolder, ScriptWouldReplaceInput, AbortAndClose, CannotWriteFile,
      OutputNotWritten, OutputIncomplete, OutputEmpty, NotRegularFileSkipped, InvalidNameSkipped, TooManyChaptersListedWhole,
      FileListTooLarge, NotRegularFile, actExploreDirectory, AudioBitrateMustBeInteger, AudioSamplingMustBeInteger,
      CommandLineInfo, FFmpegNotExists, FirstAudioTrack, AudioLanguageUndefined, AudioLanguage,
      AudioChannels, StartFrom_Percent, ExtractAudioStream, actShowSettingsPanel,
      actHideSettingsPanel, No, actShowCmdLine, cpProfile, mnuLinks, dlgSaveProfile_Filter,
      dlgOpenProfile_Filter, dlgSaveFileList_Filter, dlgOpenFileList_Filter, dlgSaveBAT_Filter,
      dlgOpen_Filter1, Custom, mnuFile, mnuFileList, mnuEncoder, mnuHelp, colNo, colFullFileName,
      colFile, colDirectory, colSize, colStatus, colDuration, colVideo, colIcon, colAudio,
      colAudioCodec, colAudioBitrate, colAudioChannels, colAudioSampling, colAudioStreamSize,
      colAudioCodecID, colAudioProfile, colTitle, colArtist, colAlbum, colTrackNo, colYear, colGenre,
      colMenu, colChapterCount, colChapterTitle, colChapterStart, colChapterEnd, colChapterNo,
      actConvert, actExit, actLoadProfile, actSaveProfile, actAddFiles, actAddFolder,
      actRemoveChecked, actMinimizeToTray, actShowMainWindow, actLoadFileList, actSaveFileList,
      actCheckAll, actInvertSelection, actUncheckAll, actCheckSelected, actUncheckSelected,
      actClearFileList, actGoToHomePage, actAbout, actShowOptions, actStayOnTop, actBrowseOutDir,
      actExploreOutDir, actSaveBAT, actSetDefaultEncoderSettings, actShowHideFormErrors,
      actShowHideFileInfo, actShowProgressWindow, lblIfOutputExists, lblAfterConversion,
      cbAfterConversion_DoNothing, cbAfterConversion_CloseApplication, cbAfterConversion_CloseWindows,
      cbOutputExists_Rename, cbOutputExists_Overwrite, cbOutputExists_Skip, cpOutput, cpVideo,
      cpAudio, cpAdditional, cpTag, lblOutputFormat, lblAudioSampling, lblAudioChannels,
      lblAudioBitrate, btnAdd, btnAddFolder, btnRemove, btnConvert, btnOptions, btnHomePage, btnAbout,
      btnFileInfo, lblAudioVolume, gbFFmpegParams, Converting, Done, gbAudioTrackNo, Play,
      gbTimeRange, chTimeStart, chTimeEnd, lblTimeH, lblTimeM, lblTimeS, lblTimeMs, lblBitrateMode,
      lblLamePreset, lblTagSettings, Tag_Copy, Tag_Add, Tag_None, MP3TagsToWrite, AACTagsToWrite,
      TagArtist, TagAlbum, TagTitle, TagYear, TagTrackNo, TagGenre, TagComment, btnTagFileName,
      btnTagFileNameHint, chTagAddEncoderInfo, chTagAutoNumbering, actTagCopy, actTagPaste,
      actTagClear, OutputDir, OutDirMode_TheSame, OutDirMode_Desktop, OutDirMode_MyMusic,
      OutDirMode_MyDocuments, OutDirMode_Custom, EditOutputDirList, actPanelsExpand,
      actPanelsCollapse, actToolsInfo, mnuColumns, actCheckUpdate, chKeepDates, KeepDates,
      lblAudioStereoMode, lblAudioAlgoQuality, chAudioLowpassFilter, chKeepFolderTree, KeepFolderTree,
      PictureDamaged, PictureTooLarge, OutputFormatAAC, OutputFormatOpus, OutputFormatVorbis, OutputFormatFLAC,
      lblQuality, lblCompressionLevel, EncoderMissing, ChannelsDownmixed, DepthReduced, EmptyListHint,
      actGoToDonation;
  // The desktop notification when a run ends unseen.
  QString NotifyRunDone, NotifyRunAborted, NotifyRunCounts, NotifyOpenOutputFolder, NotifyShowErrorLog;
  // The next start after a run that did not end.
  QString RestoreRunList;
};

struct TErrorsModuleStrings {
  QString Caption, actClose, actSaveLog, actClearLog, dlgSaveLogFilter;
};

struct TFileInfoModuleStrings {
  QString Caption, lblDataStreams, ColumnTitle_Stream, ColumnTitle_Details, gbGeneralInfo, lblFileSize,
      lblDuration, lblFileName, lblDirectory, lblOverallBitrate, lblFormat, lblNumberOfDataStreams,
      lblNumberOfAudioStreams, lblEncodedApplication, gbAudioStream, lblAudioCodec, lblAudioProfile,
      lblAudioBitrate, lblSamplingRate, lblBitsPerSample, lblAudioFrames, lblAudioLanguage,
      lblAudioStreamSize, lblAudioEncodedLibrary, lblAudioStreamIndex, lblVideoDelay, actClose,
      actSave, Report_FirstAudioStream, Report_DataStream, actCopy, btnCopy, tabBasicInfo,
      tabDetailedInfo, Report_Info, Report_File, Report_GeneralInfo, Report_AudioStream,
      Report_DataStreams, lblChannels, dlgSaveFilter, FileNotFound;
};

struct TOptionsModuleStrings {
  QString Caption, gbShortcuts, chShortcutDesktop, chShortcutStartMenu, gbLanguage, lblVisualStyle,
      pnFileList, lblFileListFontName, lblFileListFontSize, lblFileListRowHeight,
      chFileListAllowRowMoving, chFileListAllowColumnMoving, chFileListGridLines, chFileListFooter,
      chFileListRowIndicator, chFileListIconClickOpen, btnCreateShortcutOnDesktop, lblFileAnalysis,
      FileAnalysis_Full, FileAnalysis_Quick, FileAnalysis_None, chSplitChapters, lblParallelJobs,
      chNotifyRunEnd, chSplitLongFiles;
};

struct TProgressModuleStrings {
  QString Caption, lblEncoderOutput, lblStatus, lblInputFile, lblOutputFile, btnAbort,
      chHideEncoderOutput, Conversion_Pass, Conversion_Speed, Conversion_FramesPerSecond,
      Conversion_Frame, chCloseAfterConversion, lblTime, lblSize, lblBitrate, lblSpeed, lblProgress,
      ConvertingFile, Conversion_Complete, lblTimeLeft, lblRunProgress, lblRunningJobs;
};

struct TAboutModuleStrings {
  QString Caption, Donation;
};

struct TToolsInfoModuleStrings {
  QString Caption, actClose;
};

struct TDirectoryListModuleStrings {
  QString Caption, actAddNewRow, actAddNewFolder, actRemoveSelected, actLoadList, actSaveList,
      actSelectAll, actUnselectAll, actOk, actCancel, colNo, colActive, colDirectory, lblDragInfo;
};

struct TCheckUpdateModuleStrings {
  QString Caption, actClose, lblUserVersion, lblLatestVersion, CheckNow, GoToDownloadPage, btnDownload,
      NoUpdates, UpdatesAvailable, CheckingUpdates, ConnectionFailed, CannotCheck;
};

class TAppStrings {
 public:
  TAppStrings();  // English

  // Every field back to its English text.
  void SetEN();
  // Overlays the strings with the values of a language file, key by key; a key the file lacks
  // keeps the field's current value (so call SetEN first to fall back to English). A missing,
  // unreadable or oversized file changes nothing. The fields that are English only are never read.
  void LoadFromFile(const QString& fileName);
  // The same from a language file's text already read.
  void LoadFromIni(const TIniFile& ini);

  TMainModuleStrings Main;
  TErrorsModuleStrings Errors;
  TFileInfoModuleStrings FileInfo;
  TOptionsModuleStrings Options;
  TProgressModuleStrings Progress;
  TAboutModuleStrings About;
  TToolsInfoModuleStrings ToolsInfo;
  TDirectoryListModuleStrings DirectoryList;
  TCheckUpdateModuleStrings CheckUpdate;
};

extern TAppStrings AppStrings;

// One string of TAppStrings as a language file addresses it. The table of all of them is what
// SetEN and LoadFromFile walk, so a language file can be written and checked mechanically.
struct TAppStringKey {
  const char* Record;     // field of TAppStrings, e.g. "Main"
  const char* Section;    // language file section, e.g. "MAIN"
  const char* Field;      // field of the record, e.g. "chKeepDates"
  const char* Key;        // language file key, e.g. "chKeepFileDates"
  bool bTranslatable;     // false: always English, never read from a language file
  const char* English;    // UTF-8; nullptr when EnglishFn supplies the text
  QString (*EnglishFn)();
  QString& (*Ref)(TAppStrings&);
  const QString& (*CRef)(const TAppStrings&);

  QString EnglishText() const { return EnglishFn ? EnglishFn() : QString::fromUtf8(English); }
  QString& Of(TAppStrings& s) const { return Ref(s); }
  const QString& Of(const TAppStrings& s) const { return CRef(s); }
};

// Every string, the sections in the order LoadFromFile reads them, the keys of a section in
// record order.
std::span<const TAppStringKey> AppStringKeys();
// The language file sections in reading order: "MAIN", "Errors", ... "CheckUpdate".
QStringList AppStringSections();
// The entry of a section and key (case-insensitive), or nullptr.
const TAppStringKey* FindAppStringKey(const QString& section, const QString& key);

// Language files larger than this are not read: a real one is a few dozen kilobytes.
constexpr qint64 MAX_LANG_FILE_SIZE = 4 * 1024 * 1024;

// The text of a complete language file holding every translatable string of s, the sections in
// reading order, LF line ends (the shipped English.ini is this text of the English strings).
QString LanguageFileText(const TAppStrings& s, const QString& langNameInEnglish, const QString& langNameNative);

}  // namespace sonarvo
