#pragma once
// The command line: switches that replace tool paths, choose a profile, start a conversion
// and close afterwards, and the files and .lst lists to put on the list.
#include <QString>
#include <QStringList>
#include <functional>

#include "config/app_params.h"

namespace sonarvo {

// What the switches ask of the rest of the program. Empty members do nothing.
struct TRunParamsActions {
  std::function<void(const QString& file)> AddFile;        // checked, by the accepted-extension rule
  std::function<void(const QString& dir)> AddFolder;        // scanned like "Add folder..."
  std::function<void(const QString& lstFile)> LoadFileList;
  std::function<void(const QString& iniFile)> LoadProfile;
  std::function<void()> SetDefaultEncoderSettings;
  // -ALLMEDIA: every media type is accepted from now on. Called before any file is added,
  // wherever the switch stands.
  std::function<void()> AcceptAllMediaFiles;
  // A path switch that names nothing usable (the switch is ignored, the located tool or the
  // current settings stay): a headless caller prints it, the window need not.
  std::function<void(const QString& message)> Warning;
};

// Applies the arguments (without the program's own path) in order; later ones win. "-ALLMEDIA"
// holds for every file and folder named, so it is applied first. Switches are matched with blanks
// trimmed; a file name is taken as given, blanks included.
// Returns the arguments that looked like switches ("-" first) but matched none and named no
// file: they are ignored, a headless caller may warn about them.
QStringList ParseRunParams(const QStringList& args, TAppParams& ap, const TRunParamsActions& actions);

// "-PROFILE=" name: "DEFAULT", or an .ini path (".ini" added when missing) looked up first as
// given, then in the profiles directory. Empty when nothing is to be loaded.
QString ResolveProfileFile(const QString& name, const TAppParams& ap, bool* bDefault);

}  // namespace sonarvo
