#pragma once
// The update check window: fetches the version file (Qt Network, with a time-out), compares
// its version with the program's own and offers the download page when a newer one exists.
// Nothing else is downloaded and nothing is installed. Created once at start and shown and
// hidden, never re-created.
#include <QByteArray>
#include <QColor>
#include <QNetworkReply>
#include <QPointer>

#include "auxwindows/update_check.h"
#include "components/secondary_form.h"

class QFrame;
class QLabel;
class QNetworkAccessManager;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace sonarvo {

class IPlatformDialogs;

// Colours of the status text view.
struct TStatusColors {
  QColor Background;
  QColor Font;
};

class TFormCheckUpdate : public TSecondaryForm {
  Q_OBJECT
 public:
  // iniName: the settings file, whose "UpdateURL" may name another version file.
  TFormCheckUpdate(QWidget* parent, IPlatformDialogs& dialogs, const QString& iniName);
  void SetLang(const TAppStrings& strings) override;
  void SetStyleColors(const QString& styleName) override;

  // The "Check for updates..." command: resets the window, shows it and starts a check a
  // second later.
  void Open();
  // One check now (the "Check now" button).
  void actCheckNowExecute();
  void actGoToDownloadPageExecute();
  // How long a check may take before it counts as a failed connection.
  void SetTimeout(int ms) { FTimeoutMs = ms; }

  // State, for tests: the view's text and colours, the buttons, and whether a check runs.
  QString StatusText() const;
  TStatusColors StatusColors() const { return FColors; }
  QString LatestVersionText() const;
  QPushButton* CheckNowButton() const { return btnCheckNow; }
  QPushButton* DownloadButton() const { return btnDownload; }
  bool IsChecking() const { return FReply != nullptr; }
  TUpdateCheckResult LastResult() const { return FLastResult; }

 Q_SIGNALS:
  // A check has ended and the window shows its verdict.
  void CheckFinished();

 private:
  void ResetStatus();
  void SetStatus(const QString& text, const TStatusColors& colors);
  void OnReadyRead();
  void OnFinished();
  void ShowOutcome(const TUpdateCheckOutcome& outcome);
  TStatusColors NeutralColors() const;

  IPlatformDialogs& FDialogs;
  QString FIniName;
  QNetworkAccessManager* FNetwork = nullptr;
  QPointer<QNetworkReply> FReply;
  QByteArray FBody;
  int FTimeoutMs = UPDATE_CHECK_TIMEOUT_MS;
  bool bGotEnough = false;  // the first VERSION_FILE_READ_LIMIT bytes are in; the rest is not read
  bool bTimedOut = false;   // the whole check took longer than the time-out
  QTimer* tmCheck = nullptr;
  QTimer* tmDeadline = nullptr;
  TUpdateCheckTexts FTexts;
  QString FCheckingText;
  TStatusColors FColors;
  bool bNeutral = true;
  TUpdateCheckResult FLastResult = ucrConnectionFailed;

  QLabel* lblUserVersion = nullptr;
  QLabel* lblUserVersionValue = nullptr;
  QLabel* lblLatestVersion = nullptr;
  QLabel* lblLatestVersionValue = nullptr;
  QPlainTextEdit* mmoStatus = nullptr;
  QFrame* lnBar = nullptr;
  QPushButton* btnCheckNow = nullptr;
  QPushButton* btnDownload = nullptr;
  QPushButton* btnClose = nullptr;
};

}  // namespace sonarvo
