#pragma once
// The file and message dialogs and the desktop's "open this" service behind one small
// interface, so that window logic runs in tests without a person clicking.
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class QWidget;

namespace sonarvo {

class IPlatformDialogs {
 public:
  virtual ~IPlatformDialogs() = default;

  // A topmost warning box with a warning icon, captioned title.
  virtual void Warning(QWidget* parent, const QString& title, const QString& text) = 0;
  // A Yes/No question; true for Yes.
  virtual bool Confirm(QWidget* parent, const QString& title, const QString& text) = 0;
  // The same question without waiting for it: the caller's loop goes on, and answer (true for
  // Yes) comes later from the event loop, unless parent is gone by then. The real dialogs show
  // a box modal to parent's window; the default asks Confirm and answers at once.
  virtual void AskConfirm(QWidget* parent, const QString& title, const QString& text,
                          std::function<void(bool bYes)> answer);
  // File dialogs. filter is in Qt's form ("Ini files (*.ini)"); empty results mean cancelled.
  virtual QString GetOpenFileName(QWidget* parent, const QString& dir, const QString& filter) = 0;
  virtual QStringList GetOpenFileNames(QWidget* parent, const QString& dir, const QString& filter) = 0;
  // Asks before overwriting; defaultSuffix (without the dot) is added to a name without one.
  virtual QString GetSaveFileName(QWidget* parent, const QString& dir, const QString& filter,
                                  const QString& defaultSuffix) = 0;
  virtual QString GetExistingDirectory(QWidget* parent, const QString& dir) = 0;
  // Opens a file, directory or web page with the desktop's handler; false when that failed.
  virtual bool OpenUrl(const QUrl& url) = 0;
  // Shows a file selected in the desktop's file manager; false when none offers that.
  virtual bool ShowInFileManager(const QString& file);
};

// The real dialogs of the desktop.
IPlatformDialogs& SystemDialogs();

// A dialog filter from a translatable description and a pattern list: the description's own
// "(*.INI)" part is replaced by the patterns, e.g. ("Ini files (*.INI)", "*.ini") gives
// "Ini files (*.ini)".
QString DialogFilter(const QString& description, const QString& patterns);

}  // namespace sonarvo
