/*
 * Works out, with no widget involved, what three main-window commands should open: a web address,
 * an Explore target, or the output start folder.
 */
#include "mainwindow/window_commands.h"

#include <QDir>
#include <QFileInfo>

#include "platform/paths.h"

namespace sonarvo {

QString WebPageUrl(TWebPage page, const QString& languageIni) {
  switch (page) {
    case wpHomePage:
      return APP_HOME_URL + QLatin1Char('/');
    case wpDonation:
      return APP_HOME_URL + QStringLiteral("/donate/");
    case wpHelp:
      // The language file name is upper-cased first, so "polish.ini" and "Polish.lng" both match.
      if (languageIni.toUpper().contains(QLatin1String("POLISH"))) return APP_HOME_URL + QStringLiteral("/pl/quick-start/");
      return APP_HOME_URL + QStringLiteral("/quick-start/");
  }
  // Reached only for a value outside the three enumerators.
  return APP_HOME_URL;
}

TExploreDirectoryTarget ExploreDirectoryTarget(const QString& dir, const QString& fullName) {
  TExploreDirectoryTarget t;
  // No selected row: Kind stays ekNothing and Path stays empty.
  if (fullName.isEmpty()) return t;
  // A file in the root directory has the empty directory text.
  const QString folder = dir.isEmpty() ? QStringLiteral("/") : dir;
  if (!QFileInfo(folder).isDir()) {
    t.Kind = TExploreDirectoryTarget::ekWarning;
    t.WarningText = QStringLiteral("Directory \"%1\" does not exists!").arg(folder);
    return t;
  }
  // The folder exists here; a row whose file is gone still opens its folder.
  if (FileExists(fullName)) {
    t.Kind = TExploreDirectoryTarget::ekShowFile;
    t.Path = fullName;
  } else {
    t.Kind = TExploreDirectoryTarget::ekOpenDirectory;
    t.Path = folder;
  }
  return t;
}

QString OutputDirOrFallback(const QString& outDirText, const TAppParams& ap) {
  const QString dir = outDirText.trimmed();
  // Blanks around the typed text are dropped first; text naming a file, or nothing at all, falls
  // through to the fallbacks.
  if (!dir.isEmpty() && QFileInfo(dir).isDir()) return dir;
  if (ap.bPortable && !ap.ExeDir.isEmpty()) return ap.ExeDir;
  return QDir::homePath();
}

}  // namespace sonarvo
