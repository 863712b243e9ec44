/*
 * Tests how the program chooses between a portable layout, with settings and data beside the
 * executable, and an installed one. An installed program keeps the user's files in a folder under
 * the config directory and shipped files in a shared directory given relative to the executable.
 * DetectAppLocations yields a TAppLocations that InitAppParams turns into the paths in TAppParams.
 * Helpers then look a file or directory up in the user's folder first and the shared one second,
 * and the language, profile and style lists merge both. The Installed fixture replaces the system
 * tool lookup with one that finds nothing and restores it afterwards.
 */
#include "config/app_locations.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QSize>

#include "config/app_params.h"
#include "config/directory_lists.h"
#include "config/profiles.h"
#include "config/settings_file.h"
#include "mainwindow/run_params.h"
#include "test_util.h"
#include "ui/app_strings.h"
#include "ui/lang_init.h"
#include "ui/lang_list.h"
#include "ui/visual_styles.h"

using namespace sonarvo;
using sonarvo::test::WriteExecutable;
using sonarvo::test::WriteFile;

namespace {

// A folder holding a lang directory, a Sonarvo.ini or a profiles directory is portable. UserDir
// then equals ExeDir and there is no shared directory.
TEST(AppLocations, PortableOrInstalledByTheProgramsFolder) {
  QTemporaryDir tmp;
  const QString root = tmp.path();
  const QString config = root + "/home/.config";
  ASSERT_TRUE(WriteFile(root + "/withLang/lang/German.ini", "x"));
  ASSERT_TRUE(WriteFile(root + "/withIni/Sonarvo.ini", "[MAIN]\n"));
  ASSERT_TRUE(QDir().mkpath(root + "/withProfiles/profiles"));
  ASSERT_TRUE(QDir().mkpath(root + "/prefix/bin"));
  // A plain file named lang is not the language directory, so this folder must not count as
  // portable.
  ASSERT_TRUE(WriteFile(root + "/plain/lang", "a file, not the language directory"));

  // The trailing "/." case shows the executable path is cleaned before the checks.
  for (const char* dir : {"/withLang", "/withIni", "/withProfiles/."}) {
    SCOPED_TRACE(dir);
    const TAppLocations loc = DetectAppLocations(root + dir, config, "../share/sonarvo");
    EXPECT_TRUE(loc.bPortable);
    EXPECT_EQ(loc.UserDir, loc.ExeDir);
    EXPECT_TRUE(loc.SharedDir.isEmpty());
  }
  // A writable bin/ without data (a prefix install, or root running /usr/bin): installed.
  for (const char* dir : {"/prefix/bin", "/plain"}) {
    SCOPED_TRACE(dir);
    // The config path has a trailing slash here, yet UserDir must come out without a doubled
    // slash.
    const TAppLocations loc = DetectAppLocations(root + dir, config + "/", "../share/sonarvo");
    EXPECT_FALSE(loc.bPortable);
    EXPECT_EQ(loc.ExeDir, root + dir);
    EXPECT_EQ(loc.UserDir, config + "/sonarvo");
    // The shared directory is the relative path resolved against the executable's folder and
    // cleaned: bin/../share/sonarvo becomes share/sonarvo.
    EXPECT_EQ(loc.SharedDir, QDir::cleanPath(root + dir + "/../share/sonarvo"));
  }
}

// A folder with the portable layout that the user cannot write to is treated as installed, with
// the folder itself serving as the shared directory.
TEST(AppLocations, ReadOnlyCopyOfThePortableLayoutSharesItsOwnFolder) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write into any folder";
  QTemporaryDir tmp;
  const QString app = tmp.path() + "/opt/sonarvo";
  ASSERT_TRUE(WriteFile(app + "/profiles/P.ini", "x"));
  // Removes write permission from the folder before detection, so it looks like a read-only copy.
  ASSERT_TRUE(QFile::setPermissions(app, QFile::ReadOwner | QFile::ExeOwner));
  const TAppLocations loc = DetectAppLocations(app, tmp.path() + "/cfg", "../share/sonarvo");
  // Write permission is restored so the temporary directory can be removed afterwards.
  QFile::setPermissions(app, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_FALSE(loc.bPortable);
  EXPECT_EQ(loc.UserDir, tmp.path() + "/cfg/sonarvo");
  EXPECT_EQ(loc.SharedDir, app);
}

// An installed program: <root>/prefix/bin, the shipped files in <root>/prefix/share/sonarvo and
// the user's in <root>/config/sonarvo.
class Installed : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    Bin = tmp.path() + "/prefix/bin";
    Shared = tmp.path() + "/prefix/share/sonarvo";
    User = tmp.path() + "/config/sonarvo";
    ASSERT_TRUE(QDir().mkpath(Bin));
    ASSERT_TRUE(QDir().mkpath(Shared));
    // A lookup that returns an empty string keeps tools installed on the machine out of the
    // results.
    oldLookup = SetSystemToolLookup([](const QString&, bool) { return QString(); });
    InitAppParams(ap, DetectAppLocations(Bin, tmp.path() + "/config", "../share/sonarvo"));
  }
  void TearDown() override { SetSystemToolLookup(oldLookup); }

  // Builds a minimal language file whose name and Exit caption tell which file was loaded.
  static QByteArray Lang(const char* name, const char* exitText) {
    return QByteArray("[INFO]\nLangName_InEnglish=") + name + "\nLangName_Native=" + name + "\n[MAIN]\nactExit=" +
           exitText + "\n";
  }
  // Builds a minimal profile whose DisplayName and SortIndex can be checked after merging.
  static QByteArray Profile(const char* displayName, const char* sortIndex) {
    return QByteArray("[MAIN]\nAppName=Sonarvo\nAppVer=1.4\nDisplayName=") + displayName + "\nSortIndex=" + sortIndex +
           "\n";
  }
  // Builds a minimal style file whose Name shows which copy was read.
  static QByteArray Style(const char* name) { return QByteArray("[Style]\nName=") + name + "\nBase=Fusion\n"; }

  QTemporaryDir tmp;
  QString Bin, Shared, User;
  TAppParams ap;
  TSystemToolLookup oldLookup;
};

TEST_F(Installed, LayoutLivesInTheUsersConfigDirectory) {
  EXPECT_FALSE(ap.bPortable);
  EXPECT_EQ(ap.ExeDir, Bin);
  EXPECT_EQ(ap.IniName, User + "/Sonarvo.ini");
  EXPECT_EQ(ap.ProfilesDir, User + "/profiles");
  EXPECT_EQ(ap.LastProfileFile, User + "/profiles/__Last.ini");
  EXPECT_EQ(ap.ListFile_Directories, User + "/data/directories.ini");
  EXPECT_EQ(ap.LangDir, User + "/lang");
  EXPECT_EQ(ap.StylesDir, User + "/styles");
  EXPECT_EQ(ap.ToolsDir, User + "/tools");
  // Nothing is created by setting up or by reading.
  TSettingsRecords s;
  // Loading settings without a file reports false. Together with loading the lists, it must leave
  // the config folder uncreated.
  EXPECT_FALSE(LoadSettingsFromIni(ap, s, QSize(1920, 1080)));
  LoadListFiles(ap);
  EXPECT_FALSE(QFileInfo::exists(tmp.path() + "/config"));

  // The shipped bitrate information serves until the user has an own one.
  ASSERT_TRUE(WriteFile(Shared + "/data/audio_bitrates.txt", "shipped"));
  // InitAppParams is run again because the bitrate file is chosen when the parameters are set up,
  // by which copy exists at that moment.
  InitAppParams(ap, DetectAppLocations(Bin, tmp.path() + "/config", "../share/sonarvo"));
  EXPECT_EQ(ap.AudioBitratesFile, Shared + "/data/audio_bitrates.txt");
  ASSERT_TRUE(WriteFile(User + "/data/audio_bitrates.txt", "own"));
  InitAppParams(ap, DetectAppLocations(Bin, tmp.path() + "/config", "../share/sonarvo"));
  EXPECT_EQ(ap.AudioBitratesFile, User + "/data/audio_bitrates.txt");
}

TEST_F(Installed, UsersFileWinsOverTheShippedOne) {
  ASSERT_TRUE(WriteFile(Shared + "/profiles/Both.ini", "shipped"));
  ASSERT_TRUE(WriteFile(User + "/profiles/Both.ini", "own"));
  ASSERT_TRUE(WriteFile(Shared + "/profiles/ShippedOnly.ini", "shipped"));
  const struct {
    QString file, expected;
  } cases[] = {
      {User + "/profiles/Both.ini", User + "/profiles/Both.ini"},
      {User + "/profiles/ShippedOnly.ini", Shared + "/profiles/ShippedOnly.ini"},
      {User + "/profiles/Neither.ini", User + "/profiles/Neither.ini"},
      {User + "//profiles/./ShippedOnly.ini", Shared + "/profiles/ShippedOnly.ini"},
      {tmp.path() + "/config/sonarvo-other/profiles/ShippedOnly.ini",
       tmp.path() + "/config/sonarvo-other/profiles/ShippedOnly.ini"},  // not inside the user's folder
  };
  for (const auto& c : cases) EXPECT_EQ(UserOrSharedFile(ap, c.file), c.expected) << c.file.toStdString();
  // The user's directory comes first, then the shared one. A directory outside the user's folder
  // is returned alone.
  EXPECT_EQ(UserAndSharedDirs(ap, ap.StylesDir), (QStringList{User + "/styles", Shared + "/styles"}));
  EXPECT_EQ(UserAndSharedDirs(ap, "/elsewhere"), QStringList{"/elsewhere"});

  // A portable program has only its own folder.
  TAppParams portable;
  // Passing a plain folder sets up a portable program with no shared directory.
  InitAppParams(portable, Shared);
  EXPECT_EQ(UserOrSharedFile(portable, Shared + "/profiles/Both.ini"), Shared + "/profiles/Both.ini");
  EXPECT_EQ(UserAndSharedDirs(portable, portable.LangDir), QStringList{Shared + "/lang"});
}

TEST_F(Installed, ListsMergeTheUsersAndTheShippedFiles) {
  ASSERT_TRUE(WriteFile(Shared + "/lang/German.ini", Lang("German", "Beenden")));
  ASSERT_TRUE(WriteFile(Shared + "/lang/Polish.ini", Lang("Polish", "Zakończ")));
  ASSERT_TRUE(WriteFile(User + "/lang/German.ini", Lang("German (mine)", "Schluss")));
  ASSERT_TRUE(WriteFile(User + "/lang/Danish.ini", Lang("Danish", "Afslut")));
  TLangIniList langs;
  PrepareLangIniList(langs, UserAndSharedDirs(ap, ap.LangDir));
  QStringList shown;
  for (const TLangIniListItem& item : langs.Items()) shown << item.FileName.mid(tmp.path().size());
  // The user's German file hides the shipped one, and the merged list is ordered by file name
  // across both folders.
  EXPECT_EQ(shown, (QStringList{"/config/sonarvo/lang/Danish.ini", "/config/sonarvo/lang/German.ini",
                                "/prefix/share/sonarvo/lang/Polish.ini"}));
  // Choosing a language by name loads the user's file, or the shipped one.
  TAppStrings strings;
  // SetLanguageIni takes a bare file name, finds it in the user's or the shared folder, and stores
  // that name in ap.LanguageIni.
  SetLanguageIni(strings, ap, "German.ini");
  EXPECT_EQ(strings.Main.actExit, "Schluss");
  SetLanguageIni(strings, ap, "Polish.ini");
  EXPECT_EQ(strings.Main.actExit, "Zakończ");
  EXPECT_EQ(ap.LanguageIni, "Polish.ini");

  ASSERT_TRUE(WriteFile(Shared + "/profiles/A_shipped.ini", Profile("Shipped A", "1")));
  ASSERT_TRUE(WriteFile(Shared + "/profiles/Same.ini", Profile("Shipped same", "2")));
  ASSERT_TRUE(WriteFile(Shared + "/profiles/__Last.ini", Profile("Never listed", "3")));
  ASSERT_TRUE(WriteFile(User + "/profiles/Same.ini", Profile("My same", "2")));
  ASSERT_TRUE(WriteFile(User + "/profiles/__Last.ini", Profile("Last", "4")));
  // __Last.ini is never listed from either folder, and the user's Same.ini replaces the shipped
  // one, leaving two profiles.
  const QList<TProfileInfo> profiles = GetProfiles(ap);
  ASSERT_EQ(profiles.size(), 2);
  EXPECT_EQ(profiles[0].FileName, Shared + "/profiles/A_shipped.ini");
  EXPECT_EQ(profiles[1].DisplayName, "My same");
  // List entry 3 maps to profiles[1] and entry 2 to profiles[0], so a list entry is two above its
  // index in profiles.
  EXPECT_EQ(ProfileForListEntry(3, profiles, ap.ProfilesDir, ap.LastProfileFile).FileName, User + "/profiles/Same.ini");
  EXPECT_EQ(ProfileForListEntry(2, profiles, ap.ProfilesDir, ap.LastProfileFile).FileName,
            Shared + "/profiles/A_shipped.ini");

  ASSERT_TRUE(WriteFile(Shared + "/styles/Carbon.vsf", Style("Carbon")));
  ASSERT_TRUE(WriteFile(Shared + "/styles/Luna.vsf", Style("Luna")));
  ASSERT_TRUE(WriteFile(User + "/styles/Luna.vsf", Style("Luna Mine")));
  TStyleManager manager;
  TVisualStyles styles(UserAndSharedDirs(ap, ap.StylesDir), manager);
  // "Windows" comes first, followed by the style files. The user's Luna.vsf replaces the shipped
  // copy, and Directory() reports the user's styles folder.
  EXPECT_EQ(styles.Names(), (QStringList{"Windows", "Carbon", "Luna Mine"}));
  EXPECT_EQ(styles.Directory(), User + "/styles");
}

TEST_F(Installed, ProfileSwitchFindsShippedAndOwnProfiles) {
  ASSERT_TRUE(WriteFile(Shared + "/profiles/MP3_192_CBR.ini", "x"));
  ASSERT_TRUE(WriteFile(Shared + "/profiles/Mine.ini", "x"));
  ASSERT_TRUE(WriteFile(User + "/profiles/Mine.ini", "x"));
  // A profile name resolves with or without its .ini extension, and the user's copy wins over the
  // shipped one.
  EXPECT_EQ(ResolveProfileFile("MP3_192_CBR", ap, nullptr), Shared + "/profiles/MP3_192_CBR.ini");
  EXPECT_EQ(ResolveProfileFile("mine.INI", ap, nullptr), QString());  // names are exact on Linux
  EXPECT_EQ(ResolveProfileFile("Mine", ap, nullptr), User + "/profiles/Mine.ini");
}

TEST_F(Installed, FirstSaveCreatesTheConfigDirectory) {
  TSettingsRecords s;
  // The first save creates the user's config folder, and saving elsewhere or saving the lists
  // creates the folders those files need.
  ASSERT_TRUE(SaveSettingsToIni(ap, s, true));
  EXPECT_TRUE(QFileInfo(User + "/Sonarvo.ini").isFile());
  TFileInfoWindowSettings fi;
  const QString other = tmp.path() + "/other/Sonarvo.ini";
  EXPECT_TRUE(SaveFileInfoWindowSettings(other, fi));
  EXPECT_TRUE(QFileInfo(other).isFile());
  ap.ArrListOutputDirectories = {{true, "/music"}};
  EXPECT_TRUE(SaveListFiles(ap));
  EXPECT_TRUE(QFileInfo(User + "/data/directories.ini").isFile());
  // Nothing is written into the installation prefix: it still holds only bin and share.
  EXPECT_TRUE(QDir(tmp.path() + "/prefix").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden) ==
              QStringList({"bin", "share"}));
}

TEST_F(Installed, ToolsComeFromTheUsersOrTheShippedToolsFolderNeverFromAPrefixSearch) {
  // A matching description file in the prefix is not looked for: bin/'s parent is no shared tools area.
  ASSERT_TRUE(WriteFile(tmp.path() + "/prefix/_common/ffmpeg.ver", "[MAIN]\ntool=ffmpeg\nbits=64\nver=N-94597-g74e6800381\n"));
  ASSERT_TRUE(WriteExecutable(tmp.path() + "/prefix/_common/ffmpeg"));
  EXPECT_EQ(FindFFmpeg(ap), QString());
  ASSERT_TRUE(WriteExecutable(Shared + "/tools/FFmpeg64/ffmpeg"));
  EXPECT_EQ(FindFFmpeg(ap), Shared + "/tools/FFmpeg64/ffmpeg");
  // FindFFmpeg stores its result in ap.ffmpeg and would return it again while the file exists, so
  // it is cleared to force a new search.
  ap.ffmpeg.clear();
  ASSERT_TRUE(WriteExecutable(User + "/tools/FFmpeg64/ffmpeg"));
  EXPECT_EQ(FindFFmpeg(ap), User + "/tools/FFmpeg64/ffmpeg");
}

}  // namespace
