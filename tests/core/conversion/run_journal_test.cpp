#include "conversion/run_journal.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "test_util.h"

using namespace sonarvo;

namespace {

TRunJournal Sample() {
  TRunJournal j;
  j.PartFile = QStringLiteral("/out/dir with blanks/.a\tb.part.mp3");
  j.Rows = {
      {QStringLiteral("/in/a.wav"), 0, false, jrsDone, 3, QStringLiteral("OK")},
      {QStringLiteral("/in/b\tc\nd%41.wav"), 0, true, jrsRunning, 1, QStringLiteral("Converting...")},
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
  EXPECT_EQ(RunJournalText(j).count('\n'), 3 + j.Rows.size());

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
      {"relative part file", "[SonarvoRunJournal]\nPartFile=.a.part.mp3\n" + good, true, 1, ""},
      {"unknown lines", "[SonarvoRunJournal]\nVersion=99\nFuture=1\n\xff\xfe\n" + good, true, 1, ""},
      {"no final line break", "[SonarvoRunJournal]\nPartFile=/o/.a.part.mp3\nRow=1\twaiting\t0\t0\t\t\t/in/a.wav", true, 1,
       "/o/.a.part.mp3"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TRunJournal j;
    EXPECT_EQ(ParseRunJournal(c.text, j), c.bJournal);
    EXPECT_EQ(j.Rows.size(), c.rows);
    EXPECT_EQ(j.PartFile, QString::fromUtf8(c.part));
  }

  // Two rows claiming to run: only the first keeps that state.
  TRunJournal j;
  ASSERT_TRUE(ParseRunJournal("[SonarvoRunJournal]\nRow=1\trunning\t0\t0\t\t\t/a\nRow=1\trunning\t0\t0\t\t\t/b\n", j));
  ASSERT_EQ(j.Rows.size(), 2);
  EXPECT_EQ(j.Rows[0].State, jrsRunning);
  EXPECT_EQ(j.Rows[1].State, jrsWaiting);

  // A directory, a FIFO or a missing file in the journal's place is no journal.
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
  EXPECT_TRUE(rows[1].Status.isEmpty());
  EXPECT_EQ(rows[1].State, jrsWaiting);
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
    j.PartFile = c.partFile;
    EXPECT_EQ(RemoveStalePartFile(j), c.bRemoved);
  }
  EXPECT_FALSE(QFile::exists(part));
  for (const QString& f : {other, final, link, subdir}) EXPECT_TRUE(QFileInfo::exists(f)) << f.toStdString();

  for (const char* name : {".a.part.mp3", ".a.7.part.flac", ".a b.part.m4a", ".x.part"}) EXPECT_TRUE(IsTempOutputFileName(name)) << name;
  for (const char* name : {"a.part.mp3", ".a.mp3", ".part.mp3x/y", "a.mp3", ".a.parts.mp3"}) EXPECT_FALSE(IsTempOutputFileName(name)) << name;
}

TEST(RunJournal, WriterWritesAtMostOnceASecondAndFinishRemovesTheFile) {
  QTemporaryDir tmp;
  TRunJournalWriter w(RunJournalPath(tmp.path()), 1000);
  TRunJournal j = Sample();
  EXPECT_TRUE(w.Update(j, 10000));
  for (int t = 10100; t < 11000; t += 100) {
    j.Rows[2].Status = QString::number(t);
    EXPECT_FALSE(w.Update(j, t));
  }
  EXPECT_EQ(w.Writes(), 1);
  EXPECT_TRUE(w.HasPending());
  EXPECT_TRUE(w.Update(j, 11000));
  EXPECT_FALSE(w.HasPending());
  TRunJournal back;
  ASSERT_TRUE(ReadRunJournal(w.Path(), back));
  EXPECT_EQ(back, j);
  w.Finish();
  EXPECT_FALSE(QFile::exists(w.Path()));
}

}  // namespace
