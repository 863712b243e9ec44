#pragma once
// The two commands that build FFmpeg arguments without converting: the command-line window's
// text for the selected row, and the FFplay command that plays the selected row's file with
// the current time range and volume. Both refill the process-wide EncodingParams and
// CurrentFileInfo, as a job does.
#include <QString>
#include <QStringList>
#include <functional>

#include "config/app_params.h"
#include "config/encoder_controls.h"

namespace sonarvo {

class TFileListModel;

struct TPreviewInputs {
  const TEncoderControls* Controls = nullptr;
  const TFileListModel* List = nullptr;
  TAppParams* App = nullptr;  // AppParams when null
  QString AutoText = QStringLiteral("Auto");
};

// The command-line window's text: the quoted FFmpeg path and the job's arguments, with
// "<input_file>" and "output_file.ext" standing in for the names; with a valid row its file
// is analysed and named instead of "<input_file>".
QString CommandLineWindowTextForRow(const TPreviewInputs& in, int row);

// What Play starts: FFplay with the row's file, range and volume.
struct TPreviewCommand {
  QString Program;  // the located FFplay; empty when there is none
  QStringList Args;
  QString Input;
};
// False (and nothing analysed) when row is not a valid row.
bool PreparePreview(const TPreviewInputs& in, int row, TPreviewCommand& cmd);

// Play and ClosePreview. FFplay runs through the console runner on the calling thread; the
// interface stays alive through ProcessPendingEvents, so Play, Convert and Close arrive while
// it plays. They never start a child inside the running call: Play stops the preview and leaves
// the new one to the running call, Convert waits (RunAfterPreview) until the call has returned.
class TPreviewPlayer {
 public:
  using TPrepare = std::function<bool(TPreviewCommand& cmd)>;
  std::function<void()> ProcessPendingEvents;
  // FFplay could not be started: the system's message.
  std::function<void(const QString& message)> OnStartError;
  QStringList ConsoleOutput;

  // Plays what prepare gives (false: nothing to play). Returns once FFplay has ended and no
  // other preview is waiting; called while one plays, it stops that one and returns at once.
  void Play(TPrepare prepare);
  // Stops a playing preview: "q" to FFplay, then its end at once.
  void ClosePreview();
  bool IsPlaying() const { return FPlaying; }
  // Runs f now, or once the playing preview has been stopped and its call has returned.
  void RunAfterPreview(std::function<void()> f);

 private:
  bool FPlaying = false;
  uint32_t FPid = 0;
  TPrepare FPending;
  std::function<void()> FAfter;
};

}  // namespace sonarvo
