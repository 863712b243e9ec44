#include "conversion/preview.h"

#include <cerrno>
#include <cstring>

#include "conversion/batch_script.h"
#include "conversion/child_spawn.h"
#include "conversion/console_runner.h"
#include "conversion/encoding_params.h"
#include "filelist/file_list_model.h"
#include "media/banner_parser.h"
#include "media/video_file_info.h"
#include "platform/paths.h"

namespace sonarvo {

namespace {

TEncodingInputs EncodingInputs(const TPreviewInputs& in) {
  TEncodingInputs enc;
  enc.Controls = in.Controls;
  enc.FileInfo = &CurrentFileInfo;
  enc.List = in.List;
  enc.App = in.App;
  enc.AutoText = in.AutoText;
  return enc;
}

TAppParams& App(const TPreviewInputs& in) { return in.App ? *in.App : AppParams; }

}  // namespace

QString CommandLineWindowTextForRow(const TPreviewInputs& in, int row) {
  static const TEncoderControls kDefaults;
  const TEncoderControls& ec = in.Controls ? *in.Controls : kDefaults;
  const TEncodingInputs enc = EncodingInputs(in);
  EncodingParams.fIn = QStringLiteral("<input_file>");
  EncodingParams.fOut = QStringLiteral("<output_file>");
  ClearVideoFileInfo(CurrentFileInfo);
  GetEncodingParams(EncodingParams, enc, false, -1);
  const QString ffmpeg = FindFFmpeg(App(in));
  if (in.List && in.List->IsValidRowIndex(row)) {
    EncodingParams.fIn = in.List->GetNgFullFileName(row);
    GetVideoFileInfo(EncodingParams.fIn, ffmpeg, CurrentFileInfo, false);
    GetEncodingParams(EncodingParams, enc, false, row);
  }
  const QString ext = GetExt(true, ec, CurrentFileInfo);
  ApplyCopyRemoval(EncodingParams, ec, ext);
  return CommandLineWindowText(ffmpeg, EncodingParams.Params_OnePass, ext);
}

bool PreparePreview(const TPreviewInputs& in, int row, TPreviewCommand& cmd) {
  cmd = TPreviewCommand();
  if (!in.List || !in.List->IsValidRowIndex(row)) return false;
  const TEncodingInputs enc = EncodingInputs(in);
  const QString input = CleanPathSlashes(in.List->GetNgFullFileName(row));
  GetEncodingParams(EncodingParams, enc, false, row);
  ClearVideoFileInfo(CurrentFileInfo);
  GetVideoFileInfo(input, FindFFmpeg(App(in)), CurrentFileInfo, false);
  EncodingParams.fIn = input;
  EncodingParams.StartOffsetMs = 0;
  // Again, now with the analysis: the range and the length come from the file and the controls.
  GetEncodingParams(EncodingParams, enc, false, row);
  cmd.Program = EncodingParams.ffplay;
  cmd.Args = EncodingParams.ArgsFFplay;
  cmd.Input = input;
  return true;
}

void TPreviewPlayer::Play(TPrepare prepare) {
  FPending = std::move(prepare);
  if (FPlaying) {
    ClosePreview();
    return;
  }
  while (FPending) {
    const TPrepare next = std::move(FPending);
    FPending = nullptr;
    TPreviewCommand cmd;
    if (!next(cmd)) continue;
    if (cmd.Program.isEmpty()) {
      // No FFplay was located: the start fails as the system reports a missing program.
      if (OnStartError) OnStartError(QStringLiteral("Cannot start \"ffplay\": ") + QString::fromLocal8Bit(strerror(ENOENT)));
      continue;
    }
    FPlaying = true;
    FPid = 0;
    {
      // Events run on every line (FFplay rewrites its status line many times a second) and
      // while it is silent; the child of this call is known from the first moment they can.
      const auto pending = [this] {
        if (FPid == 0) FPid = RunningProcess.ProcessId;
        if (ProcessPendingEvents) ProcessPendingEvents();
      };
      const TRunnerHooksGuard hooks(TRunnerHooks{[pending](uint32_t, const QString&) { pending(); }, pending});
      ConsoleOutput.clear();
      try {
        RunConsoleProcess(cmd.Program, cmd.Args, &ConsoleOutput, {}, QString(), 5);
      } catch (const EOSError& e) {
        if (OnStartError) OnStartError(QString::fromLocal8Bit(e.what()));
      }
    }
    FPlaying = false;
    FPid = 0;
  }
  if (FAfter) {
    const std::function<void()> after = std::move(FAfter);
    FAfter = nullptr;
    after();
  }
}

void TPreviewPlayer::ClosePreview() {
  if (!FPlaying) return;
  if (FPid != 0 && RunningProcess.ProcessId == FPid) {
    SendToConsoleProcess(QStringLiteral("q"));
    KillRunningProcess();
  } else if (FPid != 0) {
    // Another call runs inside the preview's (a file analysed meanwhile): FFplay is still our
    // unreaped child, in a group of its own, so its pid cannot name another process yet.
    KillChildGroup(static_cast<pid_t>(FPid));
  }
}

void TPreviewPlayer::RunAfterPreview(std::function<void()> f) {
  if (!FPlaying) {
    f();
    return;
  }
  FAfter = std::move(f);
  ClosePreview();
}

}  // namespace sonarvo
