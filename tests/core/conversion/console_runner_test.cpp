#include "conversion/console_runner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>

#include "conversion/child_spawn.h"
#include "conversion/console_group.h"
#include "conversion/error_log.h"
#include "conversion/ffmpeg_output.h"
#include "test_util.h"

using namespace sonarvo;

namespace {

const QString kHelper = QStringLiteral(SONARVO_EMIT_BYTES);

struct LineCase {
  const char* name;
  QByteArray bytes;
  QStringList expected;
};

// The line rules on raw bytes, as FFmpeg writes them (CR LF on Windows builds, LF here,
// CR alone for the progress line it rewrites in place).
TEST(ConsoleLineRules, Table) {
  const QString big20480(20480, QLatin1Char('x'));
  const QList<LineCase> cases = {
      {"CR LF lines", "a\r\nb\r\n", {"a", "b", ""}},
      {"CR rewrites the last entry", "x\ry\rz\r", {""}},
      {"LF lines", "a\nb\n", {"a", "b", ""}},
      {"LF then CR", "a\nb\r", {"a", ""}},
      {"progress then message", "frame=1\rframe=2\r\nDone\n", {"frame=2", "Done", ""}},
      {"text without line end", "tail", {"tail"}},
      {"nothing", "", {""}},
      {"blank lines", "\n\na\n", {"a", ""}},
      {"UTF-8", "Gr\xc3\xbc\xc3\x9f" "e\n", {QStringLiteral("Grüße"), ""}},
      {"50000 bytes", QByteArray(50000, 'x'), {big20480, QString(9040, QLatin1Char('x'))}},
  };
  for (const LineCase& c : cases) {
    QStringList out;
    TConsoleLineSplitter s(&out, {});
    s.Feed(c.bytes.constData(), static_cast<size_t>(c.bytes.size()));
    s.Finish();
    EXPECT_EQ(out, c.expected) << c.name;
  }
}

TEST(ConsoleLineRules, SplitAcrossReadsIsTheSame) {
  const QByteArray bytes = "abc\r\ndef\rghi\njkl";
  for (int cut = 0; cut <= bytes.size(); ++cut) {
    QStringList out;
    TConsoleLineSplitter s(&out, {});
    s.Feed(bytes.constData(), static_cast<size_t>(cut));
    s.Feed(bytes.constData() + cut, static_cast<size_t>(bytes.size() - cut));
    s.Finish();
    EXPECT_EQ(out, (QStringList{"abc", "ghi", "jkl"})) << cut;
  }
}

qsizetype KeptCost(const QStringList& lines) {
  qsizetype cost = 0;
  for (const QString& l : lines) cost += l.size() + CONSOLE_LINE_COST;
  return cost;
}

// Far more output than is kept: the start and the end stay, one line says what is left out
// between them, the progress line is still rewritten in place at the end, and the caller's own
// lines before the child's are not touched.
TEST(ConsoleLineRules, AFloodKeepsItsStartAndItsEnd) {
  QStringList out{"caller's"};
  qint64 seen = 0;
  TConsoleLineSplitter s(&out, [&](const QString&) { ++seen; });
  const QByteArray banner = "Input #0, asf, from 'x.wma':\n";
  s.Feed(banner.constData(), static_cast<size_t>(banner.size()));
  QByteArray block;
  for (int i = 0; i < 1000; ++i) block += "[wmav2 @ 0x5555] Invalid packet " + QByteArray::number(i) + "\n";
  for (int i = 0; i < 200; ++i) s.Feed(block.constData(), static_cast<size_t>(block.size()));
  const QByteArray end = "size=1kB time=00:00:01.00 bitrate=1.0kbits/s\rsize=2kB time=00:00:02.00 bitrate=2.0kbits/s\r\n"
                         "Conversion failed!\n";
  s.Feed(end.constData(), static_cast<size_t>(end.size()));
  s.Finish();

  EXPECT_EQ(seen, 1 + 200 * 1000 + 2 + 1 + 1);
  ASSERT_GE(out.size(), 6);
  EXPECT_EQ(out[0], "caller's");
  EXPECT_EQ(out[1], "Input #0, asf, from 'x.wma':");
  EXPECT_EQ(out[2], "[wmav2 @ 0x5555] Invalid packet 0");
  EXPECT_EQ(out.mid(out.size() - 4),
            (QStringList{"[wmav2 @ 0x5555] Invalid packet 999", "size=2kB time=00:00:02.00 bitrate=2.0kbits/s",
                         "Conversion failed!", ""}));
  EXPECT_LE(KeptCost(out), CONSOLE_KEEP_HEAD + CONSOLE_KEEP_TAIL + CONSOLE_KEEP_TAIL / 4 + 200);
  // Kept and left out add up to every line: the line between them says how much went.
  qint64 floodChars = 0, keptFloodChars = 0;
  for (int i = 0; i < 1000; ++i) floodChars += 200 * (QStringLiteral("[wmav2 @ 0x5555] Invalid packet %1").arg(i).size());
  for (const QString& l : out)
    if (l.startsWith("[wmav2")) keptFloodChars += l.size();
  EXPECT_EQ(s.LeftOutLines(), 200004 - (out.size() - 2));
  EXPECT_EQ(out.count(ConsoleLeftOutText(s.LeftOutLines(), floodChars - keptFloodChars)), 1);
}

// A tool that prints a warning for every packet, 40 MB of it, run by the single runner and by a
// group: what is kept stays near the cap, every line still reaches the callbacks, and the
// error log still gets the tool's last word.
TEST(ConsoleRunner, AToolPrintingFarMoreThanIsKeptKeepsItsEnd) {
  const QString warning = QStringLiteral("[mp3float @ 0x55d3e7f17300] Header missing in packet");
  const long lines = 800000;
  const QStringList args{"flood", QString::number(lines), warning, "/in/x.mp3: Invalid data found when processing input"};
  for (const bool bGroup : {false, true}) {
    SCOPED_TRACE(bGroup ? "group" : "runner");
    QStringList out;
    qint64 seen = 0;
    if (bGroup) {
      TConsoleGroup g;
      g.Start(kHelper, args, &out, [&](const QString&) { ++seen; });
      while (g.Count() > 0) g.Wait(50);
    } else {
      RunConsoleProcess(kHelper, args, &out, [&](uint32_t, const QString&) { ++seen; });
    }
    EXPECT_EQ(seen, lines + 2);
    EXPECT_LE(KeptCost(out), CONSOLE_KEEP_HEAD + CONSOLE_KEEP_TAIL + CONSOLE_KEEP_TAIL / 4 + 200);
    EXPECT_GT(KeptCost(out), CONSOLE_KEEP_TAIL);
    ASSERT_FALSE(out.isEmpty());
    EXPECT_EQ(out.first(), warning);
    // Every line the tool printed is kept, or counted on the one line in place of those left out.
    const qint64 leftOut = lines + 2 - (out.size() - 1);
    EXPECT_EQ(out.count(ConsoleLeftOutText(leftOut, leftOut * warning.size())), 1);
    FilterConsoleOutput(out);
    const QString entry = FailedJobEntryText(1, QStringLiteral("/in/x.mp3"), 1, out);
    EXPECT_TRUE(entry.contains(QStringLiteral("/in/x.mp3: Invalid data found when processing input")));
  }
}

TEST(ConsoleRunner, CollectsLinesExitCodeAndCallbacks) {
  struct RunCase {
    QStringList args;
    QStringList lines;
    uint32_t code;
  };
  const QList<RunCase> cases = {
      {{"write", "a\\r\\nb\\r\\n"}, {"a", "b", ""}, 0},
      {{"write", "x\\ry\\rz\\r"}, {""}, 0},
      {{"repeat", "50000", "q"}, {QString(20480, 'q'), QString(9040, 'q')}, 0},
      {{"exit", "3"}, {""}, 3},
      {{"args", "with blank", "quote\"d", "$HOME", "it's", QStringLiteral("Zürich")},
       {"with blank", "quote\"d", "$HOME", "it's", QStringLiteral("Zürich"), ""},
       0},
  };
  for (const RunCase& c : cases) {
    QStringList out;
    QStringList seen;
    uint32_t seenHandle = 0;
    const uint32_t code = RunConsoleProcess(kHelper, c.args, &out, [&](uint32_t h, const QString& line) {
      seenHandle = h;
      seen << line;
    });
    EXPECT_EQ(code, c.code) << c.args.join(' ').toStdString();
    EXPECT_EQ(out, c.lines) << c.args.join(' ').toStdString();
    EXPECT_NE(seenHandle, 0u);
    EXPECT_EQ(seen.last(), c.lines.last());
    EXPECT_EQ(RunningProcess.ProcessId, 0u);
  }
}

TEST(ConsoleRunner, EveryLineReachesTheProcessWideHandler) {
  QStringList handled;
  RunnerHooks.ConsoleLineHandler = [&](uint32_t, const QString& l) { handled << l; };
  RunConsoleProcess(kHelper, {"write", "one\\ntwo\\r"}, nullptr);
  RunnerHooks.ConsoleLineHandler = nullptr;
  EXPECT_EQ(handled, (QStringList{"one", "two", ""}));
}

TEST(ConsoleRunner, WorkingDirectory) {
  QStringList out;
  RunConsoleProcess(kHelper, {"pwd"}, &out, {}, QStringLiteral("/tmp"));
  EXPECT_EQ(out.value(0), "/tmp");
}

// The child started under a memory limit gets it as its address-space limit (never above the
// one we have); the next one does not. A child that asks for more than it is refused.
TEST(ConsoleRunner, MemoryLimitReachesOnlyTheNextChild) {
  const auto limitOfChild = [] {
    QStringList out;
    RunConsoleProcess(QStringLiteral("/bin/sh"), {"-c", "ulimit -v"}, &out);
    return out.value(0);
  };
  const QString ours = limitOfChild();
  {
    const TChildMemoryLimit limit(512ULL * 1024 * 1024);
    EXPECT_EQ(limitOfChild(), ours == "unlimited" || ours.toLongLong() > 524288 ? QStringLiteral("524288") : ours);
    EXPECT_EQ(limitOfChild(), ours);
  }
  {
    // 600 MB in one piece is past the limit: the child fails, we do not.
    const TChildMemoryLimit limit(512ULL * 1024 * 1024);
    QStringList out;
    EXPECT_NE(RunConsoleProcess(QStringLiteral("/bin/sh"), {"-c", "x=$(head -c 600000000 /dev/zero | tr '\\0' a); echo ${#x}"}, &out), 0u)
        << out.join('\n').toStdString();
  }
  EXPECT_EQ(limitOfChild(), ours);
  const uint64_t analysis = AnalysisMemoryLimit();
  EXPECT_GE(analysis, 1ULL << 30);
  EXPECT_LE(analysis, 4ULL << 30);
}

TEST(ConsoleRunner, RelativeProgramPathIsOursNotTheWorkingDirectorys) {
  // "./tool" names the file beside our current directory, whatever directory the child gets.
  const QString cwd = QDir::currentPath();
  const QFileInfo helper(kHelper);
  ASSERT_TRUE(QDir::setCurrent(helper.absolutePath()));
  uint32_t code = 0;
  EXPECT_NO_THROW(code = RunConsoleProcess("./" + helper.fileName(), {"exit", "3"}, nullptr, {}, "/tmp"));
  QDir::setCurrent(cwd);
  EXPECT_EQ(code, 3u);
}

TEST(ConsoleRunner, EmptyParameterTextStartsTheProgramAlone) {
  QStringList out;
  // Without arguments the helper exits with 2; the program path is the only argument.
  EXPECT_EQ(RunConsoleProcess(kHelper, SplitCommandLine(QStringLiteral("   ")), &out), 2u);
}

TEST(ConsoleRunner, QuitByQOnStdin) {
  QStringList out;
  bool sent = false;
  const uint32_t code = RunConsoleProcess(kHelper, {"wait-q"}, &out, [&](uint32_t, const QString& line) {
    if (line == QLatin1String("ready")) sent = SendToConsoleProcess(QStringLiteral("q"));
  });
  EXPECT_TRUE(sent);
  EXPECT_EQ(code, 7u);
}

TEST(ConsoleRunner, SendWithoutChildReturnsFalse) {
  EXPECT_EQ(RunningProcess.ProcessId, 0u);
  EXPECT_FALSE(SendToConsoleProcess(QStringLiteral("q")));
}

TEST(ConsoleRunner, ChildIgnoringQIsTerminated) {
  QStringList out;
  int killed = -1;
  bool sent = false;
  const uint32_t code = RunConsoleProcess(kHelper, {"ignore-q"}, &out, [&](uint32_t, const QString& line) {
    if (line != QLatin1String("ready")) return;
    sent = SendToConsoleProcess(QStringLiteral("q"));
    killed = TerminateApp(kHelper);
  });
  EXPECT_TRUE(sent);
  EXPECT_EQ(killed, 1);
  EXPECT_EQ(code, 128u + 9u);  // SIGKILL
}

TEST(ConsoleRunner, TerminateAppOnlyMatchesTheGivenProgram) {
  int killed = -1;
  const uint32_t code = RunConsoleProcess(kHelper, {"ignore-q"}, nullptr, [&](uint32_t, const QString& line) {
    if (line != QLatin1String("ready")) return;
    EXPECT_EQ(TerminateApp(QStringLiteral("/bin/sh")), 0);
    EXPECT_EQ(TerminateApp(QStringLiteral("/no/such/program")), 0);
    killed = TerminateApp(kHelper);
  });
  EXPECT_EQ(killed, 1);
  EXPECT_EQ(code, 137u);
}

// A wrapper script around the real program: the forced end must reach what it started too,
// and must not wait for a descendant that left the group but holds the output open.
TEST(ConsoleRunner, ForcedEndKillsTheWholeGroupOfAWrapper) {
  QTemporaryDir tmp;
  const QString wrapper = tmp.path() + "/ffmpeg-shim";
  const QString escapedPid = tmp.path() + "/escaped.pid";
  const QString innerPid = tmp.path() + "/inner.pid";
  QFile f(wrapper);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QStringLiteral("#!/bin/sh\n"
                         "setsid sh -c 'echo $$ > \"%1\"; exec sleep 30' &\n"
                         "sleep 30 &\n"
                         "echo $! > \"%2\"\n"
                         "echo ready\n"
                         "wait\n")
              .arg(escapedPid, innerPid)
              .toUtf8());
  f.close();
  ASSERT_TRUE(QFile::setPermissions(wrapper, QFile::permissions(wrapper) | QFileDevice::ExeOwner));
  QElapsedTimer t;
  t.start();
  const uint32_t code = RunConsoleProcess(wrapper, {}, nullptr, [&](uint32_t, const QString& line) {
    if (line == QLatin1String("ready")) KillRunningProcess();
  });
  const qint64 took = t.elapsed();
  EXPECT_EQ(code, 137u);
  EXPECT_LT(took, 4000);  // did not wait for the escaped sleep's 30 s
  const pid_t inner = QString::fromLatin1(test::ReadFile(innerPid)).trimmed().toInt();
  const pid_t escaped = QString::fromLatin1(test::ReadFile(escapedPid)).trimmed().toInt();
  ASSERT_GT(inner, 0);
  for (int i = 0; i < 100 && ::kill(inner, 0) == 0 && !test::IsZombie(inner); ++i) ::usleep(10000);
  EXPECT_TRUE(::kill(inner, 0) != 0 || test::IsZombie(inner)) << "the wrapper's child survived";
  if (escaped > 0) ::kill(escaped, SIGKILL);
  EXPECT_EQ(RunningProcess.ProcessId, 0u);
  KillRunningProcess();  // no child: nothing happens
}

TEST(ConsoleRunner, ProgramOnPathAndStartFailures) {
  QStringList out;
  EXPECT_EQ(RunConsoleProcess(QStringLiteral("sh"), {"-c", "echo on-path"}, &out), 0u);
  EXPECT_EQ(out.value(0), "on-path");
  for (const QString& bad : {QStringLiteral("no-such-program-anywhere"), QStringLiteral("/tmp")}) {
    try {
      RunConsoleProcess(bad, {}, &out);
      ADD_FAILURE() << "no exception for " << bad.toStdString();
    } catch (const EOSError& e) {
      EXPECT_NE(e.Code(), 0) << bad.toStdString();
    }
    EXPECT_EQ(RunningProcess.ProcessId, 0u);
  }
}

TEST(ConsoleRunner, ChildThatKeepsRunningAfterClosingItsOutput) {
  QStringList out;
  QElapsedTimer t;
  t.start();
  const uint32_t code = RunConsoleProcess(kHelper, {"close-and-stay"}, &out);
  EXPECT_EQ(code, STILL_ACTIVE_EXIT_CODE);
  EXPECT_EQ(out, (QStringList{"bye", ""}));
  EXPECT_EQ(RunningProcess.ProcessId, 0u);
  // Killed and reaped: no child of ours is left running that program.
  EXPECT_EQ(TerminateApp(kHelper), 0);
}

TEST(ConsoleRunner, MissingProgramRaises) {
  QStringList out;
  try {
    RunConsoleProcess(QStringLiteral("/no/such/program"), {}, &out);
    FAIL() << "no exception";
  } catch (const EOSError& e) {
    EXPECT_EQ(e.Code(), ENOENT);
  }
  EXPECT_EQ(RunningProcess.ProcessId, 0u);
  EXPECT_TRUE(out.isEmpty());
}

TEST(ConsoleRunner, IdleHookRunsWhileChildIsSilent) {
  int idle = 0;
  bool sent = false;
  RunnerHooks.ProcessPendingEvents = [&] {
    if (++idle == 3) sent = SendToConsoleProcess(QStringLiteral("q"));
  };
  const uint32_t code = RunConsoleProcess(kHelper, {"wait-q"}, nullptr);
  RunnerHooks.ProcessPendingEvents = nullptr;
  EXPECT_TRUE(sent);
  EXPECT_GE(idle, 3);
  EXPECT_EQ(code, 7u);
}

// A window event handled inside the read loop may run another program (a file analysed while
// a preview plays); afterwards the outer child must still be the one "q" and a kill reach.
TEST(ConsoleRunner, ANestedRunGivesTheOuterChildBack) {
  uint32_t outerPid = 0, afterNested = 0, nestedCode = 99;
  bool sent = false;
  const uint32_t code = RunConsoleProcess(kHelper, {"wait-q"}, nullptr, [&](uint32_t pid, const QString& line) {
    if (line != QLatin1String("ready")) return;
    outerPid = pid;
    QStringList nestedOut;
    nestedCode = RunConsoleProcess(kHelper, {"write", "inner\\n"}, &nestedOut);
    afterNested = RunningProcess.ProcessId;
    sent = SendToConsoleProcess(QStringLiteral("q"));
  });
  EXPECT_EQ(nestedCode, 0u);
  EXPECT_NE(outerPid, 0u);
  EXPECT_EQ(afterNested, outerPid);
  EXPECT_TRUE(sent);
  EXPECT_EQ(code, 7u);
  EXPECT_EQ(RunningProcess.ProcessId, 0u);
  EXPECT_FALSE(SendToConsoleProcess(QStringLiteral("q")));
}

TEST(SplitCommandLine, BlanksSeparateQuotesGroup) {
  EXPECT_EQ(SplitCommandLine(QStringLiteral("-i \"a b.wma\" -y  out.mp3")),
            (QStringList{"-i", "a b.wma", "-y", "out.mp3"}));
  EXPECT_EQ(SplitCommandLine(QStringLiteral("\"\" x")), (QStringList{"", "x"}));
  EXPECT_EQ(SplitCommandLine(QStringLiteral("a\\\"b")), (QStringList{"a\"b"}));
  EXPECT_TRUE(SplitCommandLine(QStringLiteral("  ")).isEmpty());
}

}  // namespace
