/*
 * Checks that TErrorLog numbers and frames each entry, saves its lines and reports changes, and
 * checks the texts the entry builders produce. An entry with a number gets "Error # n", a dash
 * line and a date line; one numbered 0 gets only the date line; each ends with 69 dashes. Saving
 * writes every line in UTF-8 followed by CRLF.
 */
#include "conversion/error_log.h"

#include <gtest/gtest.h>

#include <QLocale>

#include "test_util.h"

using namespace sonarvo;

TEST(ErrorLog, EntriesAreNumberedAndClosed) {
  // The C locale fixes the format of the date line for this test.
  QLocale::setDefault(QLocale::c());
  const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7));
  TErrorLog log;
  // The failed-job text gives four lines: the file line with the name quoted and its inner quotes
  // kept, the exit code, then each tail line.
  log.AddErrorLogEntry(FailedJobEntryText(3, "/a/x \"y\".wma", 1, {"Invalid argument", "Conversion failed!"}), 1, when);
  log.AddErrorLogEntry("second", 2, when);
  log.AddErrorLogEntry("plain", 0, when);
  const QStringList& l = log.Lines();
  // 8 lines for the first entry, 5 for "second", 3 for "plain".
  ASSERT_EQ(l.size(), 16);
  EXPECT_EQ(l[0], "Error # 1");
  EXPECT_EQ(l[1], "----------");
  EXPECT_TRUE(l[2].startsWith("Date & Time: ")) << l[2].toStdString();
  EXPECT_TRUE(l[2].contains(" / "));
  EXPECT_EQ(l[3], "File no 3 \"/a/x \"y\".wma\" is probably damaged!");
  EXPECT_EQ(l[4], "ExitCode: 1");
  EXPECT_EQ(l[5], "Invalid argument");
  EXPECT_EQ(l[7], QString(69, '-'));
  EXPECT_EQ(l[8], "Error # 2");
  EXPECT_EQ(l[13], "Date & Time: " + QLocale().toString(when.date(), QLocale::ShortFormat) + " / " +
                       QLocale().toString(when.time(), QLocale::LongFormat));
  EXPECT_EQ(l[14], "plain");  // no heading for number 0

  QTemporaryDir tmp;
  log.SetLines({"edited by the user", "Łódź"});
  ASSERT_TRUE(log.SaveToFile(tmp.path() + "/e.log"));
  EXPECT_EQ(test::ReadFile(tmp.path() + "/e.log"), QString("edited by the user\r\nŁódź\r\n").toUtf8());
  QString err;
  // A failing save returns false and fills the error text.
  EXPECT_FALSE(log.SaveToFile("/nonexistent-dir/e.log", &err));
  EXPECT_FALSE(err.isEmpty());
  log.Clear();
  EXPECT_TRUE(log.Lines().isEmpty());
}

// The entry of an output that is not there, in the window's language; a window showing the
// log hears of every entry and of the log being emptied, not of the user's own edits.
TEST(ErrorLog, NotWrittenEntryTakesTheTranslatedHeadingAndChangesAreAnnounced) {
  EXPECT_EQ(NotWrittenEntryText(3, "/a/x.wma", "/b/x.mp3", "FFmpeg ended without writing it.", 0, {"tail"}),
            "File no 3 \"/a/x.wma\": the output \"/b/x.mp3\" was not written!\n"
            "FFmpeg ended without writing it.\nExitCode: 0\ntail");
  // The translated heading fills its first %s with the number followed by the quoted input, and
  // its second with the bare output; an empty reason and tail add no lines.
  EXPECT_EQ(NotWrittenEntryText(3, "/a/x.wma", "/b/x.mp3", "", 0, {}, "Datei Nr. %s: Die Ausgabe „%s“ fehlt!"),
            "Datei Nr. 3 \"/a/x.wma\": Die Ausgabe „/b/x.mp3“ fehlt!\nExitCode: 0");

  TErrorLog log;
  int changes = 0;
  // OnChanged fires for a new entry and for Clear, but not for SetLines.
  log.OnChanged = [&] { ++changes; };
  log.AddErrorLogEntry("one", 1);
  log.SetLines({"edited"});
  EXPECT_EQ(changes, 1);
  log.Clear();
  EXPECT_EQ(changes, 2);
}
