#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>

namespace sonarvo {

QString ExcludeTrailingDotAndSlash(const QString& dir) {
  QString s = dir;
  // Only a "." of its own ("/music/.") names the directory itself: "R.E.M." and "Out." are
  // real names on Linux and keep their dot.
  if (s.endsWith(QLatin1String("/."))) s.chop(1);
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
  // A regular file (or a link to one): a FIFO or a device would block every reader.
  return QFileInfo(path).isFile();
}

QString ExpandFileName(const QString& path) {
  if (path.isEmpty()) return QString();
  return QFileInfo(path).absoluteFilePath();
}

}  // namespace sonarvo
