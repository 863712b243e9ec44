#pragma once
// The FFmpeg command-line window: the complete command of the selected row (or with
// placeholders), read-only, in the monospace font. Created once at start and shown and
// hidden, never re-created.
#include "components/secondary_form.h"

class QPlainTextEdit;

namespace sonarvo {

class TFormCmdLine : public TSecondaryForm {
  Q_OBJECT
 public:
  explicit TFormCmdLine(QWidget* parent);
  void SetLang(const TAppStrings& strings) override;
  void SetStyleColors(const QString& styleName) override;

  void SetCommandLine(const QString& text);
  QString CommandLine() const;
  QPlainTextEdit* Memo() const { return me; }

 private:
  QPlainTextEdit* me = nullptr;
};

}  // namespace sonarvo
