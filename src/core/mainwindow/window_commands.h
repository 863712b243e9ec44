#pragma once
// The main window's commands that belong to no other part: the web pages, Explore directory,
// and the folders that Browse and Explore output directory start from.
#include <QString>

#include "config/app_params.h"

namespace sonarvo {

enum TWebPage { wpHomePage, wpHelp, wpDonation };

// The page's address; Help is the quick-start page, in Polish when the language file is a
// Polish one ("POLISH" anywhere in its name, in any letter case).
QString WebPageUrl(TWebPage page, const QString& languageIni);

// What "Explore directory" does for a row of the list.
struct TExploreDirectoryTarget {
  enum TKind { ekNothing, ekWarning, ekShowFile, ekOpenDirectory } Kind = ekNothing;
  QString Path;         // the file to show selected, or the directory to open
  QString WarningText;  // for ekWarning
};

// dir and fullName of the selected row (both empty without one): a folder that is gone gives a
// warning; an existing file is shown selected in its folder; else the folder opens.
TExploreDirectoryTarget ExploreDirectoryTarget(const QString& dir, const QString& fullName);

// The caption of the warning box of "Explore directory".
inline const QString EXPLORE_WARNING_TITLE = QStringLiteral("Warning");

// The folder Browse starts in and Explore output directory opens: the output directory's text
// when it names an existing directory, else the program's folder (a portable program) or the
// home folder (an installed one, whose program folder means nothing to its user).
QString OutputDirOrFallback(const QString& outDirText, const TAppParams& ap);

}  // namespace sonarvo
