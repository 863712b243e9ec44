// Output names with the folder structure kept: the row's subfolder below the folder it was
// added with is recreated below a system, custom or command-line output folder.
#include <gtest/gtest.h>

#include "conversion/output_naming.h"
#include "filelist/file_list_model.h"
#include "test_util.h"

using namespace sonarvo;

namespace {

class FolderTreeNaming : public ::testing::Test {
 protected:
  FolderTreeNaming() {
    in.List = &list;
    in.Output = &oc;
    in.App = &app;
    in.MusicDir = tmp.path() + "/Music";
    oc.cbOutDirMode = kOutDirModeCustom;
    oc.cbOutDir = tmp.path() + "/out/";
  }
  int AddFile(const QString& dir, const QString& name, const QString& base) {
    const int row = list.AppendRow();
    list.SetValue(row, colDirectory, dir);
    list.SetValue(row, colFileName, name);
    list.SetValue(row, colBaseDir, base);
    return row;
  }
  QString Name(int row) {
    QString status;
    return GetOutputFileName(in, row, QStringLiteral(".mp3"), false, status, error);
  }

  QTemporaryDir tmp;
  TFileListModel list;
  TOutputControls oc;
  TAppParams app;
  TNamingInputs in;
  QString error;
};

TEST_F(FolderTreeNaming, SubfoldersBelowTheAddedFolder) {
  const QString out = tmp.path() + "/out/";
  const struct {
    const char* dir;
    const char* base;
    QString expected;
  } cases[] = {
      {"/m/Rock/Band/1999", "/m", out + "Rock/Band/1999/a.mp3"},
      {"/m/Rock", "/m/", out + "Rock/a.mp3"},
      {"/m", "/m", out + "a.mp3"},                  // a file in the added folder itself
      {"/m/Rock", "", out + "a.mp3"},               // a file added by itself
      {"/music/Rock", "/m", out + "a.mp3"},         // "/m" is no parent of "/music"
      {"/m/x/../../etc", "/m", out + "a.mp3"},      // would climb out: never below the base
      {"/Rock/Band", "/", out + "Rock/Band/a.mp3"},  // a whole disk added
      {"", "/", out + "a.mp3"},                     // a file in "/"
      {"/m/R.E.M./Live ", "/m", out + "R.E.M./Live /a.mp3"},
  };
  oc.chKeepFolderTree = true;
  for (const auto& c : cases) {
    const int row = AddFile(QString::fromUtf8(c.dir), "a.wma", QString::fromUtf8(c.base));
    EXPECT_EQ(Name(row), c.expected) << c.dir << " below " << c.base;
    EXPECT_EQ(error, "");
  }
}

TEST_F(FolderTreeNaming, OnlyWithAnOutputFolderAndWhenAskedFor) {
  const int row = AddFile("/m/Rock", "a.wma", "/m");
  EXPECT_EQ(Name(row), tmp.path() + "/out/a.mp3");  // off by default

  app.RunParams.bKeepTree = true;  // -KEEPTREE, the check box left as it is
  EXPECT_EQ(Name(row), tmp.path() + "/out/Rock/a.mp3");
  oc.cbOutDirMode = 2;
  EXPECT_EQ(Name(row), tmp.path() + "/Music/Rock/a.mp3");
  oc.cbOutDirMode = 0;  // beside the input: the tree is there already
  EXPECT_EQ(Name(row), "/m/Rock/a.mp3");

  app.RunParams.bAutoConvert = true;
  app.RunParams.OutDir = tmp.path() + "/cli";
  EXPECT_EQ(Name(row), tmp.path() + "/cli/Rock/a.mp3");
  app.RunParams.OutFile = QStringLiteral("one.mp3");  // an explicit output name stays as given
  EXPECT_EQ(Name(row), tmp.path() + "/cli/one.mp3");
}

TEST_F(FolderTreeNaming, TwoInputsOfOneNameFollowTheIfExistsRule) {
  oc.chKeepFolderTree = true;
  const int wma = AddFile("/m/Rock", "a.wma", "/m");
  const int wmv = AddFile("/m/Rock", "a.wmv", "/m");
  ASSERT_TRUE(test::WriteFile(Name(wma), "converted"));
  EXPECT_EQ(Name(wmv), tmp.path() + "/out/Rock/a_001.mp3");
  oc.cbOutputExists = 2;
  Name(wmv);
  EXPECT_EQ(error, SKIP_ERROR_TEXT);
}

}  // namespace
