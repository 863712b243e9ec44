#pragma once
// Shortcuts to the program: freedesktop desktop entries on the desktop ("Sonarvo.desktop")
// and in the applications menu (the installed entry's own name, so that a user's entry
// replaces an installed one instead of showing twice). An entry the program writes carries a
// marker key; only such entries are ever removed, so a packaged entry or a file the user
// made stays.
#include <QString>

namespace sonarvo {

inline const QString DESKTOP_SHORTCUT_FILE = QStringLiteral("Sonarvo.desktop");
inline const QString MENU_ENTRY_FILE = QStringLiteral("org.sonarvo.Sonarvo.desktop");
inline const QString APP_ICON_NAME = QStringLiteral("org.sonarvo.Sonarvo");
inline const QString SHORTCUT_MARKER_KEY = QStringLiteral("X-Sonarvo-Shortcut");

struct TDesktopEntryParams {
  QString Exe;          // the program's full path
  QString WorkDir;      // its directory
  QString Description;  // "Sonarvo 1.4  [64-bit]"
  QString Icon = APP_ICON_NAME;
};

// The entry's text: Name, Comment, Exec (the program quoted by the desktop entry rules, with
// "%F" so that files dropped on it are added), Path, Icon, the menu's categories and the
// marker key.
QString DesktopEntryText(const TDesktopEntryParams& p);

// An Exec argument quoted as the desktop entry specification asks: plain when it holds only
// safe characters, otherwise in double quotes with ", `, $ and \ escaped; then "%" doubled and
// "\" doubled again for the string value.
QString DesktopExecArg(const QString& arg);

enum TShortcutState : uint8_t {
  ssAbsent,   // no file of that name
  ssOurs,     // an entry this program wrote (it may be removed)
  ssForeign,  // another file: an installed entry or the user's own
};
TShortcutState GetShortcutState(const QString& file);

// Writes the entry to dir/fileName, creating dir, and marks it executable (desktops run only
// trusted launchers). An existing file is left alone. True when the file exists afterwards.
bool CreateShortcut(const QString& dir, const QString& fileName, const TDesktopEntryParams& p);
// Removes the file when this program wrote it; true when no such entry remains.
bool RemoveShortcut(const QString& file);

}  // namespace sonarvo
