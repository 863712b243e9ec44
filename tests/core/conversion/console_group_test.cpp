#include "conversion/console_group.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <map>

#include "test_util.h"

using namespace sonarvo;

namespace {

const QString kHelper = QStringLiteral(SONARVO_EMIT_BYTES);

// Waits until every child has ended (or timeoutMs); the exit codes by id.
std::map<int, uint32_t> WaitAll(TConsoleGroup& g, int timeoutMs, const std::function<void()>& each = {}) {
  std::map<int, uint32_t> codes;
  QElapsedTimer t;
  t.start();
  while (g.Count() > 0 && t.elapsed() < timeoutMs) {
    for (const TConsoleGroup::TExit& e : g.Wait(50)) codes[e.Id] = e.ExitCode;
    if (each) each();
  }
  return codes;
}

TEST(ConsoleGroup, EachChildHasItsOwnLinesAndExitCode) {
  TConsoleGroup g;
  QStringList a, b, c;
  QStringList seen;
  const int ia = g.Start(kHelper, {"write", "a1\\r\\na2\\n"}, &a, [&](const QString& l) { seen << "a:" + l; });
  const int ib = g.Start(kHelper, {"write", "x\\ry\\rz\\r"}, &b);
  const int ic = g.Start(kHelper, {"exit", "42"}, &c);
  EXPECT_EQ(g.Count(), 3);
  const auto codes = WaitAll(g, 10000);
  EXPECT_EQ(g.Count(), 0);
  EXPECT_EQ(codes.at(ia), 0u);
  EXPECT_EQ(codes.at(ib), 0u);
  EXPECT_EQ(codes.at(ic), 42u);
  // The single runner's line rules, per child, with the final flush before the exit is reported.
  EXPECT_EQ(a, (QStringList{"a1", "a2", ""}));
  EXPECT_EQ(b, QStringList{""});
  EXPECT_EQ(c, QStringList{""});
  EXPECT_EQ(seen, (QStringList{"a:a1", "a:a2", "a:"}));
}

TEST(ConsoleGroup, QuitOneKillAnotherTheThirdGoesOn) {
  TConsoleGroup g;
  QStringList q, k, w;
  const int iq = g.Start(kHelper, {"wait-q"}, &q);
  const int ik = g.Start(kHelper, {"ignore-q"}, &k);
  const int iw = g.Start(kHelper, {"wait-q"}, &w);
  // Each is ready once it said so.
  QElapsedTimer t;
  t.start();
  while ((q.isEmpty() || k.isEmpty() || w.isEmpty()) && t.elapsed() < 5000) g.Wait(50);
  EXPECT_TRUE(g.Send(iq, "q"));
  EXPECT_TRUE(g.Send(ik, "q"));  // ignored
  g.Kill(ik);
  std::map<int, uint32_t> codes;
  while (codes.size() < 2 && t.elapsed() < 10000)
    for (const TConsoleGroup::TExit& e : g.Wait(50)) codes[e.Id] = e.ExitCode;
  EXPECT_EQ(codes.at(iq), 7u);
  EXPECT_EQ(codes.at(ik), 128u + SIGKILL);
  EXPECT_TRUE(g.IsRunning(iw));
  EXPECT_FALSE(g.Send(iq, "q"));  // ended: nothing to write to
  EXPECT_TRUE(g.Send(iw, "q"));
  EXPECT_EQ(WaitAll(g, 5000).at(iw), 7u);
}

// A child that closes its output but keeps running holds only itself up: it reports 259 after
// the runner's wait, and the others end meanwhile.
TEST(ConsoleGroup, AChildThatStaysAfterClosingItsOutputHoldsUpNoOther) {
  TConsoleGroup g;
  QStringList stay, quick;
  const int is = g.Start(kHelper, {"close-and-stay"}, &stay);
  QElapsedTimer t;
  t.start();
  const int iq = g.Start(kHelper, {"write", "done\\n"}, &quick);
  qint64 quickEnded = -1, stayEnded = -1;
  uint32_t stayCode = 0;
  const pid_t stayPid = g.Pid(is);
  while (g.Count() > 0 && t.elapsed() < 15000) {
    for (const TConsoleGroup::TExit& e : g.Wait(50)) {
      if (e.Id == iq) quickEnded = t.elapsed();
      if (e.Id == is) {
        stayEnded = t.elapsed();
        stayCode = e.ExitCode;
      }
    }
  }
  ASSERT_GE(quickEnded, 0);
  ASSERT_GE(stayEnded, 0);
  EXPECT_LT(quickEnded, stayEnded);
  EXPECT_EQ(stayCode, STILL_ACTIVE_EXIT_CODE);
  EXPECT_TRUE(::kill(stayPid, 0) != 0) << "killed and reaped, no zombie";
}

TEST(ConsoleGroup, DestroyingTheGroupEndsItsChildrenAndStartFailuresRaise) {
  pid_t pid = -1;
  {
    TConsoleGroup g;
    pid = g.Pid(g.Start(kHelper, {"ignore-q"}, nullptr));
    ASSERT_GT(pid, 0);
    EXPECT_THROW(g.Start("/nonexistent/ffmpeg", {}, nullptr), EOSError);
    EXPECT_EQ(g.Count(), 1);
  }
  EXPECT_TRUE(::kill(pid, 0) != 0) << "still running after the group ended";
  TConsoleGroup empty;
  EXPECT_TRUE(empty.Wait(10).isEmpty());
  EXPECT_FALSE(empty.Send(1, "q"));
  empty.Kill(1);  // an unknown id does nothing
}

}  // namespace
