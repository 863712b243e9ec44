// Whole collections end to end: covers through a real conversion run, and a folder tree
// converted by one sonarvo-cli command with -ALLMEDIA and -KEEPTREE.
#include <gtest/gtest.h>

#include <QDirIterator>

#include "config/encoder_controls.h"
#include "conversion/console_runner.h"
#include "conversion/conversion_run.h"
#include "conversion/metadata_tags.h"
#include "cover_fixtures.h"
#include "filelist/file_adder.h"
#include "filelist/file_list_model.h"
#include "test_util.h"

using namespace sonarvo;
using test::MediaFile;

namespace {

// Path of the command-line binary, built from the SONARVO_BIN_DIR macro given at compile time; the
// CLI tests start it as a separate process.
const QString kCli = QStringLiteral(SONARVO_BIN_DIR "/sonarvo-cli");

// Fixture that loads the reference cover and owns a temporary directory in which each test builds
// its input tree; QTemporaryDir removes the whole tree when the fixture is destroyed.
class Collection : public ::testing::Test {
 protected:
  void SetUp() override {
    cover = test::ReadFile(MediaFile("cover.png"));
    // Every cover check below compares bytes against this buffer, so an empty read would let those
    // checks pass or fail for the wrong reason.
    ASSERT_FALSE(cover.isEmpty());
  }
  // Copies a fixture into the tree below tmp, creating its folders.
  QString Put(const QString& fixture, const QString& rel) {
    const QString p = tmp.path() + "/" + rel;
    // mkpath creates every missing parent folder, so rel may name nested folders such as
    // "Music/Rock/Live 1999/c.mp3".
    QDir().mkpath(QFileInfo(p).absolutePath());
    EXPECT_TRUE(QFile::copy(MediaFile(fixture), p)) << rel.toStdString();
    // The copy gets owner read and write permission so tags can be added to it and later runs can
    // replace or delete it, whatever the fixture file's own permissions are.
    QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner);
    return p;
  }
  // Every file below dir, relative to it, sorted.
  static QStringList Tree(const QString& dir) {
    QStringList out;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) out << QDir(dir).relativeFilePath(it.next());
    // QDirIterator gives no defined order, so the list is sorted before it is compared with a
    // fixed list.
    out.sort();
    return out;
  }
  QTemporaryDir tmp;
  QByteArray cover;
};

// The real run, with the default encoder settings (MP3) and outputs beside the inputs.
class CollectionRun : public Collection {
 protected:
  // The tools are located with an app folder under tmp and the test stops if they are missing;
  // auto numbering and encoder info are turned off so the written tags depend only on the source
  // and the test's settings.
  void SetUp() override {
    Collection::SetUp();
    test::LocateRealTools(ap, tmp.path() + "/app");
    ASSERT_TRUE(test::RealToolsFound(ap));
    SetDefaultParams(controls, nullptr);
    metadata.chTagAutoNumbering = false;
    metadata.chTagAddEncoderInfo = false;
  }
  // Each call builds a fresh file list, adds every input without analysis while accepting all
  // media types, and runs a conversion with a view that records nothing; the summary carries the
  // error count.
  TRunSummary Run(const QStringList& inputs) {
    TFileListModel list;
    TFileAdder adder(list, {});
    adder.Options.FileAnalysis = faNone;
    adder.Options.AcceptAllMediaFiles = true;
    // A failed add fails the test but the run still goes ahead with the rows that were added.
    for (const QString& f : inputs) EXPECT_TRUE(adder.AddToList(f, true)) << f.toStdString();
    IRunView view;
    TConversionRun run(list, controls, output, metadata, ap, view, log);
    run.bRepaintPauses = false;
    return run.actConvertExecute();
  }
  TAppParams ap;
  TEncoderControls controls;
  TOutputControls output;
  TMetadataControls metadata;
  TErrorLog log;
};

// The same WMA and M4A are converted twice into the same MP3 paths, first copying the source tags
// and then writing none. With copying, each MP3 must hold exactly one picture frame equal to the
// cover, of ID3v2 type 3 (front cover) and PNG type, plus a non-empty artist; with no metadata,
// neither picture nor artist.
TEST_F(CollectionRun, CoversOfWmaAndM4aReachTheMp3AndNoMetadataDropsThem) {
  const QString wma = Put("tagged.wma", "in/wm.wma");
  ASSERT_TRUE(test::AddWmPictures(wma, {cover}));
  const QString m4a = Put("covered.m4a", "in/aac.m4a");
  for (const int settings : {kTagSettingsCopy, kTagSettingsNone}) {
    SCOPED_TRACE(settings);
    metadata.cbTagSettings = settings;
    output.cbOutputExists = 1;  // overwrite the first round's outputs
    const TRunSummary s = Run({wma, m4a});
    ASSERT_EQ(s.ErrorCount, 0) << log.Text().toStdString();
    for (const char* out : {"/in/wm.mp3", "/in/aac.mp3"}) {
      const QList<test::TApic> apic = test::ApicFrames(tmp.path() + out);
      TTagRec tags;
      ReadTags(tmp.path() + out, tags);
      if (settings == kTagSettingsNone) {
        EXPECT_TRUE(apic.isEmpty()) << out;
        EXPECT_EQ(tags.Artist, "") << out;
        continue;
      }
      ASSERT_EQ(apic.size(), 1) << out;
      EXPECT_EQ(apic[0].Data, cover) << out;
      EXPECT_EQ(apic[0].Type, 3) << out;
      EXPECT_EQ(apic[0].Mime, "image/png") << out;
      EXPECT_FALSE(tags.Artist.isEmpty()) << out;
    }
  }
  // Neither round may write anything to the error log.
  EXPECT_TRUE(log.Lines().isEmpty());
}

// The WMA carries an unreadable picture first and the valid cover second. Copying tags converts it
// with no log line; custom metadata also succeeds but notes the damaged picture without an "Error
// # " header, and the MP3 keeps only the valid cover.
TEST_F(CollectionRun, ADamagedPictureIsNotedOnlyForCustomMetadata) {
  const QString wma = Put("tagged.wma", "in/broken cover.wma");
  ASSERT_TRUE(test::AddWmPictures(wma, {QByteArray("not a picture"), cover}));
  output.cbOutputExists = 1;
  metadata.cbTagSettings = kTagSettingsCopy;
  EXPECT_EQ(Run({wma}).ErrorCount, 0);
  EXPECT_TRUE(log.Lines().isEmpty());

  metadata.cbTagSettings = kTagSettingsAdd;
  metadata.edTagTitle = QStringLiteral("<FILE_NAME>");
  const TRunSummary s = Run({wma});
  EXPECT_EQ(s.ErrorCount, 0);  // the job itself succeeded
  EXPECT_TRUE(log.Text().contains("A picture of \"" + wma + "\" is damaged and was not copied."))
      << log.Text().toStdString();
  EXPECT_FALSE(log.Text().contains("Error # "));
  const QList<test::TApic> apic = test::ApicFrames(tmp.path() + "/in/broken cover.mp3");
  ASSERT_EQ(apic.size(), 1);
  EXPECT_EQ(apic[0].Data, cover);
}

class CollectionCli : public Collection {
 protected:
  // The captured lines are cleared first so a failure message shows only this command's output;
  // the result is the process exit code.
  uint32_t Run(const QStringList& args) {
    out.clear();
    return RunConsoleProcess(kCli, args, &out);
  }
  QStringList out;
};

// b.m4a and b.wma both map to Rock/b.mp3, so one of them is renamed with the "_001" suffix;
// notes.txt is not media and produces nothing.
TEST_F(CollectionCli, OneCommandConvertsAMixedTreeIntoTheSameTree) {
  Put("tagged.wma", "Music/a.wma");
  Put("covered.m4a", "Music/Rock/b.m4a");
  Put("mono.wma", "Music/Rock/b.wma");  // b.mp3 once more: renamed
  Put("covered.mp3", "Music/Rock/Live 1999/c.mp3");
  Put("covered.flac", "Music/Jazz/d.flac");
  ASSERT_TRUE(test::WriteFile(tmp.path() + "/Music/Rock/Live 1999/notes.txt", "not media"));
  const QString outDir = tmp.path() + "/mp3";

  ASSERT_EQ(Run({"-ALLMEDIA", "-KEEPTREE", "-OUTDIR=" + outDir, tmp.path() + "/Music"}), 0u)
      << out.join('\n').toStdString();
  EXPECT_EQ(Tree(outDir),
            (QStringList{"Jazz/d.mp3", "Rock/Live 1999/c.mp3", "Rock/b.mp3", "Rock/b_001.mp3", "a.mp3"}));
  // Covers and tags came along.
  for (const char* mp3 : {"/Rock/b.mp3", "/Rock/Live 1999/c.mp3", "/Jazz/d.mp3"}) {
    const QList<test::TApic> apic = test::ApicFrames(outDir + mp3);
    ASSERT_FALSE(apic.isEmpty()) << mp3;
    EXPECT_EQ(apic[0].Data, cover) << mp3;
  }
  TTagRec tags;
  ASSERT_TRUE(ReadTags(outDir + "/a.mp3", tags));
  EXPECT_EQ(tags.Artist, "Test Artist");

  // Without the two switches: only the Windows Media files, side by side.
  const QString flat = tmp.path() + "/flat";
  // Without -ALLMEDIA only the .wma inputs are taken, and without -KEEPTREE Music/a.wma and
  // Music/Rock/b.wma land side by side in flat.
  ASSERT_EQ(Run({"-OUTDIR=" + flat, tmp.path() + "/Music"}), 0u) << out.join('\n').toStdString();
  EXPECT_EQ(Tree(flat), (QStringList{"a.mp3", "b.mp3"}));

  // A folder with nothing accepted in it is said so, and nothing runs.
  EXPECT_EQ(Run({tmp.path() + "/Music/Jazz"}), 2u);
  EXPECT_TRUE(out.join('\n').contains("nothing added from folder")) << out.join('\n').toStdString();
}

}  // namespace
