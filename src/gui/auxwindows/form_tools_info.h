#pragma once
// The tools information window: the report on ffmpeg, ffplay, ffprobe, the MediaInfo library
// and the FFmpeg libraries beside ffmpeg, built afresh each time it is shown, with Copy and
// Save. Created once at start and shown and hidden, never re-created.
#include "components/secondary_form.h"

class QFrame;
class QPlainTextEdit;
class QPushButton;

namespace sonarvo {

class IPlatformDialogs;
struct TAppParams;

class TFormToolsInfo : public TSecondaryForm {
  Q_OBJECT
 public:
  TFormToolsInfo(QWidget* parent, IPlatformDialogs& dialogs);
  void SetLang(const TAppStrings& strings) override;
  void SetStyleColors(const QString& styleName) override;

  // The "Tools info" command: builds the report from the tool paths of ap, puts it into the
  // view and shows the window (not modal).
  void ShowToolsInfo(const TAppParams& ap);
  QString ReportText() const;

  void actCopyExecute();
  void actSaveExecute();

 private:
  IPlatformDialogs& FDialogs;
  QPlainTextEdit* mmoInfo = nullptr;
  QFrame* lnBar = nullptr;
  QPushButton* btnCopy = nullptr;
  QPushButton* btnSave = nullptr;
  QPushButton* btnClose = nullptr;
  QString FSaveFilter;
};

}  // namespace sonarvo
