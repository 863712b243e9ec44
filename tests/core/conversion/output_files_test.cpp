/*
 * Tests how a converted output reaches its final name. A hidden temporary name beside the target
 * is reserved by creating it, the test writes content there, and CommitOutput moves it to the
 * target under the if-exists rule, which it applies again at commit time. Files marked as inputs
 * of the run are matched by file identity and are never replaced. Real files in QTemporaryDir
 * folders are used, so links, permissions and missing directories are exercised for real.
 */
#include "conversion/output_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "test_util.h"

using namespace sonarvo;

namespace {

TEST(OutputFiles, TemporaryNamesKeepTheExtensionAndFit) {
  // The temporary name is the target's name with a leading dot and ".part" before the extension; a
  // number above 0 is put before ".part", and 0 adds none.
  EXPECT_EQ(TempOutputName("/o/song.mp3", 0), "/o/.song.part.mp3");
  EXPECT_EQ(TempOutputName("/o/song.mp3", 2), "/o/.song.2.part.mp3");
  EXPECT_EQ(TempOutputName("/o/a.b c.wav", 0), "/o/.a.b c.part.wav");
  // Without an extension the name simply ends in ".part".
  EXPECT_EQ(TempOutputName("/o/noext", 0), "/o/.noext.part");
  EXPECT_EQ(TempOutputName("/a.mp3", 0), "/.a.part.mp3");
  // A name near the 255-byte limit loses part of its stem, never its extension.
  const QString longStem = QString(120, QChar(0x00E9));  // 240 bytes in UTF-8
  const QString t = TempOutputName("/o/" + longStem + ".mp3", 13);
  EXPECT_TRUE(t.endsWith(".13.part.mp3")) << t.toStdString();
  EXPECT_LE(QFile::encodeName(QFileInfo(t).fileName()).size(), 255);
  // Any shortening of the stem must cut between whole UTF-8 characters, or the decoded name would
  // hold a replacement character.
  EXPECT_FALSE(t.contains(QChar::ReplacementCharacter));
}

TEST(OutputFiles, ReservationIsExclusive) {
  QTemporaryDir tmp;
  const QString out = tmp.path() + "/song.mp3";
  QString error;
  // The first reservation creates the unnumbered name as an empty file, which is what makes the
  // name taken for later callers.
  EXPECT_EQ(ReserveTempOutput(out, &error), tmp.path() + "/.song.part.mp3");
  EXPECT_EQ(QFileInfo(tmp.path() + "/.song.part.mp3").size(), 0);
  // Taken names are passed over, a dangling link among them: it is never followed.
  ASSERT_TRUE(QFile::link(tmp.path() + "/elsewhere", tmp.path() + "/.song.1.part.mp3"));
  // The dangling link counts as taken, and nothing is created at its target, so creating the file
  // does not follow links.
  EXPECT_EQ(ReserveTempOutput(out, &error), tmp.path() + "/.song.2.part.mp3");
  EXPECT_FALSE(QFileInfo::exists(tmp.path() + "/elsewhere"));

  // A missing directory gives an empty name and the system's error text.
  EXPECT_EQ(ReserveTempOutput(tmp.path() + "/missing/x.mp3", &error), "");
  EXPECT_TRUE(error.contains("No such file or directory")) << error.toStdString();
}

// One commit scenario: the if-exists rule, whether a.mp3 exists beforehand and whether it is
// marked as an input, and the outcome, result name and content of a.mp3 expected afterwards.
struct CommitCase {
  const char* name;
  TOverwriteParams rule;
  bool bTargetExists;
  bool bTargetProtected;
  TCommitOutcome outcome;
  const char* resultName;   // the output's name afterwards
  const char* targetBytes;  // what a.mp3 holds afterwards
};

TEST(OutputFiles, CommitAppliesTheRuleAgainAndNeverLeavesTheTemporaryFile) {
  // A free target is always a plain move, whatever the rule. An existing one follows the rule,
  // except that a protected input is renamed around even under Overwrite or Skip.
  const CommitCase cases[] = {
      {"free name", opRename, false, false, coMoved, "a.mp3", "new"},
      {"free name, skip", opSkip, false, false, coMoved, "a.mp3", "new"},
      {"free name, overwrite", opOverwrite, false, false, coMoved, "a.mp3", "new"},
      {"appeared, rename", opRename, true, false, coRenamed, "a_001.mp3", "old"},
      {"appeared, skip", opSkip, true, false, coSkipped, "a.mp3", "old"},
      {"appeared, overwrite", opOverwrite, true, false, coOverwritten, "a.mp3", "new"},
      {"an input of the run, overwrite", opOverwrite, true, true, coRenamed, "a_001.mp3", "old"},
      {"an input of the run, skip", opSkip, true, true, coRenamed, "a_001.mp3", "old"},
  };
  for (const CommitCase& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir tmp;
    const QString target = tmp.path() + "/a.mp3";
    // A null error pointer is accepted when no error text is wanted.
    const QString temp = ReserveTempOutput(target, nullptr);
    ASSERT_TRUE(test::WriteFile(temp, "new"));
    TProtectedFiles inputs;
    if (c.bTargetExists) {
      ASSERT_TRUE(test::WriteFile(target, "old"));
      // A mode other than the usual default lets the permission check below show that the
      // replacement took the old file's mode.
      ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    }
    if (c.bTargetProtected) inputs.Add(target);
    const TCommitResult r = CommitOutput(temp, target, c.rule, &inputs);
    EXPECT_EQ(r.Outcome, c.outcome);
    EXPECT_EQ(r.Path, tmp.path() + "/" + c.resultName);
    EXPECT_EQ(test::ReadFile(target), QByteArray(c.targetBytes));
    // A skipped output leaves no file holding the new content; the temporary file is removed all
    // the same, as checked next.
    if (c.outcome != coSkipped) {
      EXPECT_EQ(test::ReadFile(r.Path), QByteArray("new"));
    }
    EXPECT_FALSE(QFileInfo::exists(temp));
    if (c.outcome == coOverwritten) {
      struct stat st {};
      ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, 0640u) << "the replacement keeps the old file's permissions";
    }
  }
}

TEST(OutputFiles, RenameCountsFromThePlannedNameAndFailuresCleanUp) {
  QTemporaryDir tmp;
  const QString base = tmp.path() + "/a.mp3";
  test::WriteFile(base, "old");
  test::WriteFile(tmp.path() + "/a_001.mp3", "old");  // the naming planned a_001 ...
  QString temp = ReserveTempOutput(base, nullptr);
  test::WriteFile(temp, "new");
  // ... and another writer took it meanwhile: the next number of a.mp3, not a_001_001.mp3.
  // Each numbered name is told before the move to it (the run journal writes it down).
  QStringList told;
  // The planned a_001.mp3 is taken and the base name a.mp3 is passed, so numbering restarts from
  // a.mp3 and gives a_002.mp3. The callback receives each numbered name once, before the move to
  // it.
  TCommitResult r = CommitOutput(temp, tmp.path() + "/a_001.mp3", opRename, nullptr, base,
                                 [&](const QString& numbered) { told << numbered; });
  EXPECT_EQ(r.Outcome, coRenamed);
  EXPECT_EQ(r.Path, tmp.path() + "/a_002.mp3");
  EXPECT_EQ(told, QStringList{r.Path});

  // A move that fails (the folder was removed) leaves neither file behind.
  QDir().mkpath(tmp.path() + "/gone");
  temp = ReserveTempOutput(tmp.path() + "/gone/b.mp3", nullptr);
  // The reserved file is moved out of the folder under a new name, so the commit source and the
  // missing target folder are independent.
  ASSERT_TRUE(QFile::rename(temp, tmp.path() + "/moved.part"));
  r = CommitOutput(tmp.path() + "/moved.part", tmp.path() + "/nowhere/b.mp3", opRename, nullptr);
  EXPECT_EQ(r.Outcome, coFailed);
  EXPECT_FALSE(r.ErrorText.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(tmp.path() + "/moved.part"));

  QString error;
  // SyncFile succeeds on an existing file and fails on a missing one with error text.
  EXPECT_TRUE(SyncFile(base, &error));
  EXPECT_FALSE(SyncFile(tmp.path() + "/none", &error));
  EXPECT_FALSE(error.isEmpty());
}

TEST(OutputFiles, ProtectedFilesMatchByIdentity) {
  QTemporaryDir tmp;
  const QString a = tmp.path() + "/a.wma";
  test::WriteFile(a, "x");
  TProtectedFiles p;
  EXPECT_TRUE(p.IsEmpty());
  p.Add(a);
  EXPECT_TRUE(p.Contains(a));
  // "sub" does not exist, so this path can match only once it is cleaned as text, before any file
  // system lookup.
  EXPECT_TRUE(p.Contains(tmp.path() + "/./sub/../a.wma"));
  ASSERT_TRUE(QFile::link(tmp.path(), tmp.path() + "-link"));
  EXPECT_TRUE(p.Contains(tmp.path() + "-link/a.wma"));
  ASSERT_EQ(::link(QFile::encodeName(a).constData(), QFile::encodeName(tmp.path() + "/hard.wma").constData()), 0);
  // A hard link is another name for the same file and matches, though no path of it was added.
  EXPECT_TRUE(p.Contains(tmp.path() + "/hard.wma"));
  EXPECT_FALSE(p.Contains(tmp.path() + "/A.wma"));
  EXPECT_FALSE(p.Contains(QString()));
  // The link lies beside the temporary folder, not inside it, so it must be removed by hand.
  QFile::remove(tmp.path() + "-link");
}

}  // namespace
