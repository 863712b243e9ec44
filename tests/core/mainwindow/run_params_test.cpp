#include "mainwindow/run_params.h"

#include <gtest/gtest.h>

#include "test_util.h"

using namespace sonarvo;

namespace {

class RunParams : public ::testing::Test {
 protected:
  void SetUp() override {
    InitAppParams(ap, tmp.path() + "/app");
    actions.AddFile = [this](const QString& f) { log << "add:" + QFileInfo(f).fileName(); };
    actions.LoadFileList = [this](const QString& f) { log << "lst:" + QFileInfo(f).fileName(); };
    actions.AddFolder = [this](const QString& d) { log << "folder:" + QFileInfo(d).fileName(); };
    actions.AcceptAllMediaFiles = [this] { log << "allmedia"; };
    actions.LoadProfile = [this](const QString& f) { log << "profile:" + QString(f).remove(tmp.path()); };
    actions.SetDefaultEncoderSettings = [this] { log << "defaults"; };
    actions.Warning = [this](const QString& w) { warnings << w; };
  }
  QStringList Parse(const QStringList& args) { return ParseRunParams(args, ap, actions); }
  QString Make(const QString& rel) {
    const QString p = tmp.path() + "/" + rel;
    EXPECT_TRUE(test::WriteFile(p, "x"));
    return p;
  }
  QTemporaryDir tmp;
  TAppParams ap;
  TRunParamsActions actions;
  QStringList log, warnings;
};

TEST_F(RunParams, SwitchesMatchInAnyCase) {
  const struct {
    QStringList args;
    int silent;
    bool bOverwrite;
    TOverwriteParams overwrite;
  } cases[] = {
      {{"-silent"}, 1, false, opRename},
      {{"-SILENT"}, 1, false, opRename},
      {{" -Silent=2 "}, 2, false, opRename},
      {{"-SILENT=NOERRORS"}, 2, false, opRename},
      {{"-SILENT=2", "-SILENT=false"}, 0, false, opRename},
      {{"-SILENT=YES"}, 0, false, opRename},
      {{"-overwrite=skip"}, 0, true, opSkip},
      {{"-OVERWRITE=1"}, 0, true, opOverwrite},
      {{"-OVERWRITE=TRUE", "-OVERWRITE=rename"}, 0, true, opRename},
      {{"-OVERWRITE=maybe"}, 0, false, opRename},
  };
  for (const auto& c : cases) {
    ap.RunParams = TRunParams{};
    Parse(c.args);
    EXPECT_EQ(ap.RunParams.Silent, c.silent) << c.args.join(' ').toStdString();
    EXPECT_EQ(ap.RunParams.bOverwriteParams, c.bOverwrite) << c.args.join(' ').toStdString();
    EXPECT_EQ(ap.RunParams.Overwrite, c.overwrite) << c.args.join(' ').toStdString();
  }
  Parse({"-autoconvert", "-AutoClose", "-OUTDIR=\"/out dir/.\"", "-outfile=My \"Song\".mp3"});
  EXPECT_TRUE(ap.RunParams.bAutoConvert);
  EXPECT_TRUE(ap.RunParams.bAutoClose);
  EXPECT_EQ(ap.RunParams.OutDir, "/out dir");
  EXPECT_EQ(ap.RunParams.OutFile, "My Song.mp3");

  // "." and one trailing "/" go; a trailing ".." names the parent and stays whole.
  const struct {
    const char* arg;
    const char* dir;
  } dirs[] = {{"-OUTDIR=/out/", "/out"}, {"-OUTDIR=/out/.", "/out"}, {"-OUTDIR=/out/..", "/out/.."},
              {"-OUTDIR=..", ".."}, {"-OUTDIR=../", ".."}};
  for (const auto& d : dirs) {
    Parse({d.arg});
    EXPECT_EQ(ap.RunParams.OutDir, d.dir) << d.arg;
  }
}

TEST_F(RunParams, ToolPathsOnlyWhenTheFilesExist) {
  const QString ff = Make("bin/ffmpeg");
  ap.ffplay = "old-ffplay";
  Parse({"-FFMPEG=" + ff, "-FFPLAY=/missing/ffplay", "-MEDIAINFO=/missing/mi.so"});
  EXPECT_EQ(ap.ffmpeg, ff);
  EXPECT_EQ(ap.ffplay, "old-ffplay");
  EXPECT_EQ(ap.MediaInfoDll, "");

  const QString tools = tmp.path() + "/tools2";
  Make("tools2/FFmpeg/ffmpeg");
  Make("tools2/MediaInfo/libmediainfo.so.0");
  Parse({"-tools=" + tools + "/."});
  EXPECT_EQ(ap.ToolsDir, tools);
  EXPECT_EQ(ap.ffmpeg, tools + "/FFmpeg/ffmpeg");
  EXPECT_EQ(ap.ffplay, "old-ffplay");  // no ffplay in that folder
  EXPECT_EQ(ap.MediaInfoDll, tools + "/MediaInfo/libmediainfo.so.0");
  Parse({"-TOOLS=/no/such/dir"});
  EXPECT_EQ(ap.ToolsDir, tools);
  // Each path that names nothing is warned about; the one that was found is not.
  EXPECT_EQ(warnings, (QStringList{"-FFPLAY=/missing/ffplay: no such file, ignored",
                                   "-MEDIAINFO=/missing/mi.so: no such file, ignored",
                                   "-TOOLS=/no/such/dir: no such directory, ignored"}));
}

TEST_F(RunParams, FilesListsProfilesAndUnknownSwitches) {
  const QString wma = Make("a b.wma");
  const QString lst1 = Make("list.LST");
  const QString lst2 = Make("other.lst");
  const QString txt = Make("notes.txt");
  Make("app/profiles/mp3 192.ini");
  Make("Default.ini");
  QDir().mkpath(tmp.path() + "/folder.wma");
  const QString old = QDir::currentPath();
  QDir::setCurrent(tmp.path());
  const QStringList unknown = Parse({wma, lst1, lst2, txt, tmp.path() + "/folder.wma", "/missing.wma", "-PROFILE=Default",
                                     "-PROFILE=mp3 192", "-PROFILE=Default.ini", "-PROFILE=nothing", "-FOO", "", "-SILENT=YES"});
  QDir::setCurrent(old);
  // A folder is scanned like "Add folder...".
  EXPECT_EQ(log, (QStringList{"add:a b.wma", "lst:list.LST", "lst:other.lst", "add:notes.txt", "folder:folder.wma", "defaults",
                              "profile:/app/profiles/mp3 192.ini", "profile:Default.ini"}));
  EXPECT_EQ(unknown, (QStringList{"-FOO", "-SILENT=YES"}));
  EXPECT_EQ(warnings, QStringList{"-PROFILE=nothing: no such profile, ignored"});
}

TEST_F(RunParams, BlanksAroundAFileNameArePartOfIt) {
  Make(" lead.wma");
  Make("trail.wma ");
  Make("plain.wma");
  const QString old = QDir::currentPath();
  QDir::setCurrent(tmp.path());
  Parse({" lead.wma", "trail.wma ", " plain.wma", "  -silent  "});
  QDir::setCurrent(old);
  EXPECT_EQ(log, (QStringList{"add: lead.wma", "add:trail.wma "}));  // " plain.wma" names no file
  EXPECT_EQ(ap.RunParams.Silent, 1);  // switches are still matched without their blanks
}

TEST_F(RunParams, AllMediaHoldsForEveryNameAndKeepTreeIsAFlag) {
  const QString wma = Make("a.wma");
  QDir().mkpath(tmp.path() + "/Music");
  Parse({wma, tmp.path() + "/Music", "-keeptree"});
  EXPECT_EQ(log, (QStringList{"add:a.wma", "folder:Music"}));
  EXPECT_FALSE(ap.AcceptAllMediaFiles);
  EXPECT_TRUE(ap.RunParams.bKeepTree);

  // Named after the files, -ALLMEDIA still comes first, once.
  log.clear();
  const QStringList unknown = Parse({wma, tmp.path() + "/Music", " -AllMedia", "-ALLMEDIA"});
  EXPECT_EQ(log, (QStringList{"allmedia", "add:a.wma", "folder:Music"}));
  EXPECT_TRUE(ap.AcceptAllMediaFiles);
  EXPECT_TRUE(unknown.isEmpty());
}

TEST_F(RunParams, JobsIsAutoOrOneToSixteen) {
  const struct {
    QStringList args;
    bool bGiven;
    int jobs;
    int warnings;
  } cases[] = {
      {{"-JOBS=2"}, true, 2, 0},      {{"-jobs=0"}, true, 0, 0},         {{"-JOBS=16"}, true, 16, 0},
      {{"-JOBS=\"3\""}, true, 3, 0},  {{"-JOBS=17"}, false, 0, 1},        {{"-JOBS=-1"}, false, 0, 1},
      {{"-JOBS=two"}, false, 0, 1},   {{"-JOBS="}, false, 0, 1},         {{"-JOBS=4", "-JOBS=x"}, true, 4, 1},
      {{"-JOBS=4", "-JOBS=1"}, true, 1, 0},
  };
  for (const auto& c : cases) {
    ap.RunParams = TRunParams{};
    warnings.clear();
    EXPECT_TRUE(Parse(c.args).isEmpty());
    EXPECT_EQ(ap.RunParams.bJobsParam, c.bGiven) << c.args.join(' ').toStdString();
    EXPECT_EQ(ap.RunParams.Jobs, c.jobs) << c.args.join(' ').toStdString();
    EXPECT_EQ(warnings.size(), c.warnings) << c.args.join(' ').toStdString();
  }
}

TEST_F(RunParams, NoSplitInAnyLetterCase) {
  for (const QStringList& args : {QStringList{"-NOSPLIT"}, QStringList{"-nosplit"}, QStringList{"-JOBS=4", "-NoSplit"}}) {
    ap.RunParams = TRunParams{};
    EXPECT_TRUE(Parse(args).isEmpty());
    EXPECT_TRUE(ap.RunParams.bNoSplit) << args.join(' ').toStdString();
  }
  ap.RunParams = TRunParams{};
  Parse({"-JOBS=4"});
  EXPECT_FALSE(ap.RunParams.bNoSplit);
}

TEST_F(RunParams, TildeInAValueIsTheHomeFolder) {
  const QString home = QDir::homePath();
  const struct {
    const char* arg;
    QString dir;
  } cases[] = {{"-OUTDIR=~/mp3", home + "/mp3"},
               {"-OUTDIR=~", home},
               {"-OUTDIR=\"~/my music/\"", home + "/my music"},
               {"-OUTDIR=~user/mp3", "~user/mp3"},
               {"-OUTDIR=/a/~/b", "/a/~/b"}};
  for (const auto& c : cases) {
    Parse({c.arg});
    EXPECT_EQ(ap.RunParams.OutDir, c.dir) << c.arg;
  }
}

}  // namespace
