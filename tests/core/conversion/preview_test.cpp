#include "conversion/preview.h"

#include <gtest/gtest.h>

#include "conversion/console_runner.h"
#include "filelist/file_list_model.h"
#include "test_util.h"

using namespace sonarvo;

namespace {

const QString kHelper = QStringLiteral(SONARVO_EMIT_BYTES);

// A player of stand-ins: each Play starts the helper, which waits until it is killed.
TPreviewPlayer::TPrepare StandIn(int* prepared) {
  return [prepared](TPreviewCommand& cmd) {
    ++*prepared;
    cmd.Program = kHelper;
    cmd.Args = {QStringLiteral("ignore-q")};
    return true;
  };
}

}  // namespace

// Play while a preview plays stops it and leaves the next one to the running call; whatever
// waits for the preview runs once that call has returned, never inside it.
TEST(PreviewPlayer, OneChildAtATimeNeverACallInsideACall) {
  TPreviewPlayer player;
  int prepared = 0, ticks = 0, depth = 0, maxDepth = 0;
  QList<uint32_t> pids;
  bool bAfterRanInside = false, bAfterRan = false;
  player.ProcessPendingEvents = [&] {
    if (RunningProcess.ProcessId != 0 && !pids.contains(RunningProcess.ProcessId)) pids << RunningProcess.ProcessId;
    ++ticks;
    ++depth;
    maxDepth = std::max(maxDepth, depth);
    if (ticks == 3) player.Play(StandIn(&prepared));  // the second preview
    if (ticks == 3 + 6) {
      player.RunAfterPreview([&] {
        bAfterRan = true;
        bAfterRanInside = player.IsPlaying();
      });
    }
    --depth;
  };
  player.Play(StandIn(&prepared));
  EXPECT_EQ(prepared, 2);
  EXPECT_EQ(pids.size(), 2);
  EXPECT_EQ(maxDepth, 1);
  EXPECT_TRUE(bAfterRan);
  EXPECT_FALSE(bAfterRanInside);
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_EQ(RunningProcess.ProcessId, 0u);
  EXPECT_EQ(TerminateApp(kHelper), 0);

  // Nothing plays: the waiting command runs at once; ClosePreview does nothing.
  bool bNow = false;
  player.RunAfterPreview([&] { bNow = true; });
  EXPECT_TRUE(bNow);
  player.ClosePreview();
}

TEST(PreviewPlayer, NothingToPlayAndAProgramThatCannotStart) {
  TPreviewPlayer player;
  QStringList errors;
  player.OnStartError = [&](const QString& m) { errors << m; };
  player.Play([](TPreviewCommand&) { return false; });
  EXPECT_TRUE(errors.isEmpty());
  player.Play([](TPreviewCommand& cmd) {
    cmd.Program.clear();  // no FFplay located
    return true;
  });
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains(QStringLiteral("\"ffplay\""))) << errors[0].toStdString();
  EXPECT_FALSE(player.IsPlaying());

  // Without a valid row nothing is prepared.
  TFileListModel list;
  TPreviewInputs in;
  in.List = &list;
  TPreviewCommand cmd;
  EXPECT_FALSE(PreparePreview(in, 0, cmd));
  EXPECT_FALSE(PreparePreview(in, -1, cmd));
}
