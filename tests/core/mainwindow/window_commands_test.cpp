/*
 * Exercises the main window's command helpers as plain functions, with no window:
 * ExploreDirectoryTarget decides between revealing a file, opening its folder, showing a warning
 * or doing nothing; WebPageUrl builds the site links; OutputDirOrFallback picks where a folder
 * browser starts; and the metadata clipboard functions copy, clear and paste the tag text fields
 * of a TMetadataControls. Cases that depend on the disk use a QTemporaryDir, which is removed when
 * its test ends.
 */
#include "mainwindow/window_commands.h"

#include <gtest/gtest.h>

#include "mainwindow/metadata_clipboard.h"
#include "test_util.h"

using namespace sonarvo;

namespace {

TEST(WindowCommands, ExploreDirectoryWarnsShowsTheFileOrOpensTheFolder) {
  QTemporaryDir tmp;
  const QString dir = tmp.path() + "/music";
  // Only song.wma is created, so the cases differ only in what exists on disk. The assertion stops
  // the test early because every case depends on that file.
  ASSERT_TRUE(test::WriteFile(dir + "/song.wma", "x"));
  using T = TExploreDirectoryTarget;
  const struct {
    QString dir, file;
    T::TKind kind;
    QString path;
  } cases[] = {
      {dir, dir + "/song.wma", T::ekShowFile, dir + "/song.wma"},
      {dir, dir + "/deleted.wma", T::ekOpenDirectory, dir},          // the file is gone, its folder is not
      {tmp.path() + "/gone", tmp.path() + "/gone/a.wma", T::ekWarning, {}},
      {{}, {}, T::ekNothing, {}},                                     // no row selected
  };
  for (const auto& c : cases) {
    // Each row is checked for both kind and path, and the file name goes into the failure message
    // so a failing row can be told apart.
    const T t = ExploreDirectoryTarget(c.dir, c.file);
    EXPECT_EQ(t.Kind, c.kind) << c.file.toStdString();
    EXPECT_EQ(t.Path, c.path);
  }
  // The warning text quotes the missing directory in full. The gone folder is never created under
  // tmp.
  EXPECT_EQ(ExploreDirectoryTarget(tmp.path() + "/gone", tmp.path() + "/gone/a.wma").WarningText,
            "Directory \"" + tmp.path() + "/gone\" does not exists!");
}

// Help links depend on the language file name passed in, while the other pages do not.
TEST(WindowCommands, WebPagesAndThePolishHelp) {
  EXPECT_EQ(WebPageUrl(wpHelp, "English.ini"), "https://sonarvo.org/quick-start/");
  EXPECT_EQ(WebPageUrl(wpHelp, "Polish.ini"), "https://sonarvo.org/pl/quick-start/");
  // As this lowercase, suffixed name shows, the Polish path is not tied to the exact name
  // Polish.ini or to the letter case of its suffix.
  EXPECT_EQ(WebPageUrl(wpHelp, "my_polish_v2.INI"), "https://sonarvo.org/pl/quick-start/");
  // The home page and donation links ignore the language file, Polish included.
  EXPECT_EQ(WebPageUrl(wpHomePage, "Polish.ini"), "https://sonarvo.org/");
  EXPECT_EQ(WebPageUrl(wpDonation, "German.ini"), "https://sonarvo.org/donate/");
}

TEST(WindowCommands, BrowseStartsInTheOutputDirectoryOrTheProgramsFolder) {
  QTemporaryDir tmp;
  TAppParams ap;
  ap.ExeDir = tmp.path();
  ap.bPortable = true;
  EXPECT_EQ(OutputDirOrFallback(tmp.path(), ap), tmp.path());
  // Surrounding spaces are trimmed before the directory is checked. An empty or missing directory
  // falls back to ExeDir while bPortable is set.
  EXPECT_EQ(OutputDirOrFallback("  " + tmp.path() + " ", ap), tmp.path());
  EXPECT_EQ(OutputDirOrFallback(QString(), ap), tmp.path());
  EXPECT_EQ(OutputDirOrFallback(tmp.path() + "/missing", ap), tmp.path());
  ap.bPortable = false;  // installed in /usr/bin: the home folder stands in
  EXPECT_EQ(OutputDirOrFallback(QString(), ap), QDir::homePath());
}

TEST(WindowCommands, MetadataClipboardCarriesTheEightFieldsOnly) {
  TMetadataControls mc;
  mc.edTagArtist = "Artist";
  mc.edTagAlbum = "Album";
  mc.edTagTitle = "<FILE_NAME> (live)";
  mc.cbTagGenres = "Jazz";
  mc.edTagYear = "2003";
  mc.meTagComment = "two\nlines";
  mc.edTagTrackNo = "3";
  mc.edTagTrackNo2 = "12";
  // The settings list and the auto-numbering check box are given set values, so the clear step
  // below can be checked against them.
  mc.cbTagSettings = kTagSettingsAdd;
  mc.chTagAutoNumbering = false;
  const TTagRec rec = CopyMetadataFields(mc);
  EXPECT_EQ(rec.Title, "<FILE_NAME> (live)");
  // EncodedBy is outside the eight fields, so the copied record leaves it empty. The title's
  // placeholder is carried as literal text.
  EXPECT_TRUE(rec.EncodedBy.isEmpty());

  // The copy is cleared and refilled so that mc stays intact as the reference for the comparisons
  // below.
  TMetadataControls cleared = mc;
  ClearMetadataFields(cleared);
  EXPECT_EQ(cleared.edTagArtist, "");
  EXPECT_EQ(cleared.meTagComment, "");
  EXPECT_EQ(cleared.cbTagSettings, kTagSettingsAdd);  // lists and check boxes stay
  EXPECT_FALSE(cleared.chTagAutoNumbering);
  // Pasting into the cleared copy restores each of the eight fields from the record. Each field is
  // compared below against the original controls.
  PasteMetadataFields(rec, cleared);
  EXPECT_EQ(cleared.edTagArtist, mc.edTagArtist);
  EXPECT_EQ(cleared.edTagAlbum, mc.edTagAlbum);
  EXPECT_EQ(cleared.edTagTitle, mc.edTagTitle);
  EXPECT_EQ(cleared.cbTagGenres, mc.cbTagGenres);
  EXPECT_EQ(cleared.edTagYear, mc.edTagYear);
  EXPECT_EQ(cleared.meTagComment, mc.meTagComment);
  EXPECT_EQ(cleared.edTagTrackNo, mc.edTagTrackNo);
  EXPECT_EQ(cleared.edTagTrackNo2, mc.edTagTrackNo2);
}

}  // namespace
