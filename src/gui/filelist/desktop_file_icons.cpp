/*
 * Picks an icon for a file from the icon theme by its MIME type, found from the name's extension,
 * and gives chapter rows a fixed resource icon.
 */
#include "filelist/desktop_file_icons.h"

#include <QApplication>
#include <QMimeDatabase>
#include <QStyle>

namespace sonarvo {

QIcon DesktopFileIcon(const QString& fileName) {
  // One database, built on first use and shared by every call.
  static const QMimeDatabase db;
  const QMimeType mime = db.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
  // The theme is asked in order: the type's own icon, its generic icon, then a plain text icon;
  // the style's file icon is used if all three are missing.
  for (const QString& name : {mime.iconName(), mime.genericIconName(), QStringLiteral("text-x-generic")}) {
    if (name.isEmpty()) continue;
    const QIcon icon = QIcon::fromTheme(name);
    if (!icon.isNull()) return icon;
  }
  return QApplication::style()->standardIcon(QStyle::SP_FileIcon);
}

QIcon ChapterIcon() { return QIcon(QStringLiteral(":/sonarvo/chapter.svg")); }

}  // namespace sonarvo
