/*
 * Tests InitAppParams' defaults and path layout for a program directory, and how FindFFmpeg,
 * FindFFprobe, FindFFplay and FindMediaInfoDll locate tools. A configured path wins while its file
 * exists. Otherwise the tools folder, description files (.ver) matched on tool, bits and version
 * in _common and in the program's parent area, and finally the system lookup are consulted. The
 * ToolLocation fixture builds <root>/P/app and swaps the system lookup for a map the test fills,
 * keyed by name with "#lib" appended for libraries. Results are stored back into the TAppParams
 * fields.
 */
#include "config/app_params.h"

#include <gtest/gtest.h>

#include "test_util.h"

using namespace sonarvo;
using sonarvo::test::WriteExecutable;
using sonarvo::test::WriteFile;

namespace {

// A tree  <root>/P/app  (the program's directory), with P holding _common and other folders.
class ToolLocation : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    P = tmp.path() + QStringLiteral("/P");
    App = P + QStringLiteral("/app");
    QDir().mkpath(App);
    // Nothing from the machine: no PATH program, no system library.
    oldLookup = SetSystemToolLookup([this](const QString& name, bool bLibrary) {
      return systemTools.value(name + (bLibrary ? QStringLiteral("#lib") : QString()));
    });
    InitAppParams(ap, App);
  }
  void TearDown() override { SetSystemToolLookup(oldLookup); }

  static QByteArray Ver(const char* tool, const char* bits, const char* ver) {
    return QByteArray("[MAIN]\r\ntool=") + tool + "\r\nbits=" + bits + "\r\nver=" + ver + "\r\n";
  }
  // With withTool false only the description file is written, to test a match whose executable is
  // missing.
  void PutFFmpegVer(const QString& dir, const char* tool = "ffmpeg", const char* bits = "64",
                    const char* ver = "N-94597-g74e6800381", bool withTool = true) {
    ASSERT_TRUE(WriteFile(dir + QStringLiteral("/ffmpeg.ver"), Ver(tool, bits, ver)));
    if (withTool) {
      ASSERT_TRUE(WriteExecutable(dir + QStringLiteral("/ffmpeg")));
    }
  }

  QTemporaryDir tmp;
  QString P, App;
  TAppParams ap;
  QMap<QString, QString> systemTools;
  TSystemToolLookup oldLookup;
};

TEST(AppParamsInit, LayoutAndDefaults) {
  TAppParams ap;
  ap.ffmpeg = QStringLiteral("stale");
  ap.RunParams.Silent = 2;
  // InitAppParams clears stale tool paths and run settings rather than keeping them. The trailing
  // "/." is cleaned from the program folder.
  InitAppParams(ap, QStringLiteral("/opt/sonarvo/."));
  EXPECT_EQ(ap.ffmpeg, QString());  // cleared, not located
  EXPECT_EQ(ap.ToolsDir, "/opt/sonarvo/tools");
  EXPECT_EQ(ap.LangDir, "/opt/sonarvo/lang");
  EXPECT_EQ(ap.DataDir, "/opt/sonarvo/data");
  EXPECT_EQ(ap.StylesDir, "/opt/sonarvo/styles");
  EXPECT_EQ(ap.ProfilesDir, "/opt/sonarvo/profiles");
  EXPECT_EQ(ap.IniName, "/opt/sonarvo/Sonarvo.ini");
  EXPECT_EQ(ap.LastProfileFile, "/opt/sonarvo/profiles/__Last.ini");
  EXPECT_EQ(ap.ListFile_Directories, "/opt/sonarvo/data/directories.ini");
  EXPECT_EQ(ap.AudioBitratesFile, "/opt/sonarvo/data/audio_bitrates.txt");
  EXPECT_EQ(ap.ColorOK, 84u | 142u << 8 | 231u << 16);
  EXPECT_EQ(ap.ColorError, 231u | 95u << 8 | 75u << 16);
  EXPECT_TRUE(ap.DragAcceptDirectories);
  EXPECT_TRUE(ap.OpenFileAfterIconClick);
  EXPECT_TRUE(ap.SplitChapters);
  EXPECT_FALSE(ap.AcceptAllMediaFiles);
  EXPECT_FALSE(ap.KeepFileDates);
  EXPECT_EQ(ap.FileAnalysis, faFull);
  EXPECT_EQ(ap.StyleName, "Windows");
  EXPECT_EQ(ap.MP3TagsToWrite, mttwBoth);
  EXPECT_EQ(ap.AACTagsToWrite, attwAPE);
  EXPECT_EQ(ap.RunParams.Silent, 0);
  EXPECT_EQ(ap.RunParams.Overwrite, opRename);
  EXPECT_TRUE(ap.RunParams.bSaveHtml);
  EXPECT_TRUE(ap.BatPreview.isEmpty());
  EXPECT_TRUE(ap.MonospaceFont.Name.isEmpty());
}

TEST(AppParamsInit, ProgramInRootDirectory) {
  TAppParams ap;
  // A program in the root folder must not produce paths with a doubled slash.
  InitAppParams(ap, QStringLiteral("/"));
  EXPECT_EQ(ap.ToolsDir, "/tools");
  EXPECT_EQ(ap.IniName, "/Sonarvo.ini");
}

TEST_F(ToolLocation, ToolsDirectoryLayout) {
  // The tools folder holds fixed subfolders per tool. FFplay has no file there, so its lookup
  // stays empty.
  ASSERT_TRUE(WriteExecutable(App + QStringLiteral("/tools/FFmpeg64/ffmpeg")));
  ASSERT_TRUE(WriteExecutable(App + QStringLiteral("/tools/FFmpeg64/ffprobe")));
  ASSERT_TRUE(WriteFile(App + QStringLiteral("/tools/MediaInfo64/libmediainfo.so.0"), "x"));
  EXPECT_EQ(FindFFmpeg(ap), App + "/tools/FFmpeg64/ffmpeg");
  EXPECT_EQ(ap.ffmpeg, App + "/tools/FFmpeg64/ffmpeg");
  EXPECT_EQ(FindFFprobe(ap), App + "/tools/FFmpeg64/ffprobe");
  EXPECT_EQ(FindMediaInfoDll(ap), App + "/tools/MediaInfo64/libmediainfo.so.0");
  EXPECT_EQ(FindFFplay(ap), QString());
}

// The description in _common wins over one in P/aaa, though "aaa" sorts first, so _common is
// searched before the parent area. The tool name and version also match when their case differs.
TEST_F(ToolLocation, CommonBeforeParentAndCaseInsensitiveKeys) {
  PutFFmpegVer(P + QStringLiteral("/aaa"));
  PutFFmpegVer(P + QStringLiteral("/_common/FFmpeg64"), "FFMPEG", "64", "n-94597-G74E6800381");
  EXPECT_EQ(FindFFmpeg(ap), P + "/_common/FFmpeg64/ffmpeg");
}

// Within an area the first match in sorted order wins. P/Tools/A is reported, not P/tools/b or the
// deeper P/tools/a/deeper.
TEST_F(ToolLocation, SortedOrderDecidesBetweenTwoMatches) {
  PutFFmpegVer(P + QStringLiteral("/tools/b"));
  PutFFmpegVer(P + QStringLiteral("/Tools/A"));
  PutFFmpegVer(P + QStringLiteral("/tools/a/deeper"));
  EXPECT_EQ(FindFFmpeg(ap), P + "/Tools/A/ffmpeg");
}

// Descriptions for another tool, another bit width, another version or another section, and
// unreadable bytes, are all passed over until P/b matches.
TEST_F(ToolLocation, DescriptionFilesThatDoNotMatchArePassedOver) {
  PutFFmpegVer(P + QStringLiteral("/a1"), "ffprobe");
  PutFFmpegVer(P + QStringLiteral("/a2"), "ffmpeg", "32");
  PutFFmpegVer(P + QStringLiteral("/a3"), "ffmpeg", "64", "6.0");
  ASSERT_TRUE(WriteFile(P + QStringLiteral("/a4/ffmpeg.ver"), "[OTHER]\ntool=ffmpeg\nbits=64\nver=N-94597-g74e6800381\n"));
  ASSERT_TRUE(WriteExecutable(P + QStringLiteral("/a4/ffmpeg")));
  ASSERT_TRUE(WriteFile(P + QStringLiteral("/a5/ffmpeg.ver"), QByteArray("\xff\xfe\x00\x01garbage", 12)));
  PutFFmpegVer(P + QStringLiteral("/b"));
  EXPECT_EQ(FindFFmpeg(ap), P + "/b/ffmpeg");
}

TEST_F(ToolLocation, MatchWithoutToolInCommonFallsBackToParent) {
  PutFFmpegVer(P + QStringLiteral("/_common/FFmpeg64"), "ffmpeg", "64", "N-94597-g74e6800381", false);
  // A matching description without the executable ends the search in that area with nothing,
  // rather than moving on.
  EXPECT_EQ(FindToolByVerFile(App, QStringLiteral("ffmpeg"), QStringLiteral("64"),
                              QStringLiteral("N-94597-g74e6800381")),
            QString());
  // The P area visits "_common" again; a match must sort before it to win there.
  PutFFmpegVer(P + QStringLiteral("/zz"));
  // P/zz sorts after "_common", so the tool-less match there decides first and nothing is found.
  EXPECT_EQ(FindFFmpeg(ap), QString());
  // '0' sorts before '_', so P/0tools is visited before "_common" and its complete match wins.
  PutFFmpegVer(P + QStringLiteral("/0tools"));
  EXPECT_EQ(FindFFmpeg(ap), P + "/0tools/ffmpeg");
}

TEST_F(ToolLocation, FirstMatchInAnAreaDecidesEvenWithoutTheTool) {
  // "_common" itself sorts before its subfolders inside the P area search too.
  PutFFmpegVer(P + QStringLiteral("/a"), "ffmpeg", "64", "N-94597-g74e6800381", false);
  PutFFmpegVer(P + QStringLiteral("/b"));
  EXPECT_EQ(FindFFmpeg(ap), QString());
}

TEST_F(ToolLocation, SearchStopsThreeLevelsBelowTheArea) {
  // P/1/2/3/4 is four levels below P and is not searched, while P/1/2/3 at three levels is.
  PutFFmpegVer(P + QStringLiteral("/1/2/3/4"));
  EXPECT_EQ(FindFFmpeg(ap), QString());
  PutFFmpegVer(P + QStringLiteral("/1/2/3"));
  EXPECT_EQ(FindFFmpeg(ap), P + "/1/2/3/ffmpeg");
}

TEST_F(ToolLocation, UnknownToolNameReturnsEmpty) {
  PutFFmpegVer(P + QStringLiteral("/a"));
  // An unknown tool name finds nothing, even next to a matching ffmpeg description.
  EXPECT_EQ(FindToolByVerFile(App, QStringLiteral("lame"), QStringLiteral("64"), QStringLiteral("1")), QString());
}

TEST_F(ToolLocation, MediaInfoDescriptionFile) {
  // The description starts with a UTF-8 byte-order mark and uses a lowercase section and
  // mixed-case keys, and is still accepted.
  ASSERT_TRUE(WriteFile(P + QStringLiteral("/_common/MI/MediaInfo.ver"),
                        "\xEF\xBB\xBF[main]\nTOOL=mediainfo\nBits=64\nVer=19.09.0.0\n"));
  ASSERT_TRUE(WriteFile(P + QStringLiteral("/_common/MI/libmediainfo.so.0"), "x"));
  EXPECT_EQ(FindMediaInfoDll(ap), P + "/_common/MI/libmediainfo.so.0");
}

TEST_F(ToolLocation, ConfiguredPathThatVanishesIsLookedUpAgain) {
  const QString custom = tmp.path() + QStringLiteral("/custom/ffmpeg");
  ASSERT_TRUE(WriteExecutable(custom));
  ASSERT_TRUE(WriteExecutable(App + QStringLiteral("/tools/FFmpeg64/ffmpeg")));
  ap.ffmpeg = custom;
  EXPECT_EQ(FindFFmpeg(ap), custom);
  QFile::remove(custom);
  // After the configured file is removed, the search runs again and finds the copy in the tools
  // folder.
  EXPECT_EQ(FindFFmpeg(ap), App + "/tools/FFmpeg64/ffmpeg");
}

TEST_F(ToolLocation, RelativeConfiguredPathIsExpanded) {
  ASSERT_TRUE(WriteExecutable(tmp.path() + QStringLiteral("/rel/ffprobe")));
  const QString old = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(tmp.path()));
  // A relative configured path is resolved against the current directory and returned as an
  // absolute path.
  ap.ffprobe = QStringLiteral("rel/ffprobe");
  const QString found = FindFFprobe(ap);
  // The old current directory is restored before the assertion, so a failure cannot leave other
  // tests in the temporary folder.
  QDir::setCurrent(old);
  EXPECT_EQ(found, QFileInfo(tmp.path() + QStringLiteral("/rel/ffprobe")).absoluteFilePath());
}

TEST_F(ToolLocation, SystemToolIsTheLastStep) {
  const QString sys = tmp.path() + QStringLiteral("/usr/bin/ffmpeg");
  ASSERT_TRUE(WriteExecutable(sys));
  systemTools[QStringLiteral("ffmpeg")] = sys;
  // The library lookup names a file that does not exist, which must give an empty result.
  systemTools[QStringLiteral("libmediainfo.so.0#lib")] = tmp.path() + QStringLiteral("/missing.so");
  EXPECT_EQ(FindFFmpeg(ap), sys);
  EXPECT_EQ(FindMediaInfoDll(ap), QString());  // a lookup naming no existing file gives nothing
  PutFFmpegVer(P + QStringLiteral("/x"));
  // ap.ffmpeg holds the system result from above and is cleared so the next search runs in full.
  ap.ffmpeg.clear();
  EXPECT_EQ(FindFFmpeg(ap), P + "/x/ffmpeg");  // the description files come first
}

TEST_F(ToolLocation, AllToolsMissing) {
  EXPECT_EQ(FindFFmpeg(ap), QString());
  EXPECT_EQ(FindFFplay(ap), QString());
  EXPECT_EQ(FindFFprobe(ap), QString());
  EXPECT_EQ(FindMediaInfoDll(ap), QString());
  // A failed search leaves each stored path empty.
  EXPECT_TRUE(ap.ffmpeg.isEmpty() && ap.ffplay.isEmpty() && ap.ffprobe.isEmpty() && ap.MediaInfoDll.isEmpty());
}

TEST(ToolLocationSystem, RealSystemToolsAreFoundOnThisMachine) {
  // The machine's ffmpeg (on PATH) and libmediainfo (dynamic loader) are what a Debian install uses.
  TAppParams ap;
  // A program folder that does not exist leaves only the real system lookup, so this test needs
  // ffmpeg and libmediainfo on the machine.
  InitAppParams(ap, QStringLiteral("/nonexistent/app"));
  const QString ff = FindFFmpeg(ap);
  ASSERT_FALSE(ff.isEmpty());
  EXPECT_TRUE(QFileInfo(ff).isExecutable());
  const QString mi = FindMediaInfoDll(ap);
  ASSERT_FALSE(mi.isEmpty());
  EXPECT_TRUE(QFileInfo(mi).isAbsolute());
  EXPECT_TRUE(mi.contains(QStringLiteral("libmediainfo")));
}

TEST(FFmpegMissingMessage, FormsTheWarningText) {
  // The default text holds escaped newlines and a %s placeholder. Neither may survive into the
  // finished message.
  const QString msg = FFmpegNotExistsMessage(DefaultFFmpegNotExistsText());
  EXPECT_TRUE(msg.startsWith(QStringLiteral("Could not find FFmpeg encoder!\n\nRemember to extract ALL files from the "
                                            "original ZIP archive (Sonarvo_PORTABLE.zip).")));
  EXPECT_TRUE(msg.contains(QStringLiteral("\n\nYou can download the latest version of Sonarvo from https://")));
  EXPECT_TRUE(msg.endsWith(QLatin1Char('.')));
  EXPECT_FALSE(msg.contains(QStringLiteral("%s")));
  EXPECT_FALSE(msg.contains(QStringLiteral("\\n")));
}

}  // namespace
