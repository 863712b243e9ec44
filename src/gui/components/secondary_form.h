#pragma once
// What every window of the program offers besides the main window: its texts from the active
// language and its colours from the active visual style, so that a language or style change
// reaches every window that exists.
#include <QDialog>

namespace sonarvo {

class TAppStrings;

class TSecondaryForm : public QDialog {
  Q_OBJECT
 public:
  explicit TSecondaryForm(QWidget* parent) : QDialog(parent) {}
  // Copies the window's record of the strings into its controls.
  virtual void SetLang(const TAppStrings& strings) = 0;
  // Applies the colours of the named visual style.
  virtual void SetStyleColors(const QString& styleName) = 0;
};

}  // namespace sonarvo
