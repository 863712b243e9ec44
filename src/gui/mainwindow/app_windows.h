#pragma once
// The program's ten windows, created once at start in a fixed order (the main window first,
// whose creation sets up everything else), and the changes that reach all of them.
#include <memory>

#include "mainwindow/secondary_forms.h"
#include "mainwindow/startup_options.h"

namespace sonarvo {

class TFormMain;

class TAppWindows {
 public:
  explicit TAppWindows(const TStartupOptions& options);
  ~TAppWindows();
  TAppWindows(const TAppWindows&) = delete;
  TAppWindows& operator=(const TAppWindows&) = delete;

  TFormMain* FormMain() const { return FFormMain.get(); }
  const TSecondaryForms& Forms() const { return FForms; }

  // Runs the conversion the command line asked for ("-AUTOCONVERT"), before the main window
  // is first shown. Returns false when that run closed the main window (the program ends).
  bool AutoConvert();
  // Shows the main window and runs the event loop until it is closed; the exit status.
  int Exec();

  // The language change: the strings become those of fileName (in the language directory),
  // then every window takes them: options, main, progress, About, error log, file information,
  // command line, tools information, update check, directory list editor.
  void ChangeLanguage(const QString& fileName);
  // The style change: the catalogue activates name, then every window takes its colours:
  // options, main, file information, progress, error log, About, tools information, update
  // check, directory list editor.
  void ChangeStyle(const QString& name);

 private:
  // Hands the secondary windows what they change and where they start.
  void ConnectSecondaryForms();

  std::unique_ptr<TFormMain> FFormMain;
  TSecondaryForms FForms;
};

}  // namespace sonarvo
