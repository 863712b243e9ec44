/*
 * Sets up the application's parameter record and finds the external tools it runs. InitAppParams
 * resets the record and builds the layout paths from the detected locations. Each Find function
 * then tries a fixed chain of places for one tool: the path already stored, the tools directory,
 * tool-description (.ver) files around the executable's parent directory, and last a system
 * lookup. Each tool's constants sit in one TToolRow, so the chain is written once in FindTool,
 * which reads and writes the row's TAppParams field through a member pointer. The system lookup is
 * a replaceable global, so tests can control the last step.
 */
#include "config/app_params.h"

#include <dlfcn.h>
#include <link.h>

#include <QDir>
#include <QStandardPaths>
#include <algorithm>

#include "config/app_locations.h"
#include "config/ini_file.h"
#include "platform/paths.h"
#include "ui/message_text.h"

namespace sonarvo {

// The process-wide record; it keeps its default member values until InitAppParams fills it.
TAppParams AppParams;

namespace {

// Per-tool constants for FindTool; Field points to the TAppParams member that supplies the
// remembered path and also receives the result.
struct TToolRow {
  QString TAppParams::*Field;
  const char* SubPath;   // below the tools directory
  const char* ToolName;  // "tool" key of the description file
  const char* Bits;
  const char* Version;
  const char* FileBesideVer;  // joined to the description file's directory
  const char* SystemName;     // the PATH name, or the loader name of the library
  bool bLibrary;
};

// FileBesideVer starts with "/" because it is appended directly to the directory that holds the
// matching description file.
const TToolRow kFFmpeg{&TAppParams::ffmpeg, "/FFmpeg64/ffmpeg", "ffmpeg", "64", "N-94597-g74e6800381",
                       "/ffmpeg", "ffmpeg", false};
const TToolRow kFFplay{&TAppParams::ffplay, "/FFmpeg64/ffplay", "ffplay", "64", "N-94597-g74e6800381",
                       "/ffplay", "ffplay", false};
const TToolRow kFFprobe{&TAppParams::ffprobe, "/FFmpeg64/ffprobe", "ffprobe", "64", "N-94597-g74e6800381",
                        "/ffprobe", "ffprobe", false};
const TToolRow kMediaInfo{&TAppParams::MediaInfoDll, "/MediaInfo64/libmediainfo.so.0", "MediaInfo", "64",
                          "19.09.0.0", "/libmediainfo.so.0", "libmediainfo.so.0", true};

// Maps an upper-cased tool name to its description file's name; any other name gives an empty
// text, which makes FindToolByVerFile return empty at once.
QString VerFileNameFor(const QString& upperTool) {
  if (upperTool == QLatin1String("FFMPEG")) return QStringLiteral("ffmpeg.ver");
  if (upperTool == QLatin1String("MEDIAINFO")) return QStringLiteral("MediaInfo.ver");
  if (upperTool == QLatin1String("FFPLAY")) return QStringLiteral("ffplay.ver");
  if (upperTool == QLatin1String("FFPROBE")) return QStringLiteral("ffprobe.ver");
  return QString();
}

// Compares the upper-cased tool with each row's ToolName upper-cased, so "MEDIAINFO" finds the
// "MediaInfo" row; no match gives an empty text.
QString FileBesideVerFor(const QString& upperTool) {
  for (const TToolRow* row : {&kFFmpeg, &kFFplay, &kFFprobe, &kMediaInfo})
    if (QString::fromLatin1(row->ToolName).toUpper() == upperTool) return QString::fromLatin1(row->FileBesideVer);
  return QString();
}

// Pseudo file systems hold no tools and are huge; they are left out of a search of "/".
bool IsPseudoFileSystem(const QString& path) {
  return path == QLatin1String("/proc") || path == QLatin1String("/sys") || path == QLatin1String("/dev");
}

// Appends each subdirectory below dir, the parent before its children, recursing at depths 0 to 2,
// which covers three levels below the area; symbolic links are not followed. An empty dir lists
// "/" and builds children as "/usr" rather than "//usr".
void CollectDirs(const QString& dir, int depth, QStringList& out) {
  if (depth >= 3) return;
  const QDir d(dir.isEmpty() ? QStringLiteral("/") : dir);
  const QStringList subs = d.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
  for (const QString& s : subs) {
    const QString p = dir + QLatin1Char('/') + s;
    if (IsPseudoFileSystem(p)) continue;
    out << p;
    CollectDirs(p, depth + 1, out);
  }
}

// One area: its root and subdirectories down to three levels, in case-insensitive order;
// the first description file naming the wanted tool decides, even when the tool is missing.
QString SearchVerArea(const QString& area, const QString& verName, const QString& fileBeside,
                      const QString& tool, const QString& bits, const QString& version) {
  // An empty area stands for the root: it skips the existence test, and its description path
  // becomes "/" plus the name.
  if (!area.isEmpty() && !QDir(area).exists()) return QString();
  QStringList dirs{area};
  CollectDirs(area, 0, dirs);
  // A prefix sorts lower, so the area itself comes before its subdirectories; e.g. "/a/ffmpeg.ver"
  // is read before "/a/b/ffmpeg.ver".
  std::stable_sort(dirs.begin(), dirs.end(), [](const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
  });
  for (const QString& dir : dirs) {
    const QString verFile = dir + QLatin1Char('/') + verName;
    if (!FileExists(verFile)) continue;
    const TIniFile ini(verFile);
    if (!ini.SectionExists(QStringLiteral("MAIN"))) continue;
    // All three keys are upper-cased and compared with arguments the caller has already
    // upper-cased, so letter case never matters; a missing key reads as empty and fails the match.
    if (ini.ReadString(QStringLiteral("MAIN"), QStringLiteral("tool"), QString()).toUpper() == tool &&
        ini.ReadString(QStringLiteral("MAIN"), QStringLiteral("bits"), QString()).toUpper() == bits &&
        ini.ReadString(QStringLiteral("MAIN"), QStringLiteral("ver"), QString()).toUpper() == version) {
      // The tool must sit in the same directory as the matching description file; if it is missing
      // there, the search ends empty and no later directory is tried.
      const QString candidate = dir + fileBeside;
      return FileExists(candidate) ? candidate : QString();
    }
  }
  return QString();
}

// Loads the library by the name the loader resolves, reads its full path from the loader's link
// map, then closes the handle. The result is empty when loading fails or the map holds no name.
QString SystemLibraryPath(const char* soname) {
  void* h = dlopen(soname, RTLD_LAZY | RTLD_LOCAL);
  if (!h) return QString();
  QString path;
  struct link_map* lm = nullptr;
  if (dlinfo(h, RTLD_DI_LINKMAP, &lm) == 0 && lm && lm->l_name && lm->l_name[0])
    path = QFile::decodeName(lm->l_name);
  dlclose(h);
  return path;
}

// The default last step: a library is found through the loader, and a program through the PATH
// search of QStandardPaths::findExecutable, which returns an empty text when the program is
// absent.
QString DefaultSystemToolLookup(const QString& name, bool bLibrary) {
  if (bLibrary) return SystemLibraryPath(name.toLocal8Bit().constData());
  return QStandardPaths::findExecutable(name);
}

TSystemToolLookup g_SystemToolLookup = DefaultSystemToolLookup;

// An existing stored path, once passed through ExpandFileName, is kept and the chain is skipped.
// Otherwise each step runs only while the result so far is not an existing file, and a final miss
// clears it, so the field ends as an existing file or empty.
QString FindTool(TAppParams& ap, const TToolRow& row) {
  QString result = ExpandFileName(ap.*row.Field);
  if (!FileExists(result)) {
    result = UserOrSharedFile(ap, ap.ToolsDir + QString::fromLatin1(row.SubPath));
    // The description search is gated by SearchesToolDescriptions and starts from ExeDir, not from
    // ToolsDir.
    if (!FileExists(result) && SearchesToolDescriptions(ap))
      result = FindToolByVerFile(ap.ExeDir, QString::fromLatin1(row.ToolName), QString::fromLatin1(row.Bits),
                                 QString::fromLatin1(row.Version));
    // Installed system-wide: the program on PATH, or the library the dynamic loader finds.
    if (!FileExists(result) && g_SystemToolLookup)
      result = g_SystemToolLookup(QString::fromLatin1(row.SystemName), row.bLibrary);
    if (!FileExists(result)) result.clear();
  }
  ap.*row.Field = result;
  return result;
}

}  // namespace

// Installs the new lookup and returns the old one so a caller can restore it; an empty function
// turns the system step off, because FindTool tests it before calling.
TSystemToolLookup SetSystemToolLookup(TSystemToolLookup lookup) {
  TSystemToolLookup old = g_SystemToolLookup;
  g_SystemToolLookup = std::move(lookup);
  return old;
}

// Assigning a default record first clears tool paths, lists and run switches left from earlier, so
// only the fields set below hold values.
void InitAppParams(TAppParams& ap, const TAppLocations& locations) {
  ap = TAppParams{};
  ap.ExeDir = ExcludeTrailingDotAndSlash(locations.ExeDir);
  ap.UserDir = ExcludeTrailingDotAndSlash(locations.UserDir);
  ap.SharedDir = ExcludeTrailingDotAndSlash(locations.SharedDir);
  ap.bPortable = locations.bPortable;
  // Every written-file path below hangs off UserDir, which equals ExeDir for a portable program.
  const QString& dir = ap.UserDir;
  ap.ToolsDir = dir + QStringLiteral("/tools");
  ap.LangDir = dir + QStringLiteral("/lang");
  ap.DataDir = dir + QStringLiteral("/data");
  ap.StylesDir = dir + QStringLiteral("/styles");
  ap.ProfilesDir = dir + QStringLiteral("/profiles");
  ap.IniName = dir + QLatin1Char('/') + APP_INI_NAME;
  ap.LastProfileFile = ap.ProfilesDir + QStringLiteral("/__Last.ini");
  ap.ListFile_Directories = ap.DataDir + QStringLiteral("/directories.ini");
  // Resolved once, here, through UserOrSharedFile, so the path may name a file below SharedDir
  // instead of DataDir.
  ap.AudioBitratesFile = UserOrSharedFile(ap, ap.DataDir + QStringLiteral("/audio_bitrates.txt"));
  // RGBColor puts red in the low byte: 84 | 142<<8 | 231<<16 = 15175252.
  ap.ColorOK = RGBColor(84, 142, 231);
  ap.ColorError = RGBColor(231, 95, 75);
  ap.DragAcceptDirectories = true;
  ap.RunParams = TRunParams{};
  ap.OpenFileAfterIconClick = true;
  ap.FileAnalysis = faFull;
  ap.StyleName = QStringLiteral("Windows");
  ap.MP3TagsToWrite = mttwBoth;
  ap.AACTagsToWrite = attwAPE;
  ap.SplitChapters = true;
  ap.KeepFileDates = false;
  ap.DarkStyle = false;
  ap.ParallelJobs = 0;  // Auto
  ap.SplitLongFiles = true;
  ap.NotifyRunEnd = true;
}

// PortableLocations turns exeDir into the locations of the portable layout.
void InitAppParams(TAppParams& ap, const QString& exeDir) { InitAppParams(ap, PortableLocations(exeDir)); }

void InitAppParams(TAppParams& ap) { InitAppParams(ap, DetectAppLocations(ExeDirectory(), XdgConfigHome())); }

QString FindFFmpeg(TAppParams& ap) { return FindTool(ap, kFFmpeg); }
QString FindFFplay(TAppParams& ap) { return FindTool(ap, kFFplay); }
QString FindFFprobe(TAppParams& ap) { return FindTool(ap, kFFprobe); }
QString FindMediaInfoDll(TAppParams& ap) { return FindTool(ap, kMediaInfo); }

// The search starts from the parent of base: "/opt/app/bin/" becomes "/opt/app/bin" and then
// "/opt/app". "<parent>/_common" is searched first, and the parent only when that gives no
// existing file. A base without "/" is used unchanged; "/bin" gives an empty parent, which
// SearchVerArea treats as the root.
QString FindToolByVerFile(const QString& base, const QString& tool, const QString& bits,
                          const QString& version) {
  const QString upperTool = tool.toUpper();
  const QString verName = VerFileNameFor(upperTool);
  if (verName.isEmpty()) return QString();
  QString p = ExcludeTrailingDotAndSlash(base);
  const int slash = p.lastIndexOf(QLatin1Char('/'));
  if (slash >= 0) p = p.left(slash);
  p = ExcludeTrailingDotAndSlash(p);
  const QString beside = FileBesideVerFor(upperTool);
  QString found = SearchVerArea(p + QStringLiteral("/_common"), verName, beside, upperTool, bits.toUpper(),
                                version.toUpper());
  if (!FileExists(found)) found = SearchVerArea(p, verName, beside, upperTool, bits.toUpper(), version.toUpper());
  return found;
}

// The "\n" stays in the text as a backslash followed by a letter. FFmpegNotExistsMessage passes
// the archive name and then the program name for the two "%s", and the home address is appended
// after the placeholders.
QString DefaultFFmpegNotExistsText() {
  return QStringLiteral(
             "Could not find FFmpeg encoder!\\n\\nRemember to extract ALL files from the original ZIP archive (%s). "
             "Especially tools directory and all EXE and DLL files.\\n\\nYou can download the latest version of %s "
             "from ") +
         APP_HOME_URL + QLatin1Char('.');
}

QString FFmpegNotExistsMessage(const QString& ffmpegNotExistsText) {
  return FormatMessageText(ffmpegNotExistsText, APP_PORTABLE_ZIP, APP_NAME);
}

// The trailing slash is removed from the temporary directory, so the join gives exactly one "/".
QString DefaultBatPreviewPath() {
  return ExcludeTrailingDotAndSlash(QDir::tempPath()) + QLatin1Char('/') + PREVIEW_SCRIPT_NAME;
}

}  // namespace sonarvo
