#pragma once
// The program started in a temporary portable layout (the shipped languages, styles and
// profiles beside it), with dialogs that answer from the test instead of a person.
#include <QAbstractItemView>
#include <QApplication>
#include <QItemSelectionModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "components/platform_dialogs.h"
#include "mainwindow/app_windows.h"
#include "mainwindow/form_main.h"
#include "test_util.h"

namespace sonarvo::test {

class TRecordingDialogs : public IPlatformDialogs {
 public:
  QStringList Warnings;
  int Confirms = 0;
  QString LastConfirmText;
  bool ConfirmAnswer = false;
  QString OpenFileAnswer;
  QStringList OpenFilesAnswer;  // the multi-select dialog; empty: OpenFileAnswer alone
  QString DirectoryAnswer;
  QString SaveFileAnswer;
  QStringList ShownInFileManager;
  bool bFileManager = true;  // a file manager that can show a file selected
  QString LastDir;
  QString LastFilter;
  QList<QUrl> Opened;

  void Warning(QWidget*, const QString&, const QString& text) override { Warnings << text; }
  bool Confirm(QWidget*, const QString&, const QString& text) override {
    ++Confirms;
    LastConfirmText = text;
    return ConfirmAnswer;
  }
  QString GetOpenFileName(QWidget*, const QString& dir, const QString& filter) override {
    LastDir = dir;
    LastFilter = filter;
    return OpenFileAnswer;
  }
  QStringList GetOpenFileNames(QWidget*, const QString& dir, const QString& filter) override {
    LastDir = dir;
    LastFilter = filter;
    if (!OpenFilesAnswer.isEmpty()) return OpenFilesAnswer;
    return OpenFileAnswer.isEmpty() ? QStringList() : QStringList{OpenFileAnswer};
  }
  QString GetSaveFileName(QWidget*, const QString& dir, const QString& filter, const QString&) override {
    LastDir = dir;
    LastFilter = filter;
    return SaveFileAnswer;
  }
  QString GetExistingDirectory(QWidget*, const QString& dir) override {
    LastDir = dir;
    return DirectoryAnswer;
  }
  bool OpenUrl(const QUrl& url) override {
    Opened << url;
    return true;
  }
  bool ShowInFileManager(const QString& file) override {
    if (bFileManager) ShownInFileManager << file;
    return bFileManager;
  }
};

// A portable layout in a temporary directory: lang/, styles/, profiles/ and data/ as shipped.
class TPortableLayout {
 public:
  TPortableLayout() {
    for (const char* sub : {"lang", "styles", "profiles", "data"}) {
      const QDir from(QStringLiteral(SONARVO_BIN_DIR) + QLatin1Char('/') + QLatin1String(sub));
      QDir().mkpath(Path(QLatin1String(sub)));
      for (const QString& f : from.entryList(QDir::Files))
        QFile::copy(from.filePath(f), Path(QLatin1String(sub)) + QLatin1Char('/') + f);
    }
  }
  QString Dir() const { return FDir.path(); }
  QString Path(const QString& rel) const { return FDir.path() + QLatin1Char('/') + rel; }
  QString IniName() const { return Path(QStringLiteral("Sonarvo.ini")); }
  QString LastProfile() const { return Path(QStringLiteral("profiles/__Last.ini")); }
  bool WriteSettings(const QByteArray& text) const { return WriteFile(IniName(), text); }

 private:
  QTemporaryDir FDir;
};

// The desktop program copied into a portable layout of its own (its settings, and what it keeps
// beside them, live there), started offscreen as a separate process.
class TProgramCopy : public TPortableLayout {
 public:
  TProgramCopy() {
    FExe = Path(QStringLiteral("sonarvo"));
    QFile::copy(QStringLiteral(SONARVO_APP_EXE), FExe);
    QFile::setPermissions(FExe, QFile::permissions(FExe) | QFileDevice::ExeOwner);
  }
  void Start(QProcess& p, const QStringList& args,
             QProcessEnvironment env = QProcessEnvironment::systemEnvironment()) const {
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(FExe, args);
  }

 private:
  QString FExe;
};

// "Shut down the computer" as the windows under test ask for it: counted, never done.
inline int g_ShutdownRequests = 0;

// Selects whole rows of the grid (the first one current), whatever modifier keys an earlier
// test left pressed in the application's state.
inline void SelectRows(QAbstractItemView* view, const QList<int>& rows) {
  QItemSelectionModel* sel = view->selectionModel();
  sel->clearSelection();
  for (int r : rows) sel->select(view->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  if (!rows.isEmpty()) sel->setCurrentIndex(view->model()->index(rows.first(), 0), QItemSelectionModel::NoUpdate);
}

// Creates the ten windows as the program does at start.
inline std::unique_ptr<TAppWindows> StartProgram(const TPortableLayout& layout, TRecordingDialogs& dialogs,
                                                 const QStringList& args = {},
                                                 QLocale::Language language = QLocale::English) {
  TStartupOptions options;
  options.ExeDir = layout.Dir();
  options.Arguments = args;
  options.SystemLanguage = language;
  options.Dialogs = &dialogs;
  options.Shutdown = [] { ++g_ShutdownRequests; };
  return std::make_unique<TAppWindows>(options);
}

// The program's main window shown and active in a portable layout of its own, with a scratch folder.
class TShownWindowTest : public ::testing::Test {
 protected:
  // Writes settings first unless empty (a restart keeps those the last run saved).
  void StartShown(const QByteArray& settings, const QStringList& args = {}) {
    if (!settings.isEmpty()) {
      ASSERT_TRUE(FLayout.WriteSettings(settings));
    }
    FWindows = StartProgram(FLayout, FDialogs, args);
    M = FWindows->FormMain();
    M->show();
    M->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(M));
  }
  // A copy of a test medium at rel below the scratch folder.
  QString CopyMedium(const QString& medium, const QString& rel) {
    const QString to = FTmp.path() + QLatin1Char('/') + rel;
    QDir().mkpath(QFileInfo(to).absolutePath());
    EXPECT_TRUE(QFile::copy(MediaFile(medium), to)) << to.toStdString();
    return to;
  }
  TPortableLayout FLayout;
  QTemporaryDir FTmp;
  TRecordingDialogs FDialogs;
  std::unique_ptr<TAppWindows> FWindows;
  TFormMain* M = nullptr;
};

}  // namespace sonarvo::test
