#pragma once
#include <QLocale>
#include <QStringList>
#include <functional>
#include <optional>

namespace sonarvo {

class IPlatformDialogs;

// What start-up takes from outside the program's own files.
struct TStartupOptions {
  QString ExeDir;            // the portable layout's base; empty: the running program's directory
  QStringList Arguments;     // the command line without the program's own path
  std::optional<QLocale::Language> SystemLanguage;  // unset: the user's locale
  IPlatformDialogs* Dialogs = nullptr;               // unset: the desktop's dialogs
  std::function<void()> Shutdown;                    // "Shut down the computer"; unset: poweroff
};

}  // namespace sonarvo
