#pragma once
// The error log window: the run's error log as an editable text, Save log, Clear log and
// Close. It follows the log while a run writes it; the user's edits go back into the log, so
// that they are saved with it. Created once at start and shown and hidden, never re-created.
#include "components/secondary_form.h"

class QAction;
class QPlainTextEdit;
class QPushButton;

namespace sonarvo {

class IPlatformDialogs;
class TErrorLog;

class TFormErrors : public TSecondaryForm {
  Q_OBJECT
 public:
  explicit TFormErrors(QWidget* parent);
  ~TFormErrors() override;
  void SetLang(const TAppStrings& strings) override;
  void SetStyleColors(const QString& styleName) override;
  // The log shown and the dialogs Save log asks through; the save dialog starts in dir.
  void SetLog(TErrorLog* log, IPlatformDialogs* dialogs, const QString& dir);

  void actSaveLogExecute();
  void actClearLogExecute();
  void actCloseExecute();

  QPlainTextEdit* Memo() const { return me; }

 private:
  void ReloadFromLog();
  void MemoEdited();

  TErrorLog* FLog = nullptr;
  IPlatformDialogs* FDialogs = nullptr;
  QString FDir;
  QString FSaveFilter;
  bool FUpdating = false;

  QPlainTextEdit* me = nullptr;
  QPushButton* btnClearLog = nullptr;
  QPushButton* btnSaveLog = nullptr;
  QPushButton* btnClose = nullptr;
  QAction* actSaveLog = nullptr;
  QAction* actClearLog = nullptr;
  QAction* actClose = nullptr;
};

}  // namespace sonarvo
