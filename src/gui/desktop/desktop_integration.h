#pragma once
// The desktop's services during a conversion run, over D-Bus: a notification when a run ends
// unseen (freedesktop Notifications, with "open the output folder" and "show the error log"
// actions), the run's progress and files left on the launcher entry
// (com.canonical.Unity.LauncherEntry), and a sleep inhibitor held for the whole run (logind,
// else the desktop portal).
//
// Every call is asynchronous and fire-and-forget: without a bus, a service or an answer the run
// goes on exactly as it would without this object, and nothing is printed.
#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QString>

class QDBusPendingCallWatcher;

namespace sonarvo {

// How a run ended, for its notification.
struct TRunEndReport {
  int Converted = 0;
  int Skipped = 0;
  int Failed = 0;
  bool bAborted = false;
  bool bErrors = false;  // the error log has entries: the notification offers it
  QString OutputFile;    // an output of the run, whose folder the notification opens; may be empty
};

// The notification's texts (translatable; English defaults).
struct TDesktopTexts {
  QString RunDone = QStringLiteral("Conversion finished");
  QString RunAborted = QStringLiteral("Conversion aborted");
  QString RunCounts = QStringLiteral("Converted: %s, skipped: %s, failed: %s");
  QString OpenOutputFolder = QStringLiteral("Open output folder");
  QString ShowErrorLog = QStringLiteral("Show error log");
};

class TDesktopIntegration : public QObject {
  Q_OBJECT
 public:
  // The session bus and the system bus (where logind lives).
  explicit TDesktopIntegration(QObject* parent = nullptr);
  // Tests give buses of their own.
  TDesktopIntegration(const QDBusConnection& session, const QDBusConnection& system, QObject* parent = nullptr);
  // A run still going (the program ends): the inhibitor is released, the launcher cleared.
  ~TDesktopIntegration() override;

  TDesktopTexts Texts;
  // The desktop entry's id ("org.sonarvo.Sonarvo"): the launcher entry and the notification's sender.
  QString DesktopId;
  QString AppName = QStringLiteral("Sonarvo");

  // The first job starts: the sleep inhibitor is asked for, the launcher shows 0 %.
  void RunStarted(int totalJobs);
  // The whole run's progress (0 to 100) and the files not finished yet.
  void RunProgress(int percent, int filesLeft);
  // Every way out of a run: the inhibitor goes, the launcher is cleared; with bNotify the
  // report is shown as a notification.
  void RunEnded(const TRunEndReport& report, bool bNotify);

  // State, for tests.
  bool IsRunActive() const { return FRunActive; }
  // A sleep inhibitor is held (logind's descriptor or the portal's request).
  bool HoldsInhibitor() const { return FInhibitFd >= 0 || !FPortalRequest.isEmpty(); }
  static QString LauncherPath();
  QString LauncherUri() const;

  // Formats "%s" placeholders in order (the language files' form).
  static QString FormatCounts(const QString& text, int converted, int skipped, int failed);

 signals:
  // The notification's actions; outputFile is the report's.
  void OpenOutputFolderRequested(const QString& outputFile);
  void ShowErrorLogRequested();

 private slots:
  void OnActionInvoked(uint id, const QString& actionKey);
  void OnNotificationClosed(uint id, uint reason);

 private:
  void Connect();
  void TakeInhibitor();
  void TakePortalInhibitor(int serial);
  void ReleaseInhibitor();
  void SendLauncherUpdate(double progress, bool bProgressVisible, qint64 count, bool bCountVisible);
  void Notify(const TRunEndReport& report);

  QDBusConnection FSession;
  QDBusConnection FSystem;
  bool FRunActive = false;
  int FLastPercent = -1;
  int FLastLeft = -1;

  // The inhibitor: one request per run (FInhibitSerial); an answer that comes after its run
  // has ended is released at once.
  bool FInhibitWanted = false;
  int FInhibitSerial = 0;
  int FInhibitFd = -1;
  QString FPortalRequest;

  struct TShownNotification {
    QString OutputFile;
    bool bErrors = false;
  };
  QHash<uint, TShownNotification> FNotifications;
  uint FLastNotificationId = 0;  // the next run's notification replaces it
};

}  // namespace sonarvo
