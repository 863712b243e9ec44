#pragma once
// The icons of the file list's icon column: the desktop icon theme's icon for a file's type
// (with the theme's generic icon, and then a neutral one, where it has none of its own), and
// the program's own icon for chapter rows.
#include <QIcon>
#include <QString>

namespace sonarvo {

// Never a null icon: the type's icon, the theme's generic icon of its kind (audio, video), or
// a neutral document icon. Decided by the name alone; the file is not read.
QIcon DesktopFileIcon(const QString& fileName);

// The icon of chapter rows.
QIcon ChapterIcon();

}  // namespace sonarvo
