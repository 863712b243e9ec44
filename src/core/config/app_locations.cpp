/*
 * Decides whether the program runs portable or installed, and maps user paths to their shipped
 * counterparts. DetectAppLocations checks the executable's folder for data and write access.
 * UserOrSharedFile and UserAndSharedDirs translate a path under UserDir to the same relative path
 * under SharedDir through BelowRoot, but only for an installed program.
 */
#include "config/app_locations.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "config/app_params.h"
#include "platform/paths.h"

#ifndef SONARVO_SHARED_DATA_REL
#define SONARVO_SHARED_DATA_REL "../share/sonarvo"
#endif

namespace sonarvo {

namespace {

bool IsDir(const QString& path) { return QFileInfo(path).isDir(); }

// access() rather than the permission bits: it also answers for read-only mounts and ACLs.
bool IsWritableDir(const QString& dir) {
  // An empty dir is tested as the root directory.
  const QString d = dir.isEmpty() ? QStringLiteral("/") : dir;
  return IsDir(d) && ::access(QFile::encodeName(d).constData(), W_OK | X_OK) == 0;
}

// The part of path below root ("/lang/x.ini"), or a null text when path is not inside root.
QString BelowRoot(const QString& root, const QString& path) {
  if (root.isEmpty() || path.isEmpty()) return QString();
  const QString r = QDir::cleanPath(root);
  // Only path is made absolute, so root must already be absolute for the prefix test to match.
  const QString p = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  // Equal paths give an empty but non-null text, which callers tell apart from the null result;
  // the added '/' keeps /a/bc from counting as inside /a.
  if (p == r) return QStringLiteral("");
  if (p.startsWith(r + QLatin1Char('/'))) return p.mid(r.size());
  return QString();
}

}  // namespace

TAppLocations PortableLocations(const QString& exeDir) {
  const QString dir = ExcludeTrailingDotAndSlash(exeDir);
  return {dir, dir, QString(), true};
}

bool HoldsAppData(const QString& dir) {
  if (FileExists(dir + QLatin1Char('/') + APP_INI_NAME)) return true;
  for (const char* sub : {"/lang", "/data", "/styles", "/profiles"})
    if (IsDir(dir + QLatin1String(sub))) return true;
  return false;
}

TAppLocations DetectAppLocations(const QString& exeDir, const QString& configHome, const QString& sharedRelDir) {
  const QString dir = ExcludeTrailingDotAndSlash(exeDir);
  const bool bHoldsData = HoldsAppData(dir);
  // A folder with data that cannot be written is used read-only as SharedDir below.
  if (bHoldsData && IsWritableDir(dir)) return PortableLocations(dir);
  TAppLocations loc;
  loc.ExeDir = dir;
  loc.UserDir = ExcludeTrailingDotAndSlash(QDir::cleanPath(configHome)) + QStringLiteral("/sonarvo");
  loc.SharedDir = bHoldsData ? dir : QDir::cleanPath(dir + QLatin1Char('/') + sharedRelDir);
  loc.bPortable = false;
  return loc;
}

TAppLocations DetectAppLocations(const QString& exeDir, const QString& configHome) {
  return DetectAppLocations(exeDir, configHome, QStringLiteral(SONARVO_SHARED_DATA_REL));
}

QString XdgConfigHome() { return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation); }

QString UserOrSharedFile(const TAppParams& ap, const QString& file) {
  // An existing user file always wins; a portable program or no shared root leaves the path as it
  // is.
  if (ap.bPortable || ap.SharedDir.isEmpty() || FileExists(file)) return file;
  const QString rest = BelowRoot(ap.UserDir, file);
  if (rest.isNull()) return file;
  const QString shared = ap.SharedDir + rest;
  return FileExists(shared) ? shared : file;
}

QStringList UserAndSharedDirs(const TAppParams& ap, const QString& dir) {
  QStringList dirs{dir};
  if (ap.bPortable || ap.SharedDir.isEmpty()) return dirs;
  const QString rest = BelowRoot(ap.UserDir, dir);
  if (!rest.isNull()) dirs << ap.SharedDir + rest;
  return dirs;
}

bool SearchesToolDescriptions(const TAppParams& ap) {
  // Both sides are cleaned so trailing slashes or "." parts do not break the match.
  return ap.bPortable || QDir::cleanPath(ap.SharedDir) == QDir::cleanPath(ap.ExeDir);
}

}  // namespace sonarvo
