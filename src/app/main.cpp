// sonarvo: the desktop program.
#include <QApplication>

#include "mainwindow/app_windows.h"
#include "mainwindow/form_main.h"
#include "mainwindow/termination_signals.h"

using namespace sonarvo;

int main(int argc, char** argv) {
  // A logout or kill during start-up still ends the program through its normal close.
  TTerminationSignals::Install();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("sonarvo"));
  QApplication::setApplicationVersion(QStringLiteral(SONARVO_VERSION));
  QApplication::setDesktopFileName(QStringLiteral("org.sonarvo.Sonarvo"));

  TStartupOptions options;
  options.Arguments = app.arguments().mid(1);
  TAppWindows windows(options);
  TTerminationSignals termination([&windows] { windows.FormMain()->RequestClose(true); });
  if (!windows.AutoConvert()) return 0;
  return windows.Exec();
}
