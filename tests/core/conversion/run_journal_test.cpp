#include "conversion/run_journal.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "conversion/output_files.h"

#include "test_util.h"

using namespace sonarvo;

namespace {

TRunJournal Sample() {
  TRunJournal j;
  j.Rows = {
      {QStringLiteral("/in/a.wav"), 0, false, jrsDone, 3, QStringLiteral("OK")},
      {QStringLiteral("/in/b\tc\nd%41.wav"), 0, true, jrsRunning, 1, QStringLiteral("Converting..."), QString(),
       QStringLiteral("/out/dir with blanks/.a\tb.part.mp3"), QStringLiteral("/out/dir with blanks/a\tb.mp3"),
       QStringLiteral("OK - Renamed"), TJournalFileId{64769, 1234567890123ULL, 5000, 1700000000123456789LL}},
      {QStringLiteral("/in/books/book.m4b"), 2, true, jrsWaiting, 0, QString(), QStringLiteral("/in")},
      {QStringLiteral("/in/zółć €.flac"), 0, true, jrsFailed, 4, QStringLiteral("Error\n#2")},
  };
  return j;
}

TEST(RunJournal, TextRoundTripsAnyFileName) {
  const TRunJournal j = Sample();
  TRunJournal back;
  ASSERT_TRUE(ParseRunJournal(RunJournalText(j), back));
  EXPECT_EQ(back, j);
  // One record a line, whatever the names hold.
  EXPECT_EQ(RunJournalText(j).count('\n'), 2 + j.Rows.size());

  QTemporaryDir tmp;
  const QString path = RunJournalPath(tmp.path());
  ASSERT_TRUE(WriteRunJournal(path, j));
  ASSERT_TRUE(ReadRunJournal(path, back));
  EXPECT_EQ(back, j);
}

TEST(RunJournal, HostileFilesGiveWhatCanBeReadAndNothingElse) {
  const QByteArray good = "Row=1\twaiting\t0\t0\t\t\t/in/a.wav\n";
  struct TCase {
    const char* name;
    QByteArray text;
    bool bJournal;
    int rows;
    const char* part;
  };
  const TCase cases[] = {
      {"empty", "", false, 0, ""},
      {"no header", good, false, 0, ""},
      {"binary", QByteArray("\x00\xff\xfe[Sonarvo", 9), false, 0, ""},
      {"header only", "[SonarvoRunJournal]\n", true, 0, ""},
      {"CRLF and leading blank lines", "\r\n\n[SonarvoRunJournal]\r\nRow=1\twaiting\t0\t0\t\t\t/in/a.wav\r\n", true, 1, ""},
      {"relative file", "[SonarvoRunJournal]\nRow=1\twaiting\t0\t0\t\t\ta.wav\n" + good, true, 1, ""},
      {"too few fields", "[SonarvoRunJournal]\nRow=1\twaiting\t0\t/in/a.wav\n" + good, true, 1, ""},
      {"too many fields", "[SonarvoRunJournal]\nRow=1\twaiting\t0\t0\t\t\t/in/a.wav\tx\n" + good, true, 1, ""},
      {"unknown state", "[SonarvoRunJournal]\nRow=1\texploded\t0\t0\t\t\t/in/a.wav\n" + good, true, 1, ""},
      {"bad numbers", "[SonarvoRunJournal]\nRow=2\twaiting\t0\t0\t\t\t/a\nRow=1\tdone\tx\t0\t\t\t/b\nRow=1\tdone\t0\t-3\t\t\t/c\n" + good, true, 1, ""},
      {"zero byte in a name", "[SonarvoRunJournal]\nRow=1\twaiting\t0\t0\t\t\t/in/a%00b\n" + good, true, 1, ""},
      {"relative part file", "[SonarvoRunJournal]\nRow=1\trunning\t0\t0\t\t\t/in/b.wav\t.a.part.mp3\n" + good, true, 1, ""},
      {"part file of a row not running", "[SonarvoRunJournal]\nRow=1\twaiting\t0\t0\t\t\t/in/b.wav\t/o/.a.part.mp3\n" + good, true, 1, ""},
      {"unknown lines", "[SonarvoRunJournal]\nVersion=99\nFuture=1\n\xff\xfe\n" + good, true, 1, ""},
      {"no final line break", "[SonarvoRunJournal]\nRow=1\trunning\t0\t0\t\t\t/in/a.wav\t/o/.a.part.mp3", true, 1,
       "/o/.a.part.mp3"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TRunJournal j;
    EXPECT_EQ(ParseRunJournal(c.text, j), c.bJournal);
    EXPECT_EQ(j.Rows.size(), c.rows);
    EXPECT_EQ(j.Rows.isEmpty() ? QString() : j.Rows[0].PartFile, QString::fromUtf8(c.part));
  }

  // Appended lines: applied in order to the rows before them; a line cut short by a kill, one
  // naming a row that is not there and one that cannot be read change nothing.
  const QByteArray list = "[SonarvoRunJournal]\nRow=1\twaiting\t0\t0\t\t\t/a\nRow=1\twaiting\t0\t0\t\t\t/b\n";
  const struct {
    const char* name;
    QByteArray events;
    TJournalRowState a, b;
    const char* partB;
  } events[] = {
      {"none", "", jrsWaiting, jrsWaiting, ""},
      {"one done, one running",
       RunJournalRunningLine(0, "/o/.a.part.mp3") + RunJournalFinishedLine(0, jrsDone, 3, "OK") +
           RunJournalRunningLine(1, "/o/.b.part.mp3"),
       jrsDone, jrsRunning, "/o/.b.part.mp3"},
      {"two running at once", RunJournalRunningLine(0, "/o/.a.part.mp3") + RunJournalRunningLine(1, "/o/.b.part.mp3"),
       jrsRunning, jrsRunning, "/o/.b.part.mp3"},
      {"with its final output and its move",
       RunJournalRunningLine(1, "/o/.b.part.mp3", "/o/b.mp3", "") + RunJournalMovingLine(1, {1, 2, 3, 4}), jrsWaiting,
       jrsRunning, "/o/.b.part.mp3"},
      {"relative final output", "Running=1\t/o/.b.part.mp3\tb.mp3\t\n", jrsWaiting, jrsWaiting, ""},
      {"a field too few", "Running=1\t/o/.b.part.mp3\t/o/b.mp3\n", jrsWaiting, jrsWaiting, ""},
      {"a move of a row not running", "Moving=1\t1:2:3:4\n", jrsWaiting, jrsWaiting, ""},
      {"cut short", RunJournalFinishedLine(0, jrsFailed, 4, "E") + RunJournalRunningLine(1, "/o/.b.part.mp3").chopped(1),
       jrsFailed, jrsWaiting, ""},
      {"cut short in its name", RunJournalRunningLine(1, "/o/.b.part.mp3").chopped(4), jrsWaiting, jrsWaiting, ""},
      {"bad lines",
       "Running=2\t/o/.c.part.mp3\nRunning=-1\t/o/.c.part.mp3\nRunning=1\trel.part.mp3\nFinished=1\trunning\t0\t\n"
       "Finished=0\tdone\tx\tOK\nFinished=0\tdone\t1\n",
       jrsWaiting, jrsWaiting, ""},
  };
  for (const auto& c : events) {
    SCOPED_TRACE(c.name);
    TRunJournal j;
    ASSERT_TRUE(ParseRunJournal(list + c.events, j));
    ASSERT_EQ(j.Rows.size(), 2);
    EXPECT_EQ(j.Rows[0].State, c.a);
    EXPECT_EQ(j.Rows[1].State, c.b);
    EXPECT_EQ(j.Rows[1].PartFile, QString::fromUtf8(c.partB));
  }

  // A move's identity belongs to the running job with a final output, and only a whole one.
  const struct {
    const char* name;
    QByteArray events;
    TJournalFileId moving;
  } moves[] = {
      {"whole", RunJournalRunningLine(1, "/o/.b.part.mp3", "/o/b.mp3", "") + "Moving=1\t1:2:3:4\n", {1, 2, 3, 4}},
      {"job without a final output", RunJournalRunningLine(1, "/o/.b.part.mp3") + "Moving=1\t1:2:3:4\n", {}},
      {"inode 0", RunJournalRunningLine(1, "/o/.b.part.mp3", "/o/b.mp3", "") + "Moving=1\t1:0:3:4\n", {}},
      {"too short", RunJournalRunningLine(1, "/o/.b.part.mp3", "/o/b.mp3", "") + "Moving=1\t1:2:3\n", {}},
      {"not a number", RunJournalRunningLine(1, "/o/.b.part.mp3", "/o/b.mp3", "") + "Moving=1\t1:2:x:4\n", {}},
      {"cut short", RunJournalRunningLine(1, "/o/.b.part.mp3", "/o/b.mp3", "") + "Moving=1\t1:2:3:4", {}},
      {"a new job after it", "Running=1\t/o/.b.part.mp3\t/o/b.mp3\t\t1:2:3:4\n" + RunJournalRunningLine(1, "/o/.c.part.mp3", "/o/c.mp3", ""), {}},
  };
  for (const auto& c : moves) {
    SCOPED_TRACE(c.name);
    TRunJournal j;
    ASSERT_TRUE(ParseRunJournal(list + c.events, j));
    EXPECT_EQ(j.Rows[1].Moving, c.moving);
  }

  // A directory, a FIFO or a missing file in the journal's place is no journal.
  TRunJournal j;
  QTemporaryDir tmp;
  EXPECT_FALSE(ReadRunJournal(tmp.path(), j));
  EXPECT_FALSE(ReadRunJournal(tmp.path() + "/missing", j));
  const QString fifo = tmp.path() + "/fifo";
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  EXPECT_FALSE(ReadRunJournal(fifo, j));
}

TEST(RunJournal, RestoredRowsUncheckTheDoneAndCheckTheRunningOne) {
  const QList<TJournalRow> rows = RestoredRows(Sample());
  ASSERT_EQ(rows.size(), 4);
  EXPECT_FALSE(rows[0].bChecked);
  EXPECT_EQ(rows[0].Status, QStringLiteral("OK"));
  EXPECT_TRUE(rows[1].bChecked);
  EXPECT_EQ(rows[1].Status, QStringLiteral("Converting..."));
  EXPECT_EQ(rows[1].State, jrsWaiting);
  EXPECT_TRUE(rows[1].PartFile.isEmpty());
  EXPECT_TRUE(rows[2].bChecked);
  EXPECT_EQ(rows[3].Status, QStringLiteral("Error\n#2"));
}

TEST(RunJournal, OnlyTheNamedTemporaryOutputIsRemoved) {
  QTemporaryDir tmp;
  const QString dir = tmp.path();
  const QString part = dir + "/.song.part.mp3";
  const QString other = dir + "/.other.part.mp3";
  const QString final = dir + "/song.mp3";
  const QString link = dir + "/.link.part.mp3";
  const QString subdir = dir + "/.sub.part.mp3";
  for (const QString& f : {part, other, final}) ASSERT_TRUE(test::WriteFile(f, "x"));
  ASSERT_TRUE(QFile::link(final, link));
  ASSERT_TRUE(QDir().mkdir(subdir));

  struct TCase {
    QString partFile;
    bool bRemoved;
  };
  const TCase cases[] = {
      {final, false},                         // not a temporary output's name
      {link, false},                          // a link is not followed
      {subdir, false},                        // a folder
      {dir + "/../" + QFileInfo(dir).fileName() + "/song.mp3", false},
      {QString(), false},
      {dir + "/.missing.part.mp3", false},
      {part, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.partFile.toStdString());
    TRunJournal j;
    j.Rows = {{QStringLiteral("/in/a.wav"), 0, true, jrsRunning, 0, QString(), QString(), c.partFile}};
    EXPECT_EQ(RemoveStalePartFiles(j), c.bRemoved ? 1 : 0);
  }
  // Only running rows name a temporary output to remove.
  ASSERT_TRUE(test::WriteFile(part, "x"));
  TRunJournal done;
  done.Rows = {{QStringLiteral("/in/a.wav"), 0, true, jrsDone, 0, QString(), QString(), part}};
  EXPECT_EQ(RemoveStalePartFiles(done), 0);
  EXPECT_TRUE(QFile::remove(part));
  EXPECT_FALSE(QFile::exists(part));
  for (const QString& f : {other, final, link, subdir}) EXPECT_TRUE(QFileInfo::exists(f)) << f.toStdString();

  for (const char* name : {".a.part.mp3", ".a.7.part.flac", ".a b.part.m4a", ".x.part"}) EXPECT_TRUE(IsTempOutputFileName(name)) << name;
  for (const char* name : {"a.part.mp3", ".a.mp3", ".part.mp3x/y", "a.mp3", ".a.parts.mp3"}) EXPECT_FALSE(IsTempOutputFileName(name)) << name;
}

// A kill after a job's output was moved to its final name and before its end was written: the
// row comes back converted, and nothing is removed. The final name holding another file (one
// that was there before the run, one put there since, the output of a job that never wrote
// anything) leaves the row to be converted again.
TEST(RunJournal, AJobKilledAfterItsMoveComesBackConverted) {
  enum TAfter {
    aMoved,          // renamed into place
    aLinked,         // moved by hard link, the temporary name not yet unlinked
    aFailedBeside,   // failed: temporary output removed, an older file at the final name
    aWritingBeside,  // complete, not moved yet, an older file at the final name
    aReplaced,       // moved, then the final name replaced by another file
    aEmptyMoved,     // an empty file at the final name, the reserved one
    aNoIdentity,     // moved, but the journal has no identity for it (a journal of an older version)
    aRenamed,        // moved to the next free number, an older file at the final name
    aRenameFailed,   // the numbered move tried and failed, an older file at the final name
  };
  const struct {
    const char* name;
    TAfter after;
    bool bDone;
  } cases[] = {
      {"moved", aMoved, true},
      {"moved by link", aLinked, true},
      {"failed beside an older output", aFailedBeside, false},
      {"not moved yet beside an older output", aWritingBeside, false},
      {"final name replaced since", aReplaced, false},
      {"empty reserved file moved", aEmptyMoved, false},
      {"journal without identity", aNoIdentity, false},
      {"moved to a numbered name", aRenamed, true},
      {"numbered move failed", aRenameFailed, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir tmp;
    const QString final = tmp.path() + "/song.mp3";
    QString errorText;
    const QString part = ReserveTempOutput(final, &errorText);
    const QString numbered = tmp.path() + "/song_001.mp3";
    ASSERT_FALSE(part.isEmpty()) << errorText.toStdString();
    const bool bRenamed = c.after == aRenamed || c.after == aRenameFailed;
    if (c.after == aFailedBeside || c.after == aWritingBeside || bRenamed) {
      ASSERT_TRUE(test::WriteFile(final, "older"));
    }
    {
      TRunJournalWriter w(RunJournalPath(tmp.path()));
      TRunJournal j;
      j.Rows = {{QStringLiteral("/in/done.wav"), 0, true, jrsWaiting},
                {QStringLiteral("/in/song.wav"), 0, true, jrsWaiting, 0, QStringLiteral("before")}};
      ASSERT_TRUE(w.Start(j));
      ASSERT_TRUE(w.SetRunning(0, tmp.path() + "/.done.part.mp3", tmp.path() + "/done.mp3", QString()));
      ASSERT_TRUE(w.SetFinished(0, jrsDone, 0, QString()));
      ASSERT_TRUE(w.SetRunning(1, part, final, QStringLiteral("OK - Overwritten")));
      if (c.after != aEmptyMoved) {
        ASSERT_TRUE(test::WriteFile(part, "converted"));
      }
      if (c.after != aNoIdentity) {
        ASSERT_TRUE(w.SetMoving(1));
      }
      if (bRenamed) {
        ASSERT_TRUE(w.SetMoving(1, numbered, QStringLiteral("OK - Renamed")));
      }
      // The program dies here: the writer is never finished.
    }
    const QByteArray encodedPart = QFile::encodeName(part);
    const QByteArray encodedFinal = QFile::encodeName(final);
    switch (c.after) {
      case aMoved:
      case aEmptyMoved:
      case aNoIdentity:
        ASSERT_EQ(::rename(encodedPart.constData(), encodedFinal.constData()), 0);
        break;
      case aLinked:
        ASSERT_EQ(::link(encodedPart.constData(), encodedFinal.constData()), 0);
        break;
      case aFailedBeside:
      case aRenameFailed:
        ASSERT_TRUE(QFile::remove(part));
        break;
      case aRenamed:
        ASSERT_EQ(::rename(encodedPart.constData(), QFile::encodeName(numbered).constData()), 0);
        break;
      case aWritingBeside:
        break;
      case aReplaced:
        ASSERT_EQ(::rename(encodedPart.constData(), encodedFinal.constData()), 0);
        // The file system may well give the freed inode number to the next file.
        ASSERT_TRUE(QFile::remove(final));
        ASSERT_TRUE(test::WriteFile(final, "someone else's"));
        break;
    }
    const QByteArray finalBefore = test::ReadFile(final);

    TRunJournal j;
    ASSERT_TRUE(ReadRunJournal(RunJournalPath(tmp.path()), j));
    ASSERT_EQ(j.Rows.size(), 2);
    EXPECT_EQ(RecogniseMovedOutputs(j), c.bDone ? 1 : 0);
    RemoveStalePartFiles(j);
    const QList<TJournalRow> rows = RestoredRows(j);
    EXPECT_FALSE(rows[0].bChecked);
    EXPECT_EQ(rows[1].bChecked, !c.bDone);
    EXPECT_EQ(rows[1].Status, !c.bDone ? QStringLiteral("before")
                              : bRenamed ? QStringLiteral("OK - Renamed")
                                         : QStringLiteral("OK - Overwritten"));
    // A temporary name left is a stale output or the second name of a moved one: it goes.
    EXPECT_FALSE(QFileInfo::exists(part));
    // The final name is never touched, whoever's file it holds.
    EXPECT_EQ(test::ReadFile(final), finalBefore);
  }
}

// A journal left by the program's earlier version names the running job's output on a line of
// its own; its stale output is still found and removed.
TEST(RunJournal, FirstVersionJournalNamesItsRunningOutput) {
  TRunJournal j;
  ASSERT_TRUE(ParseRunJournal("[SonarvoRunJournal]\nVersion=1\nPartFile=/out/.song%20a.part.mp3\n"
                              "Row=0\tdone\t1\t0\tOK\t\t/in/x.wma\n"
                              "Row=1\trunning\t0\t0\t\t\t/in/song%20a.wma\n",
                              j));
  ASSERT_EQ(j.Rows.size(), 2);
  EXPECT_TRUE(j.Rows[0].PartFile.isEmpty());
  EXPECT_EQ(j.Rows[1].PartFile, QStringLiteral("/out/.song a.part.mp3"));
}

// Every job's start and end is on the disk as soon as it happens, and reads back as the
// writer's own state, however many jobs; a long run's appended lines do not grow without end.
TEST(RunJournal, WriterKeepsEveryJobAtOnceAndFinishRemovesTheFile) {
  QTemporaryDir tmp;
  TRunJournalWriter w(RunJournalPath(tmp.path()));
  TRunJournal j;
  for (int i = 0; i < 300; ++i) j.Rows << TJournalRow{QStringLiteral("/in/%1.wav").arg(i)};
  ASSERT_TRUE(w.Start(j));
  TRunJournal back;
  for (int i = 0; i < 300; ++i) {
    ASSERT_TRUE(w.SetRunning(i, QStringLiteral("/out/.%1.part.mp3").arg(i)));
    ASSERT_TRUE(ReadRunJournal(w.Path(), back));
    ASSERT_EQ(back, w.State()) << i;
    ASSERT_TRUE(w.SetFinished(i, i % 7 ? jrsDone : jrsFailed, i % 5, QStringLiteral("status\t%1").arg(i)));
    ASSERT_TRUE(ReadRunJournal(w.Path(), back));
    ASSERT_EQ(back, w.State()) << i;
  }
  EXPECT_EQ(back.Rows[299].State, jrsDone);
  EXPECT_TRUE(back.Rows[299].PartFile.isEmpty());
  EXPECT_EQ(back.Rows[7].State, jrsFailed);
  // 600 lines of ~40 bytes against a 64 KiB allowance: written whole once more at most.
  EXPECT_LE(w.Rewrites(), 2);
  EXPECT_LE(QFileInfo(w.Path()).size(), RunJournalText(w.State()).size() + 64 * 1024 + 100);
  EXPECT_FALSE(w.SetRunning(300, QStringLiteral("/out/.x.part.mp3")));
  w.Finish();
  EXPECT_FALSE(QFile::exists(w.Path()));
}

}  // namespace
