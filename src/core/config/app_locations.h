#pragma once
// Where the program's files live. A portable copy keeps everything beside its executable, as
// the layout of the distribution archive has it. An installed copy, whose folder is not its
// own to write, keeps what the user changes in the XDG config directory and reads the files
// it ships (languages, styles, profiles, data) from share/sonarvo; a user's file wins over the
// shipped file of the same name.
#include <QString>
#include <QStringList>

namespace sonarvo {

struct TAppParams;

struct TAppLocations {
  QString ExeDir;     // the program's directory
  // Root of the layout that is written: the settings file, profiles/ with "__Last.ini",
  // data/directories.ini, and the user's own lang/, styles/ and tools/.
  QString UserDir;
  // Root of the same layout as shipped, read only, consulted behind UserDir; empty when the
  // program is portable (then everything lives in UserDir, the program's directory).
  QString SharedDir;
  bool bPortable = true;
};

// Everything beside the executable.
TAppLocations PortableLocations(const QString& exeDir);

// True when dir holds the program's data: the settings file, or one of lang/, data/, styles/,
// profiles/.
bool HoldsAppData(const QString& dir);

// Portable when exeDir can be written and holds its data. Otherwise installed: UserDir is
// configHome + "/sonarvo"; SharedDir is exeDir itself when it holds the data (a read-only
// copy of the portable layout), else exeDir + "/" + sharedRelDir (share/sonarvo beside bin/).
TAppLocations DetectAppLocations(const QString& exeDir, const QString& configHome, const QString& sharedRelDir);
// The same with the relative path of the shipped data that the build was configured with.
TAppLocations DetectAppLocations(const QString& exeDir, const QString& configHome);

// The user's configuration directory: $XDG_CONFIG_HOME, or ~/.config.
QString XdgConfigHome();

// file itself when it exists or lies outside ap.UserDir; otherwise the file of the same
// relative path below ap.SharedDir when that exists; otherwise file (where it would be written).
QString UserOrSharedFile(const TAppParams& ap, const QString& file);

// dir, followed by its shipped counterpart below ap.SharedDir when dir lies inside ap.UserDir
// and the program is installed. Listings take a file name from the first directory that has it.
QStringList UserAndSharedDirs(const TAppParams& ap, const QString& dir);

// Whether the tool-description search around the program's directory makes sense: the program's
// folder holds the portable layout (portable, or a read-only copy of it). An installed program in
// a bin/ directory would search the whole prefix, where no description file belongs.
bool SearchesToolDescriptions(const TAppParams& ap);

}  // namespace sonarvo
