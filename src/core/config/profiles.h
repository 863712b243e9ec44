#pragma once
// Encoder profiles: small INI files holding the encoder controls, the profile list built
// from the profiles directory, and the last-used settings profile "__Last.ini".
#include <QList>
#include <QString>
#include <QStringList>

#include "config/app_params.h"
#include "config/encoder_controls.h"

namespace sonarvo {

inline const QString kProfileAppName = QStringLiteral("Sonarvo");
inline const QString kProfileAppVer = QStringLiteral("1.4");

// Writes the encoder controls key by key into fileName (created when missing; other keys
// and comments in it survive). False when the file could not be written.
bool SaveProfile(const QString& fileName, const TEncoderControls& ec);

// Sets the encoder controls from fileName. Every key defaults to the control's current state;
// out-of-range values are brought back into each control's range. Returns false and changes
// nothing when the file does not exist.
bool LoadProfile(const QString& fileName, TEncoderControls& ec);

class TIniFile;
// LoadProfile on a profile's text already read.
void LoadProfileIni(const TIniFile& ini, TEncoderControls& ec);

// One entry of the profile list.
struct TProfileInfo {
  QString ShortFileName;  // file name with extension, without directory
  QString FileName;       // full path where the list found it
  QString DisplayName;    // as read: "\n" and "\t" escapes not yet replaced
  double SortIndex = -1;
  TColor BgColor = RGBColor(255, 255, 255);
  TColor FontColor = RGBColor(255, 255, 255);
  QString ProfileType;    // declared for the record's shape; nothing fills it
};

// Appends the profile in fileName when it is a profile of this program and format version
// ("AppName" Sonarvo, "AppVer" 1.4, both without regard to case); true when appended.
bool AP_AddProfile(const QString& fileName, QList<TProfileInfo>& arrProfiles);
// The entry AP_AddProfile appends, from the text of fileName already read; false (p undefined)
// when the text is no profile of this program and format version.
bool ProfileInfoFromIni(const TIniFile& ini, const QString& fileName, TProfileInfo& p);

// Sorts by SortIndex with the list's own quicksort (equal sort indexes end in the order this
// exact algorithm gives, e.g. a, b, c become c, b, a).
void SortProfiles(QList<TProfileInfo>& arrProfiles);

// Every valid profile "*.ini" of profilesDir itself (not its subdirectories), in
// case-insensitive path order, without lastProfileFile, sorted by SortIndex.
QList<TProfileInfo> GetProfiles(const QString& profilesDir, const QString& lastProfileFile);
// The same over several directories (the user's, then the shipped ones): a file name found in
// an earlier directory hides the files of that name in later ones, and a later directory's file
// named like the last-used profile is left out too.
QList<TProfileInfo> GetProfiles(const QStringList& profileDirs, const QString& lastProfileFile);
// The list of ap: the user's profiles directory and, when installed, the shipped profiles.
QList<TProfileInfo> GetProfiles(const TAppParams& ap);

// A display name with its two-character escapes "\n" and "\t" turned into a line break and a tab.
QString ProfileDisplayText(const QString& displayName);

// The texts of the whole list: entry 0 "The last session settings", entry 1 "Default encoder
// settings", then one entry per profile.
QStringList ProfileListTexts(const QList<TProfileInfo>& arrProfiles, const QString& lastSessionText,
                             const QString& defaultSettingsText);

// What choosing list entry n loads: a profile entry loads the file the list found, or
// profilesDir + its ShortFileName when the entry does not say.
enum TProfileChoiceKind : uint8_t { pckNothing, pckLastSession, pckDefaults, pckProfileFile };
struct TProfileChoice {
  TProfileChoiceKind Kind = pckNothing;
  QString FileName;  // for pckLastSession and pckProfileFile
};
TProfileChoice ProfileForListEntry(int entry, const QList<TProfileInfo>& arrProfiles, const QString& profilesDir,
                                   const QString& lastProfileFile);

// True when fileName lies directly in profilesDir (not in a subdirectory).
bool IsInProfilesDir(const QString& fileName, const QString& profilesDir);

// The list entry of the profile saved as fileName: profile index + 2, or 0 when none matches.
int ProfileListEntryOfFile(const QList<TProfileInfo>& arrProfiles, const QString& fileName);

}  // namespace sonarvo
