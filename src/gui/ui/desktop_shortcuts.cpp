/*
 * Supplies the user's shortcut and menu folders and the desktop-entry data for shortcuts to this
 * program. ShortcutParams first makes sure the program's icon is found in an icon theme folder,
 * copying it from the resources into the user's data folder when no data folder has it.
 * MenuEntryState tells this program's own menu entry apart from one of the same name elsewhere.
 */
#include "ui/desktop_shortcuts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "config/app_params.h"

namespace sonarvo {

namespace {

const QString kIconRelPath = QStringLiteral("icons/hicolor/scalable/apps/") + APP_ICON_NAME + QStringLiteral(".svg");

void EnsureUserIcon() {
  // Any data folder that already holds the icon, installed or the user's own, is enough, and
  // nothing is copied then.
  if (!QStandardPaths::locate(QStandardPaths::GenericDataLocation, kIconRelPath).isEmpty()) return;
  const QString target = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/') + kIconRelPath;
  QDir().mkpath(QFileInfo(target).absolutePath());
  if (QFile::copy(QStringLiteral(":/sonarvo/sonarvo.svg"), target))
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                      QFileDevice::ReadOther);
}

}  // namespace

QString DesktopShortcutDir() { return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation); }

QString MenuEntryDir() { return QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation); }

TDesktopEntryParams ShortcutParams(const QString& exe, const QString& workDir) {
  EnsureUserIcon();
  TDesktopEntryParams p;
  p.Exe = exe;
  p.WorkDir = workDir;
  p.Description = APP_TITLE;
  return p;
}

TShortcutState MenuEntryState(const QString& menuDir) {
  const QString own = menuDir + QLatin1Char('/') + MENU_ENTRY_FILE;
  const TShortcutState state = GetShortcutState(own);
  if (state != ssAbsent) return state;
  // locateAll also searches the user's own applications folder, so the own path is left out by
  // comparing absolute paths; any other hit is reported as foreign.
  for (const QString& f : QStandardPaths::locateAll(QStandardPaths::ApplicationsLocation, MENU_ENTRY_FILE))
    if (QFileInfo(f).absoluteFilePath() != QFileInfo(own).absoluteFilePath()) return ssForeign;
  return ssAbsent;
}

}  // namespace sonarvo
