/*
 * Reads command-line arguments into TAppParams and its RunParams, and calls the optional callbacks
 * in actions for profiles, files, folders, lists and warnings. A first pass applies -ALLMEDIA
 * before anything else, so files added in the second pass already see it. The second pass tests
 * each trimmed, upper-cased argument against the prefixes and exact words in turn. Encoder and
 * loudness values are stored as text and checked later. Arguments starting with '-' that match
 * nothing are returned as unknown; other unmatched words are dropped.
 */
#include "mainwindow/run_params.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "config/app_locations.h"
#include "platform/paths.h"

namespace sonarvo {

namespace {

// An empty path counts as no directory without asking the file system.
bool DirExists(const QString& d) { return !d.isEmpty() && QFileInfo(d).isDir(); }

// The shell leaves "~" alone after "-OUTDIR=": a value starting with "~/" (or just "~") means
// the home folder, never a folder named "~".
QString ValueAfter(const QString& arg, int nameLength) {
  // Quotes are removed anywhere in the value. For example, -OUTDIR="~/Music" becomes the home path
  // followed by "/Music".
  QString v = arg.mid(nameLength);
  v.remove(QLatin1Char('"'));
  if (v == QLatin1String("~") || v.startsWith(QLatin1String("~/"))) v = QDir::homePath() + v.mid(1);
  return v;
}

}  // namespace

QString ResolveProfileFile(const QString& name, const TAppParams& ap, bool* bDefault) {
  if (bDefault) *bDefault = false;
  if (name.toUpper() == QLatin1String("DEFAULT")) {
    if (bDefault) *bDefault = true;
    return QString();
  }
  QString file = name;
  // ".ini" is appended unless the suffix already is ini in any letter case. For example, "rock"
  // becomes "rock.ini", while "Rock.INI" stays as it is.
  if (QFileInfo(file).suffix().toUpper() != QLatin1String("INI")) file += QStringLiteral(".ini");
  // Only a bare name not found as given is looked up in the profiles folder; a value containing
  // '/' is used as it stands.
  if (!FileExists(file) && !file.contains(QLatin1Char('/')))
    file = UserOrSharedFile(ap, ap.ProfilesDir + QLatin1Char('/') + file);
  // An empty result means not found; the caller tells it apart from DEFAULT through bDefault.
  return FileExists(file) ? file : QString();
}

QStringList ParseRunParams(const QStringList& args, TAppParams& ap, const TRunParamsActions& actions) {
  QStringList unknown;
  TRunParams& rp = ap.RunParams;
  for (const QString& raw : args) {
    // Stops at the first match, so the callback runs once even when -ALLMEDIA is repeated.
    if (raw.trimmed().toUpper() != QLatin1String("-ALLMEDIA")) continue;
    ap.AcceptAllMediaFiles = true;
    if (actions.AcceptAllMediaFiles) actions.AcceptAllMediaFiles();
    break;
  }
  for (const QString& raw : args) {
    const QString arg = raw.trimmed();
    const QString up = arg.toUpper();
    // Names are matched upper-cased, so "-format=mp3" matches, but values are cut from arg and
    // keep their case.
    const auto prefix = [&](const char* name) { return up.startsWith(QLatin1String(name)); };
    const auto exact = [&](std::initializer_list<const char*> names) {
      for (const char* n : names)
        if (up == QLatin1String(n)) return true;
      return false;
    };
    const auto warn = [&](const char* what) {
      if (actions.Warning) actions.Warning(arg + QStringLiteral(": ") + QLatin1String(what) + QStringLiteral(", ignored"));
    };
    const auto toolPath = [&](int nameLength, QString& field) {
      const QString v = ValueAfter(arg, nameLength);
      if (FileExists(v))
        field = v;
      else
        warn("no such file");
    };
    if (prefix("-FFMPEG=")) {
      toolPath(8, ap.ffmpeg);
    } else if (prefix("-FFPLAY=")) {
      toolPath(8, ap.ffplay);
    } else if (prefix("-MEDIAINFO=")) {
      toolPath(11, ap.MediaInfoDll);
    } else if (prefix("-TOOLS=")) {
      const QString dir = ExcludeTrailingDotAndSlash(ValueAfter(arg, 7));
      if (!DirExists(dir)) warn("no such directory");
      if (DirExists(dir)) {
        ap.ToolsDir = dir;
        // A tools folder given here uses plain "FFmpeg" and "MediaInfo" subfolders.
        const QString ff = dir + QStringLiteral("/FFmpeg/ffmpeg");
        const QString fp = dir + QStringLiteral("/FFmpeg/ffplay");
        const QString mi = dir + QStringLiteral("/MediaInfo/libmediainfo.so.0");
        // Each tool is replaced only when its file exists under the folder. Whichever of -TOOLS=
        // and -FFMPEG= comes later decides ffmpeg.
        if (FileExists(ff)) ap.ffmpeg = ff;
        if (FileExists(fp)) ap.ffplay = fp;
        if (FileExists(mi)) ap.MediaInfoDll = mi;
      }
    } else if (exact({"-AUTOCONVERT"})) {
      rp.bAutoConvert = true;
    } else if (exact({"-AUTOCLOSE"})) {
      rp.bAutoClose = true;
    } else if (exact({"-ALLMEDIA"})) {
      // applied before the loop
    } else if (exact({"-KEEPTREE"})) {
      rp.bKeepTree = true;
    } else if (exact({"-NOSPLIT"})) {
      rp.bNoSplit = true;
    } else if (prefix("-JOBS=")) {
      bool ok = false;
      const int n = ValueAfter(arg, 6).trimmed().toInt(&ok);
      // Accepts 0 to kMaxParallelJobs. bJobsParam records that the switch was given, even for 0.
      if (ok && n >= 0 && n <= kMaxParallelJobs) {
        rp.bJobsParam = true;
        rp.Jobs = n;
      } else {
        warn("not 0 (Auto) or 1 to 16 jobs");
      }
    } else if (prefix("-FORMAT=")) {
      // Only stored here; a later switch of the same name overwrites an earlier one.
      rp.FormatParam = ValueAfter(arg, 8).trimmed();
    } else if (prefix("-BITRATE=")) {
      rp.BitrateParam = ValueAfter(arg, 9).trimmed();
    } else if (prefix("-QUALITY=")) {
      rp.QualityParam = ValueAfter(arg, 9).trimmed();
    } else if (prefix("-REPLAYGAIN=")) {
      rp.ReplayGainParam = ValueAfter(arg, 12).trimmed();
    } else if (prefix("-NORMALIZE=")) {
      rp.NormalizeParam = ValueAfter(arg, 11).trimmed();
    } else if (prefix("-TRUEPEAK=")) {
      rp.TruePeakParam = ValueAfter(arg, 10).trimmed();
    } else if (prefix("-PROFILE=")) {
      bool bDefault = false;
      const QString file = ResolveProfileFile(ValueAfter(arg, 9), ap, &bDefault);
      if (bDefault) {
        // DEFAULT resets the encoder settings through the callback and opens no file.
        if (actions.SetDefaultEncoderSettings) actions.SetDefaultEncoderSettings();
      } else if (file.isEmpty()) {
        warn("no such profile");
      } else if (QFile f(file); !f.open(QIODevice::ReadOnly)) {
        // The profile is opened only to see that it can be read; LoadProfile receives the path.
        warn("cannot read the profile");
      } else if (actions.LoadProfile) {
        actions.LoadProfile(file);
      }
    } else if (exact({"-OVERWRITE=0", "-OVERWRITE=FALSE", "-OVERWRITE=RENAME"})) {
      // Only the listed words set an overwrite mode; any other -OVERWRITE= value ends up among the
      // unknown arguments.
      rp.bOverwriteParams = true;
      rp.Overwrite = opRename;
    } else if (exact({"-OVERWRITE=1", "-OVERWRITE=TRUE", "-OVERWRITE=OVERWRITE"})) {
      rp.bOverwriteParams = true;
      rp.Overwrite = opOverwrite;
    } else if (exact({"-OVERWRITE=2", "-OVERWRITE=SKIP"})) {
      rp.bOverwriteParams = true;
      rp.Overwrite = opSkip;
    } else if (exact({"-SILENT=0", "-SILENT=FALSE"})) {
      rp.Silent = 0;
    } else if (exact({"-SILENT", "-SILENT=1", "-SILENT=TRUE"})) {
      // A bare -SILENT means level 1.
      rp.Silent = 1;
    } else if (exact({"-SILENT=2", "-SILENT=NOERRORS"})) {
      rp.Silent = 2;
    } else if (prefix("-OUTDIR=")) {
      // The folder's existence is not checked here.
      rp.OutDir = ExcludeTrailingDotAndSlash(ValueAfter(arg, 8));
    } else if (prefix("-OUTFILE=")) {
      rp.OutFile = ValueAfter(arg, 9);
    } else if (FileExists(raw)) {
      // Blanks at either end of a file name are part of it: " song.wma" is not "song.wma".
      if (QFileInfo(raw).suffix().toUpper() == QLatin1String("LST")) {
        // An existing file with an lst suffix, in any letter case, is loaded as a list instead of
        // being added.
        if (actions.LoadFileList) actions.LoadFileList(raw);
      } else if (actions.AddFile) {
        actions.AddFile(raw);
      }
    } else if (!raw.isEmpty() && QFileInfo(raw).isDir()) {
      // A non-empty folder path is tried only after the file test fails.
      if (actions.AddFolder) actions.AddFolder(raw);
    } else if (arg.startsWith(QLatin1Char('-'))) {
      // Only words starting with '-' are reported; any other unmatched word is dropped without a
      // warning.
      unknown << arg;
    }
  }
  return unknown;
}

}  // namespace sonarvo
