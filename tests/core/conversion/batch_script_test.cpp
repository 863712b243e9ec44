/*
 * These tests cover quoting for the POSIX shell, the lines of a batch script that runs one program
 * once per job, and saving that script. The saved script is run through RunConsoleProcess, and the
 * test checks that every argument reaches the program unchanged. They also cover the one-line
 * command text built from a parameter template.
 */
#include "conversion/batch_script.h"

#include <gtest/gtest.h>

#include "conversion/console_runner.h"
#include "test_util.h"

using namespace sonarvo;

namespace {

// Letters, digits and the characters - : = . / _ + @ % , stay bare. Anything else, including
// non-ASCII letters, is wrapped in single quotes. An inner single quote becomes '\'', and an empty
// string becomes ''.
TEST(ShellQuote, QuotesOnlyWhatTheShellWouldRead) {
  EXPECT_EQ(ShellQuote("-c:a"), "-c:a");
  EXPECT_EQ(ShellQuote("volume=1.50"), "volume=1.50");
  EXPECT_EQ(ShellQuote("/a/b_c-d.mp3"), "/a/b_c-d.mp3");
  EXPECT_EQ(ShellQuote("+x@y%z,w"), "+x@y%z,w");
  EXPECT_EQ(ShellQuote(""), "''");
  EXPECT_EQ(ShellQuote("a b"), "'a b'");
  EXPECT_EQ(ShellQuote("it's"), "'it'\\''s'");
  EXPECT_EQ(ShellQuote("$HOME"), "'$HOME'");
  EXPECT_EQ(ShellQuote("quote\"d"), "'quote\"d'");
  EXPECT_EQ(ShellQuote("Zürich"), "'Zürich'");
  EXPECT_EQ(ShellQuote("a*b"), "'a*b'");
  EXPECT_EQ(ShellQuote("~"), "'~'");
}

TEST(BatchScript, LinesOfTwoJobs) {
  TBatchScript script;
  // Start writes four header lines: the shebang, the encoding note, a blank line and the quoted
  // program path in the ffmpeg variable.
  script.Start("/usr/bin/ffmpeg");
  // The job number only labels the separator line. Each job's command runs "$ffmpeg" followed by
  // its quoted arguments.
  script.AddJob(1, {"-y", "-i", "/in/a b.wma", "-vn", "/out/a.mp3"});
  script.AddJob(3, {"-y", "-i", "/in/it's.wma"});
  // Finish appends a blank line and echo 'Done.'.
  script.Finish();
  const QString slashes(93, QLatin1Char('/'));
  EXPECT_EQ(script.Lines(), QStringList({"#!/bin/sh", "# UTF-8 encoding", "", "ffmpeg='/usr/bin/ffmpeg'",
                                         "# //////// file 1 " + slashes,
                                         "\"$ffmpeg\" -y -i '/in/a b.wma' -vn /out/a.mp3",
                                         "# //////// file 3 " + slashes, "\"$ffmpeg\" -y -i '/in/it'\\''s.wma'", "",
                                         "echo 'Done.'"}));
  // Text joins the lines with LF and ends with a final newline.
  EXPECT_EQ(script.Text(), script.Lines().join('\n') + '\n');
  // Start begins a new script.
  script.Start("/opt/my tools/ff'mpeg");
  // Only the four header lines remain, so the earlier jobs and footer are gone.
  EXPECT_EQ(script.Lines().size(), 4);
  EXPECT_EQ(script.Lines()[3], "ffmpeg='/opt/my tools/ff'\\''mpeg'");
}

// The shell reads every argument back exactly as it was given.
TEST(BatchScript, SavedScriptIsExecutableUtf8AndRoundTrips) {
  QTemporaryDir tmp;
  const QString printer = tmp.path() + "/print args";
  // The program prints each argument in brackets on its own line, so the output shows exactly what
  // the shell passed. The blank in its name makes the program path need quoting too.
  ASSERT_TRUE(test::WriteFile(printer, "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done\n"));
  QFile::setPermissions(printer, QFile::permissions(printer) | QFileDevice::ExeOwner);
  // Each of these would be split, expanded or cut short by the shell if it were left unquoted.
  const QStringList args = {"-i",   "/in/with blank.wma", "quote\"d", "dollar$HOME", "it's", "Zürich Ångström.wma",
                            "",     "a\\b",               "*",        "back`tick`",  "semi;colon&", "new\nline"};
  TBatchScript script;
  script.Start(printer);
  script.AddJob(1, args);
  script.Finish();
  const QString file = tmp.path() + "/job.sh";
  QString errorText;
  ASSERT_TRUE(script.SaveToFile(file, &errorText)) << errorText.toStdString();
  EXPECT_TRUE(QFileInfo(file).isExecutable());
  const QByteArray bytes = test::ReadFile(file);
  // The saved file uses LF only, has no UTF-8 mark and holds the UTF-8 bytes of ü.
  EXPECT_FALSE(bytes.contains('\r'));
  EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
  EXPECT_TRUE(bytes.contains("Z\xC3\xBCrich"));

  QStringList output;
  EXPECT_EQ(RunConsoleProcess(file, {}, &output), 0u);
  QStringList expected;
  for (const QString& a : args) expected << "[" + a + "]";
  expected << "Done.";
  // trimmed drops the trailing empty entry that ends the runner's output, and the joined lines
  // restore the argument that contains a newline.
  const QString joined = output.join('\n').trimmed();
  EXPECT_EQ(joined, expected.join('\n'));

  // Saving into a directory that does not exist fails and sets the error text.
  EXPECT_FALSE(script.SaveToFile(tmp.path() + "/missing/dir/job.sh", &errorText));
  EXPECT_FALSE(errorText.isEmpty());
}

// The program path is quoted. The quoted <output_file> becomes output_file plus the extension,
// while <input_file> and the double blanks stay as given.
TEST(CommandLineWindow, PlaceholdersAndBlanks) {
  EXPECT_EQ(CommandLineWindowText("/usr/bin/ffmpeg",
                                  "-y  -i \"<input_file>\" -vn -sn -c:a libmp3lame -b:a 128k  \"<output_file>\"", ".mp3"),
            "\"/usr/bin/ffmpeg\" -y  -i \"<input_file>\" -vn -sn -c:a libmp3lame -b:a 128k  \"output_file.mp3\"");
  // Only the first run of three blanks becomes one, and only the first placeholder is replaced.
  EXPECT_EQ(CommandLineWindowText("ff", "a   b   c <output_file> <output_file>", ".wav"),
            "\"ff\" a b   c output_file.wav <output_file>");
}

}  // namespace
