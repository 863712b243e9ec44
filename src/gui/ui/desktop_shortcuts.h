#pragma once
// Where this desktop keeps shortcuts to programs, and the entries that start this program.
#include <QString>

#include "platform/desktop_entry.h"

namespace sonarvo {

// The user's desktop folder (XDG) and applications folder (~/.local/share/applications).
QString DesktopShortcutDir();
QString MenuEntryDir();

// An entry for the program exe in workDir, described by the program's title. Its icon is the
// installed one; a program that is not installed first puts its icon into the user's icon
// theme folder, so that the entry does not show a blank icon.
TDesktopEntryParams ShortcutParams(const QString& exe, const QString& workDir);

// The menu entry in menuDir; when there is none, an entry of the same name that an
// installation put into another applications folder counts as someone else's.
TShortcutState MenuEntryState(const QString& menuDir);

}  // namespace sonarvo
