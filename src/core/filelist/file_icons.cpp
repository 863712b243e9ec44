/*
 * Maps each file extension to an index in the window's image list: keys are upper-cased, trimmed
 * and start with a dot, and the first icon seen for a key is sent to the sink once and its index
 * cached.
 */
#include "filelist/file_icons.h"

#include <QFileInfo>

namespace sonarvo {

QString TFileIcons::ExtensionKey(const QString& ext) {
  QString key = ext.toUpper().trimmed();
  if (!key.startsWith(QLatin1Char('.'))) key.prepend(QLatin1Char('.'));
  return key;
}

int TFileIcons::AddIcon(const QString& ext, const QVariant& icon) {
  if (!icon.isValid() || !FSink) return -1;
  const QString key = ExtensionKey(ext);
  const auto it = FIconList.constFind(key);
  // An extension already registered keeps its first index; the new icon is dropped and never
  // reaches the sink.
  if (it != FIconList.constEnd()) return it.value();
  const int index = FSink(icon);
  FIconList.insert(key, index);
  return index;
}

int TFileIcons::GetFileIconIndex(const QString& fileName) {
  const QString suffix = QFileInfo(fileName).suffix();
  // A file without an extension has the empty key.
  const QString key = suffix.isEmpty() ? QString() : (QLatin1Char('.') + suffix).toUpper().trimmed();
  const auto it = FIconList.constFind(key);
  if (it != FIconList.constEnd()) return it.value();
  FIconList.insert(key, -1);  // a failed query stays cached
  if (!FQuery || !FSink) return -1;
  const QVariant icon = FQuery(fileName);
  if (!icon.isValid()) return -1;
  const int index = FSink(icon);
  FIconList.insert(key, index);
  return index;
}

}  // namespace sonarvo
