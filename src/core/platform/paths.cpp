#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>

namespace sonarvo {

QString ExcludeTrailingDotAndSlash(const QString& dir) {
  QString s = dir;
  if (s.endsWith(QLatin1Char('.'))) s.chop(1);
  if (s.endsWith(QLatin1Char('/'))) s.chop(1);
  return s;
}

QString ExeDirectory() {
  // /proc/self/exe names the program file even when argv[0] was relative or a symlink.
  const QFileInfo exe(QStringLiteral("/proc/self/exe"));
  const QString target = exe.symLinkTarget();
  if (target.isEmpty()) return ExcludeTrailingDotAndSlash(QDir::currentPath());
  return ExcludeTrailingDotAndSlash(QFileInfo(target).absolutePath());
}

QString CleanPathSlashes(const QString& path) {
  QString s = path;
  while (s.contains(QLatin1String("//"))) s.replace(QLatin1String("//"), QLatin1String("/"));
  return s;
}

bool FileExists(const QString& path) {
  if (path.isEmpty()) return false;
  const QFileInfo fi(path);
  return fi.exists() && !fi.isDir();
}

QString ExpandFileName(const QString& path) {
  if (path.isEmpty()) return QString();
  return QFileInfo(path).absoluteFilePath();
}

}  // namespace sonarvo
