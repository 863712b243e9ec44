/*
 * Tests how a list row's output path is named. It covers the folder modes, beside the input,
 * desktop, music, documents, custom or command line, and the normalisation of these folders. It
 * also covers chapter suffixes, the if-exists rules with their status texts and view calls,
 * protection of inputs from being replaced, and errors for unset or uncreatable folders. A fixture
 * wires a file list model, output controls, app params and a recording view into TNamingInputs.
 * Name() resolves one row after setting the status to a marker, so a test can see whether naming
 * wrote it.
 */
#include "conversion/output_naming.h"

#include <gtest/gtest.h>

#include <QStandardPaths>

#include "conversion/output_files.h"
#include "conversion/run_view.h"
#include "filelist/file_list_model.h"
#include "test_util.h"

using namespace sonarvo;

namespace {

// Records every view call instead of showing anything. A status text clears the normal-colour flag
// and SetProgressStatusNormal sets it, so the flag is true only when the normal call came after
// the last text.
struct TRecorder : IRunView {
  QStringList Warnings;
  int Closes = 0;
  QList<QPair<int, QString>> RowStatus;
  QString ProgressStatus;
  QString ProgressOutput;
  bool bNormalColour = false;
  void ShowWarning(const QString& text) override { Warnings << text; }
  void CloseMainWindow() override { ++Closes; }
  void SetRowStatus(int row, const QString& status) override { RowStatus << qMakePair(row, status); }
  void SetProgressStatus(const QString& text, TColor) override {
    ProgressStatus = text;
    bNormalColour = false;
  }
  void SetProgressStatusNormal() override { bNormalColour = true; }
  void SetProgressOutputFile(const QString& path) override { ProgressOutput = path; }
};

class OutputNaming : public ::testing::Test {
 protected:
  OutputNaming() {
    in.List = &list;
    in.Output = &oc;
    in.App = &app;
    in.View = &view;
    // Every path of the tests lies below this folder, which QTemporaryDir removes after each test.
    root = tmp.path();
  }

  int AddFile(const QString& dir, const QString& name) {
    const int row = list.AppendRow();
    list.SetValue(row, colDirectory, dir);
    list.SetValue(row, colFileName, name);
    return row;
  }
  // Marks the row as a chapter with its number and title, which the chapter suffix is built from.
  int AddChapter(const QString& dir, const QString& name, int no, const QString& title) {
    const int row = AddFile(dir, name);
    list.SetValue(row, colFileType, ROW_KIND_CHAPTER);
    list.SetValue(row, colChapterNo, no);
    list.SetValue(row, colChapterTitle, title);
    return row;
  }
  void Touch(const QString& path) { ASSERT_TRUE(test::WriteFile(path, "x")) << path.toStdString(); }

  // The marker status shows whether naming wrote a status at all; the error is left as the call
  // sets it.
  QString Name(int row, bool bChapter = false, const QString& ext = QStringLiteral(".mp3")) {
    status = QStringLiteral("untouched");
    return GetOutputFileName(in, row, ext, bChapter, status, error);
  }

  QTemporaryDir tmp;
  QString root;
  TFileListModel list;
  TOutputControls oc;
  TAppParams app;
  TRecorder view;
  TNamingInputs in;
  QString status, error;
};

TEST(OutputNamingHelpers, InvalidCharactersAndUniqueNames) {
  // With true a double quote becomes an apostrophe. With false and an empty replacement, the
  // question mark is dropped and the quotes stay.
  EXPECT_EQ(ReplaceInvalidFileNameChars("a?b*c:d/e\\f<g>h|i\"j", "_", true), "a_b_c_d_e_f_g_h_i'j");
  EXPECT_EQ(ReplaceInvalidFileNameChars("say \"hi\"?", "", false), "say \"hi\"");

  QTemporaryDir tmp;
  const QString a = tmp.path() + "/a.mp3";
  // A free name comes back unchanged; a taken one gets the separator and a number padded to the
  // given width, _001 for width 3.
  EXPECT_EQ(GetUniqueFileName(a, "_", 3), a);
  test::WriteFile(a, "x");
  EXPECT_EQ(GetUniqueFileName(a, "_", 3), tmp.path() + "/a_001.mp3");
  test::WriteFile(tmp.path() + "/a_001.mp3", "x");
  EXPECT_EQ(GetUniqueFileName(a, "_", 3), tmp.path() + "/a_002.mp3");
  // The number outgrows its width instead of wrapping.
  for (int i = 1; i <= 9; ++i) test::WriteFile(tmp.path() + QStringLiteral("/b-%1.wav").arg(i), "x");
  test::WriteFile(tmp.path() + "/b.wav", "x");
  EXPECT_EQ(GetUniqueFileName(tmp.path() + "/b.wav", "-", 1), tmp.path() + "/b-10.wav");
  // A dot in a directory is not an extension; a directory of that name is taken too.
  QDir().mkpath(tmp.path() + "/v.1/c");
  EXPECT_EQ(GetUniqueFileName(tmp.path() + "/v.1/c", "_", 3), tmp.path() + "/v.1/c_001");
}

TEST_F(OutputNaming, ModesAndDirectoryNormalisation) {
  const int row = AddFile(root + "/Audio", "song.wma");
  // Mode 0, the default, puts the output beside the input, only with the new extension.
  EXPECT_EQ(Name(row), root + "/Audio/song.mp3");
  EXPECT_EQ(error, "");
  EXPECT_EQ(status, "untouched");  // only the if-exists paths write it

  oc.cbOutDirMode = kOutDirModeCustom;
  // Blanks around the folder, a trailing slash, a trailing "/." and a doubled slash all resolve to
  // the same folder.
  for (const QString& dir : {root + "/Out", root + "/Out/", root + "/Out/.", "  " + root + "/Out  ", root + "//Out"}) {
    oc.cbOutDir = dir;
    EXPECT_EQ(Name(row), root + "/Out/song.mp3") << dir.toStdString();
  }
  oc.cbOutDir = QStringLiteral("/");
  // The root folder gives "/song.mp3", not a doubled slash.
  EXPECT_EQ(Name(row), "/song.mp3");

  in.DesktopDir = root + "/Desktop/";
  in.MusicDir = root + "/Music";
  in.DocumentsDir = root + "/Documents/.";
  const QStringList expected = {root + "/Desktop/song.mp3", root + "/Music/song.mp3", root + "/Documents/song.mp3"};
  // Modes 1 to 3 take the desktop, music and documents folders, each normalised in the same way as
  // a custom folder.
  for (int mode = 1; mode <= 3; ++mode) {
    oc.cbOutDirMode = mode;
    EXPECT_EQ(Name(row), expected[mode - 1]) << mode;
  }

  // Inputs in the root directory, with doubled slashes, and without an extension.
  oc.cbOutDirMode = 0;
  EXPECT_EQ(Name(AddFile("/", "a.wma")), "/a.mp3");
  EXPECT_EQ(Name(AddFile(root + "//x//", "b.wma")), root + "/x/b.mp3");
  EXPECT_EQ(Name(AddFile(root + "/d.1", "noext")), root + "/d.1/noext.mp3");
}

TEST_F(OutputNaming, StandardFoldersComeFromTheDesktop) {
  // SetStandardFolders fills the three folders from the writable locations of QStandardPaths.
  SetStandardFolders(in);
  EXPECT_EQ(in.MusicDir, QStandardPaths::writableLocation(QStandardPaths::MusicLocation));
  EXPECT_EQ(in.DesktopDir, QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
  EXPECT_EQ(in.DocumentsDir, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

TEST_F(OutputNaming, ChapterSuffixes) {
  const QString books = root + "/Books";
  struct Case {
    int no;
    const char* title;
    const char* suffix;
  };
  // The number is padded to two digits, so 120 keeps three, and a blank title becomes "Chapter
  // NN". A title starting with a digit, once trimmed, is used alone without the number. Invalid
  // characters become underscores and double quotes apostrophes.
  for (const Case& c : {Case{3, "Intro", " - 03 - Intro.mp3"}, Case{12, "", " - 12 - Chapter 12.mp3"},
                        Case{4, "   ", " - 04 - Chapter 04.mp3"}, Case{1, "1. Start: Here", " - 1. Start_ Here.mp3"},
                        Case{2, " 2nd part ", " - 2nd part.mp3"},
                        Case{7, "What? \"Yes\"", " - 07 - What_ 'Yes'.mp3"}, Case{5, "a/b", " - 05 - a_b.mp3"},
                        Case{120, "", " - 120 - Chapter 120.mp3"}}) {
    SCOPED_TRACE(c.title);
    const int row = AddChapter(books, "book.m4b", c.no, QString::fromUtf8(c.title));
    EXPECT_EQ(Name(row, true), books + "/book" + QString::fromUtf8(c.suffix));
  }
  // A file row is never suffixed.
  EXPECT_EQ(Name(AddFile(books, "book.m4b"), false), books + "/book.mp3");
}

TEST_F(OutputNaming, IfExistsRules) {
  const QString dir = root + "/Audio";
  const int row = AddFile(dir, "song.wma");
  Touch(dir + "/song.wma");
  Touch(dir + "/song.mp3");

  // Rename is the default rule: the first free number is taken and the status says so.
  EXPECT_EQ(Name(row), dir + "/song_001.mp3");
  EXPECT_EQ(status, "OK - Renamed");
  Touch(dir + "/song_001.mp3");
  EXPECT_EQ(Name(row), dir + "/song_002.mp3");

  oc.cbOutputExists = 1;
  EXPECT_EQ(Name(row), dir + "/song.mp3");
  EXPECT_EQ(status, "OK - Overwritten");
  EXPECT_EQ(error, "");

  // Rule 2, Skip, returns the existing name with the error "skip" and reports it to the row and
  // the progress area, in the normal colour.
  oc.cbOutputExists = 2;
  EXPECT_EQ(Name(row), dir + "/song.mp3");
  EXPECT_EQ(error, "skip");
  EXPECT_EQ(status, "Skipped");
  ASSERT_EQ(view.RowStatus.size(), 1);
  EXPECT_EQ(view.RowStatus[0], qMakePair(row, QStringLiteral("Skipped")));
  EXPECT_EQ(view.ProgressStatus, "Skipped");
  EXPECT_TRUE(view.bNormalColour);
  EXPECT_EQ(view.ProgressOutput, dir + "/song.mp3");
  // While a script is written the row's status cell stays as it is.
  in.bBatchMode = true;
  view.ProgressStatus.clear();
  Name(row);
  EXPECT_EQ(error, "skip");
  EXPECT_EQ(view.RowStatus.size(), 1);
  EXPECT_EQ(view.ProgressStatus, "Skipped");
  in.bBatchMode = false;

  // The command line's rule wins over the panel's; no selection means Rename.
  app.RunParams.bOverwriteParams = true;
  app.RunParams.Overwrite = opOverwrite;
  EXPECT_EQ(Name(row), dir + "/song.mp3");
  app.RunParams.bOverwriteParams = false;
  // With no selection song.mp3 is renamed around; song_001.mp3 exists by now, so song_002.mp3
  // follows.
  oc.cbOutputExists = -1;
  EXPECT_EQ(Name(row), dir + "/song_002.mp3");

  // A missing output touches no status.
  QFile::remove(dir + "/song.mp3");
  oc.cbOutputExists = 2;
  EXPECT_EQ(Name(row), dir + "/song.mp3");
  EXPECT_EQ(status, "untouched");
  EXPECT_EQ(error, "");
}

TEST_F(OutputNaming, OverwriteNeverReplacesTheInput) {
  const QString dir = root + "/Audio";
  Touch(dir + "/track.mp3");
  oc.cbOutputExists = 1;
  const int row = AddFile(dir, "track.mp3");
  // The input is itself the would-be output, so Overwrite falls back to a numbered name.
  EXPECT_EQ(Name(row), dir + "/track_001.mp3");
  EXPECT_EQ(status, "OK - Renamed");  // nothing was overwritten
  // The same file reached through a linked directory is still the input.
  ASSERT_TRUE(QFile::link(dir, root + "/Linked"));
  oc.cbOutDirMode = kOutDirModeCustom;
  oc.cbOutDir = root + "/Linked";
  EXPECT_EQ(Name(row), root + "/Linked/track_001.mp3");
  // Linux names differ by case: Track.mp3 is another file and is overwritten.
  Touch(dir + "/Track.mp3");
  oc.cbOutDirMode = 0;
  // Track.wma is not protected and its output Track.mp3 exists, so Overwrite applies there.
  EXPECT_EQ(Name(AddFile(dir, "Track.wma")), dir + "/Track.mp3");
  EXPECT_EQ(status, "OK - Overwritten");

  // Another row's input is just as safe: song.wma must not become song.mp3 before it is read.
  Touch(dir + "/song.wma");
  Touch(dir + "/song.mp3");
  TProtectedFiles inputs;
  inputs.Add(dir + "/song.wma");
  inputs.Add(dir + "/song.mp3");
  in.Protected = &inputs;
  QString planned;
  status.clear();
  // song.mp3 exists and is protected as another row's input, so it is renamed around. The extra
  // out-parameter receives the name before numbering.
  EXPECT_EQ(GetOutputFileName(in, AddFile(dir, "song.wma"), ".mp3", false, status, error, &planned),
            dir + "/song_001.mp3");
  EXPECT_EQ(status, "OK - Renamed");
  EXPECT_EQ(planned, dir + "/song.mp3");  // the name the numbering started from
}

TEST_F(OutputNaming, AnUnsetOutputFolderIsAnErrorNotTheRootDirectory) {
  const int row = AddFile(root + "/Audio", "song.wma");
  oc.cbOutDirMode = kOutDirModeCustom;
  for (const QString& dir : {QString(), QStringLiteral("   ")}) {
    oc.cbOutDir = dir;
    // An empty or blank custom folder gives no name and an error, instead of falling back to the
    // root folder.
    EXPECT_EQ(Name(row), "");
    EXPECT_TRUE(error.startsWith("No output folder")) << error.toStdString();
  }
  oc.cbOutDirMode = 2;  // My Music, which could not be determined
  in.MusicDir.clear();
  EXPECT_EQ(Name(row), "");
  EXPECT_TRUE(error.startsWith("No output folder"));
  EXPECT_TRUE(view.Warnings.isEmpty());  // the run shows it, once

  // Without a home directory no user folder can be named.
  const QByteArray home = qgetenv("HOME");
  qunsetenv("HOME");
  EXPECT_EQ(UserFolder(QStandardPaths::DesktopLocation), "");
  qputenv("HOME", home);
  EXPECT_FALSE(UserFolder(QStandardPaths::MusicLocation).isEmpty());
}

TEST_F(OutputNaming, CommandLineOutputFileAndDirectory) {
  // The command-line switches apply only with bAutoConvert set.
  const int row = AddFile(root + "/In/", "x.wma");
  TRunParams& rp = app.RunParams;
  rp.bAutoConvert = true;
  rp.OutFile = QStringLiteral("result.ogg");  // an explicit name keeps its extension
  // A relative output name goes beside the input, or into OutDir once that is given. An absolute
  // one wins over OutDir.
  EXPECT_EQ(Name(row), root + "/In/result.ogg");
  rp.OutDir = root + "/Given/";
  EXPECT_EQ(Name(row), root + "/Given/result.ogg");
  rp.OutFile = root + "/Else/named.mp3";
  EXPECT_EQ(Name(row), root + "/Else/named.mp3");
  // Without -AUTOCONVERT the switches do not apply.
  rp.bAutoConvert = false;
  EXPECT_EQ(Name(row), root + "/In/x.mp3");

  rp.bAutoConvert = true;
  rp.OutFile.clear();
  rp.OutDir = root + "/New/deep/";
  // A missing OutDir is created, however deep.
  EXPECT_EQ(Name(row), root + "/New/deep/x.mp3");
  EXPECT_TRUE(QFileInfo(root + "/New/deep").isDir());
  EXPECT_TRUE(view.Warnings.isEmpty());
}

TEST_F(OutputNaming, CommandLineDirectoryThatCannotBeCreated) {
  const int row = AddFile(root, "x.wma");
  Touch(root + "/plain");
  TRunParams& rp = app.RunParams;
  rp.bAutoConvert = true;
  // "plain" is a regular file, so no folder can be created below it.
  rp.OutDir = root + "/plain/sub";
  EXPECT_EQ(Name(row), "");
  EXPECT_EQ(error, "Couldn't create directory \"" + root + "/plain/sub\" !");
  EXPECT_TRUE(view.Warnings.isEmpty());  // the run shows the error text; shown here too it came twice
  // Besides the error text the main window is asked to close once.
  EXPECT_EQ(view.Closes, 1);

  // Fully silent: no message, and the path is built anyway.
  rp.Silent = 2;
  EXPECT_EQ(Name(row), root + "/plain/sub/x.mp3");
  EXPECT_EQ(error, "");
  EXPECT_EQ(view.Closes, 1);
}

}  // namespace
