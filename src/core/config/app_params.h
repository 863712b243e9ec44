#pragma once
// Application-wide parameters: the portable layout beside the executable, the located
// external tools, the command-line record and the options that several subsystems read.
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>

namespace sonarvo {

// A 32-bit colour value: red in the low byte, then green, then blue.
using TColor = uint32_t;
constexpr TColor RGBColor(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<TColor>(r) | (static_cast<TColor>(g) << 8) | (static_cast<TColor>(b) << 16);
}

enum TFileAnalysis : uint8_t { faNone, faQuick, faFull };
enum TMP3TagsToWrite : uint8_t { mttwID3v1, mttwID3v2, mttwBoth };
enum TAACTagsToWrite : uint8_t { attwAPE, attwID3, atteBoth };
enum TOverwriteParams : uint8_t { opRename, opOverwrite, opSkip };

struct TFontParams {
  QString Name;
  int Size = 0;
};

// One entry of an output directory list.
struct TListFileRec {
  bool Active = false;
  QString ItemValue;
};

// The most jobs at once that the ParallelJobs setting and -JOBS name; 0 there means Auto.
constexpr int kMaxParallelJobs = 16;

struct TRunParams {
  bool bAutoConvert = false;
  bool bAutoClose = false;
  TOverwriteParams Overwrite = opRename;
  bool bOverwriteParams = false;
  QString OutFile;
  QString OutDir;
  int Silent = 0;
  bool bKeepTree = false;  // -KEEPTREE: outputs keep the folder structure below an added folder
  bool bJobsParam = false; // -JOBS=N was given: Jobs holds N (0 = Auto)
  int Jobs = 0;
  bool bNoSplit = false;   // -NOSPLIT: a long file is never split over several processes
  bool bSaveHtml = true;  // no switch sets it and nothing reads it
  // -FORMAT=, -BITRATE= and -QUALITY= as given (empty: not given); applied over the profile
  // once every switch is read (ApplyEncoderSwitches).
  QString FormatParam;
  QString BitrateParam;
  QString QualityParam;
  // -REPLAYGAIN=OFF|TRACK|ALBUM, -NORMALIZE=LUFS and -TRUEPEAK=dBTP as given, applied with them.
  QString ReplayGainParam;
  QString NormalizeParam;
  QString TruePeakParam;
};

struct TAppParams {
  QString LanguageIni;
  bool AcceptAllMediaFiles = false;
  QString ffmpeg;
  QString ffplay;
  QString ffprobe;
  QString MediaInfoDll;
  QString ToolsDir;
  QString LangDir;
  QString DataDir;
  QString StylesDir;
  QString IniName;
  QString AudioBitratesFile;
  QString ProfilesDir;
  QString LastProfileFile;
  QString LogDir;
  TColor ColorOK = 0;
  TColor ColorError = 0;
  bool DragAcceptDirectories = false;
  QString BatPreview;
  TRunParams RunParams;
  bool OpenFileAfterIconClick = false;
  TFileAnalysis FileAnalysis = faNone;
  QString StyleName;
  TMP3TagsToWrite MP3TagsToWrite = mttwID3v1;
  TAACTagsToWrite AACTagsToWrite = attwAPE;
  bool SplitChapters = false;
  TFontParams MonospaceFont;
  QString ListFile_Directories;
  QList<TListFileRec> ArrListOutputDirectories;
  bool KeepFileDates = false;
  // "Simultaneous conversions": 0 Auto (one per processor), else 1 to 16 jobs at once.
  int ParallelJobs = 0;
  // A long file is encoded by the run's idle processes at once, in segments joined exactly.
  bool SplitLongFiles = true;
  // A desktop notification when a run ends while the program is not in front.
  bool NotifyRunEnd = true;
  bool DarkStyle = false;
  // Declared for compatibility of the record; no behaviour uses them.
  bool DeleteIncomplete = false;
  QString DirListFile;
  QString LastDir;
  QString LnkShortName;
  TColor ColorProgressDark = 0;
  TColor ColorProgressLight = 0;
  // The executable's directory (the base of the .ver search).
  QString ExeDir;
  // Where the layout above lives (see config/app_locations.h): the written files below UserDir,
  // the shipped ones behind them below SharedDir. A portable program has UserDir == ExeDir and
  // no SharedDir.
  QString UserDir;
  QString SharedDir;
  bool bPortable = true;
};

extern TAppParams AppParams;

inline const QString APP_NAME = QStringLiteral("Sonarvo");
inline const QString APP_INI_NAME = QStringLiteral("Sonarvo.ini");
inline const QString APP_PORTABLE_ZIP = QStringLiteral("Sonarvo_PORTABLE.zip");
inline const QString APP_HOME_URL = QStringLiteral("https://sonarvo.org");
// The application's title outside a run (the taskbar entry) and in the encoder tag.
inline const QString APP_TITLE = QStringLiteral("Sonarvo 1.4  [64-bit]");
inline const QString PREVIEW_SCRIPT_NAME = QStringLiteral("sonarvo_preview.sh");

struct TAppLocations;

// Clears every field, then fills the layout paths below the locations' UserDir, the colours,
// flags, StyleName and RunParams. Does not locate tools, BatPreview or MonospaceFont.
void InitAppParams(TAppParams& ap, const TAppLocations& locations);
// The portable layout below exeDir.
void InitAppParams(TAppParams& ap, const QString& exeDir);
// The running program: portable or installed as DetectAppLocations decides, with the user's
// XDG config directory.
void InitAppParams(TAppParams& ap);

// Each returns the located tool's full path (empty when missing) and stores it in its field.
QString FindFFmpeg(TAppParams& ap);
QString FindFFplay(TAppParams& ap);
QString FindFFprobe(TAppParams& ap);
QString FindMediaInfoDll(TAppParams& ap);

// Searches tool-description files in "<parent of base>/_common", then "<parent of base>".
QString FindToolByVerFile(const QString& base, const QString& tool, const QString& bits,
                          const QString& version);

// The text of the FFmpeg-missing warning formed from the FFmpegNotExists string.
QString FFmpegNotExistsMessage(const QString& ffmpegNotExistsText);
// The English FFmpegNotExists string.
QString DefaultFFmpegNotExistsText();

// The last step of tool location: a program on PATH (bLibrary false) or the full path of the
// library the dynamic loader finds (bLibrary true). Replaceable so that tests control it;
// returns the previous lookup.
using TSystemToolLookup = std::function<QString(const QString& name, bool bLibrary)>;
TSystemToolLookup SetSystemToolLookup(TSystemToolLookup lookup);

// The preview script's path in the system's temporary directory.
QString DefaultBatPreviewPath();

}  // namespace sonarvo
