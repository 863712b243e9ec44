/*
 * Bridges a conversion run to desktop services over D-Bus. Launcher updates go out as signals on
 * the session bus. A sleep inhibitor comes from logind on the system bus, or from the desktop
 * portal on the session bus when logind is missing or refuses. A notification at the run's end
 * records its id, so that action clicks coming back as bus signals can be matched and re-emitted
 * as Qt signals. Calls are expected in the order RunStarted, any number of RunProgress, then
 * RunEnded. FInhibitWanted and FInhibitSerial let inhibitor replies that arrive after their run
 * has ended give the lock back instead of keeping it.
 */
#include "desktop/desktop_integration.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QGuiApplication>
#include <QVariantMap>
#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace sonarvo {

namespace {

const QString kNotifyService = QStringLiteral("org.freedesktop.Notifications");
const QString kNotifyPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kNotifyInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kLauncherInterface = QStringLiteral("com.canonical.Unity.LauncherEntry");
const QString kLogindService = QStringLiteral("org.freedesktop.login1");
const QString kLogindPath = QStringLiteral("/org/freedesktop/login1");
const QString kLogindInterface = QStringLiteral("org.freedesktop.login1.Manager");
const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kPortalInhibit = QStringLiteral("org.freedesktop.portal.Inhibit");
const QString kPortalRequest = QStringLiteral("org.freedesktop.portal.Request");
const QString kActionOpenFolder = QStringLiteral("open-output-folder");
const QString kActionShowErrors = QStringLiteral("show-error-log");
const QString kInhibitReason = QStringLiteral("Converting audio files");
constexpr uint kPortalInhibitSuspend = 4;

// Calls that nobody waits for: the reply (or the error) is dropped when it comes.
void CallAndForget(QDBusConnection& bus, const QDBusMessage& call) {
  // Without a connection the call is skipped, with no error, as everywhere else in this class.
  if (bus.isConnected()) bus.call(call, QDBus::NoBlock);
}

}  // namespace

// The public constructor uses the real session and system buses; everything else works from
// FSession and FSystem alone.
TDesktopIntegration::TDesktopIntegration(QObject* parent)
    : TDesktopIntegration(QDBusConnection::sessionBus(), QDBusConnection::systemBus(), parent) {}

TDesktopIntegration::TDesktopIntegration(const QDBusConnection& session, const QDBusConnection& system,
                                         QObject* parent)
    : QObject(parent), FSession(session), FSystem(system) {
  // A program that set no desktop file name still gets a usable id for the launcher URI and the
  // notification's desktop-entry hint.
  DesktopId = QGuiApplication::desktopFileName();
  if (DesktopId.isEmpty()) DesktopId = QStringLiteral("org.sonarvo.Sonarvo");
  // The notification signals are subscribed here, once, for the object's whole life.
  Connect();
}

TDesktopIntegration::~TDesktopIntegration() {
  // Clears the launcher only if a run was started and never ended; ReleaseInhibitor does nothing
  // when nothing is held.
  if (FRunActive) SendLauncherUpdate(0, false, 0, false);
  ReleaseInhibitor();
}

void TDesktopIntegration::Connect() {
  // Without a session bus no action or close signal can arrive, so FNotifications stays empty.
  if (!FSession.isConnected()) return;
  // Any sender: naming the service would ask the bus for its owner and wait for the answer.
  FSession.connect(QString(), kNotifyPath, kNotifyInterface, QStringLiteral("ActionInvoked"), this,
                   SLOT(OnActionInvoked(uint, QString)));
  FSession.connect(QString(), kNotifyPath, kNotifyInterface, QStringLiteral("NotificationClosed"), this,
                   SLOT(OnNotificationClosed(uint, uint)));
}

QString TDesktopIntegration::LauncherPath() { return QStringLiteral("/org/sonarvo/Sonarvo/LauncherEntry"); }

QString TDesktopIntegration::LauncherUri() const {
  return QStringLiteral("application://") + DesktopId + QStringLiteral(".desktop");
}

// Only the first three "%s" are replaced, in the order converted, skipped, failed. A fourth "%s",
// or any other "%" sequence, is copied unchanged. For example, "Converted: %s, skipped: %s,
// failed: %s" with 5, 1 and 0 gives "Converted: 5, skipped: 1, failed: 0".
QString TDesktopIntegration::FormatCounts(const QString& text, int converted, int skipped, int failed) {
  QString out;
  const int values[] = {converted, skipped, failed};
  int next = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (next < 3 && text[i] == QLatin1Char('%') && i + 1 < text.size() && text[i + 1] == QLatin1Char('s')) {
      out += QString::number(values[next++]);
      // Skips the "s" of the placeholder just replaced.
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

void TDesktopIntegration::RunStarted(int totalJobs) {
  FRunActive = true;
  // -1 can never equal a clamped value, so the first RunProgress of every run is always sent.
  FLastPercent = -1;
  FLastLeft = -1;
  // The inhibitor is requested before the first launcher update; its reply comes later and
  // asynchronously.
  TakeInhibitor();
  // The launcher's count starts at the total number of jobs.
  RunProgress(0, totalJobs);
}

void TDesktopIntegration::RunProgress(int percent, int filesLeft) {
  // Progress reported after RunEnded is dropped, so it cannot bring back a launcher bar that was
  // just cleared.
  if (!FRunActive) return;
  // For example, 130 becomes 100 and a negative files-left count becomes 0; the clamp happens
  // before the comparison, so out-of-range repeats are filtered too.
  percent = std::clamp(percent, 0, 100);
  filesLeft = std::max(filesLeft, 0);
  // The view reports a few times a second; the launcher hears only changes.
  if (percent == FLastPercent && filesLeft == FLastLeft) return;
  FLastPercent = percent;
  FLastLeft = filesLeft;
  // The launcher takes a fraction: 45 % is sent as 0.45, with both the bar and the count shown.
  SendLauncherUpdate(percent / 100.0, true, filesLeft, true);
}

void TDesktopIntegration::RunEnded(const TRunEndReport& report, bool bNotify) {
  // A second RunEnded sends nothing and releases nothing, because the flag and the inhibitor state
  // are already cleared.
  if (FRunActive) SendLauncherUpdate(0, false, 0, false);
  FRunActive = false;
  ReleaseInhibitor();
  // The notification does not depend on FRunActive: a report is shown even if RunStarted was never
  // called.
  if (bNotify) Notify(report);
}

void TDesktopIntegration::SendLauncherUpdate(double progress, bool bProgressVisible, qint64 count,
                                             bool bCountVisible) {
  if (!FSession.isConnected()) return;
  // A signal, not a method call: no reply is expected and no destination is named; the launcher
  // listens for it from LauncherPath.
  QDBusMessage signal = QDBusMessage::createSignal(LauncherPath(), kLauncherInterface, QStringLiteral("Update"));
  QVariantMap props;
  props.insert(QStringLiteral("progress"), progress);
  props.insert(QStringLiteral("progress-visible"), bProgressVisible);
  props.insert(QStringLiteral("count"), count);
  props.insert(QStringLiteral("count-visible"), bCountVisible);
  signal << LauncherUri() << props;
  FSession.send(signal);
}

void TDesktopIntegration::TakeInhibitor() {
  // Only one request is made per run; a second call before ReleaseInhibitor is ignored.
  if (FInhibitWanted) return;
  FInhibitWanted = true;
  // Each request gets a new serial, and its reply compares itself with the current one to tell
  // whether it still belongs to the run that asked.
  const int serial = ++FInhibitSerial;
  // With no system bus, the request goes straight to the portal under the same serial.
  if (!FSystem.isConnected()) {
    TakePortalInhibitor(serial);
    return;
  }
  QDBusMessage call = QDBusMessage::createMethodCall(kLogindService, kLogindPath, kLogindInterface,
                                                     QStringLiteral("Inhibit"));
  // logind's Inhibit takes what to inhibit, who, why and the mode; "block" holds off sleep until
  // the returned descriptor is closed.
  call << QStringLiteral("sleep") << AppName << kInhibitReason << QStringLiteral("block");
  // The watcher is a child of this object and deletes itself once the reply is handled.
  auto* watcher = new QDBusPendingCallWatcher(FSystem.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, serial](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *w;
    // This is false when the run has ended (FInhibitWanted cleared) or a newer request has raised
    // the serial.
    const bool bCurrent = FInhibitWanted && serial == FInhibitSerial;
    // On error the fallback keeps the same serial, so the portal's reply is judged against the
    // same run.
    if (reply.isError()) {
      // No logind (a container, another init): the desktop portal may still keep the machine awake.
      if (bCurrent) TakePortalInhibitor(serial);
      return;
    }
    const QDBusUnixFileDescriptor fd = reply.value();
    // The run has ended meanwhile: the descriptor goes with the reply, which releases the lock.
    if (!bCurrent || !fd.isValid() || FInhibitFd >= 0) return;
    // The duplicate outlives the reply's own copy and keeps the lock until ReleaseInhibitor closes
    // it. Close-on-exec keeps it out of processes the program starts. If fcntl fails, it returns
    // -1 and no lock counts as held.
    FInhibitFd = fcntl(fd.fileDescriptor(), F_DUPFD_CLOEXEC, 0);
  });
}

void TDesktopIntegration::TakePortalInhibitor(int serial) {
  // Without a session bus either, no inhibitor is taken and the run goes on without one.
  if (!FSession.isConnected()) return;
  QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kPortalInhibit,
                                                     QStringLiteral("Inhibit"));
  QVariantMap options;
  options.insert(QStringLiteral("reason"), kInhibitReason);
  // An empty window identifier, the flags constant, and the reason in the options map.
  call << QString() << kPortalInhibitSuspend << options;
  auto* watcher = new QDBusPendingCallWatcher(FSession.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, serial](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    const QDBusPendingReply<QDBusObjectPath> reply = *w;
    // A failed portal call leaves nothing to release.
    if (reply.isError()) return;
    const QString request = reply.value().path();
    // The request path is kept only for the current run and only if none is stored yet; any other
    // answer is closed at once below.
    if (FInhibitWanted && serial == FInhibitSerial && FPortalRequest.isEmpty()) {
      FPortalRequest = request;
      return;
    }
    // Too late for its run: given back at once.
    CallAndForget(FSession,
                  QDBusMessage::createMethodCall(kPortalService, request, kPortalRequest, QStringLiteral("Close")));
  });
}

void TDesktopIntegration::ReleaseInhibitor() {
  // Cleared first, so replies still in flight see a finished run and give their lock back.
  FInhibitWanted = false;
  // Closing the duplicated descriptor ends logind's lock; -1 marks that nothing is held.
  if (FInhibitFd >= 0) {
    ::close(FInhibitFd);
    FInhibitFd = -1;
  }
  // Closing the portal's request object ends its inhibition; the reply to Close is not awaited.
  if (!FPortalRequest.isEmpty()) {
    CallAndForget(FSession, QDBusMessage::createMethodCall(kPortalService, FPortalRequest, kPortalRequest,
                                                           QStringLiteral("Close")));
    FPortalRequest.clear();
  }
}

void TDesktopIntegration::Notify(const TRunEndReport& report) {
  if (!FSession.isConnected()) return;
  QStringList actions;
  // Actions go as key and label pairs. The folder action is offered only when the report names an
  // output file, the error log only when it has entries.
  if (!report.OutputFile.isEmpty()) actions << kActionOpenFolder << Texts.OpenOutputFolder;
  if (report.bErrors) actions << kActionShowErrors << Texts.ShowErrorLog;
  QVariantMap hints;
  hints.insert(QStringLiteral("desktop-entry"), DesktopId);
  QDBusMessage call = QDBusMessage::createMethodCall(kNotifyService, kNotifyPath, kNotifyInterface,
                                                     QStringLiteral("Notify"));
  // FLastNotificationId, when not 0, makes the server replace the previous run's notification
  // instead of adding one. DesktopId also serves as the icon name, and -1 leaves the timeout to
  // the server.
  call << AppName << FLastNotificationId << DesktopId << (report.bAborted ? Texts.RunAborted : Texts.RunDone)
       << FormatCounts(Texts.RunCounts, report.Converted, report.Skipped, report.Failed) << actions << hints
       << int(-1);
  auto* watcher = new QDBusPendingCallWatcher(FSession.asyncCall(call), this);
  // Captured by value, so the actions refer to the report as it was when the notification was
  // sent.
  const TShownNotification shown{report.OutputFile, report.bErrors};
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, shown](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    const QDBusPendingReply<uint> reply = *w;
    if (reply.isError()) return;
    // The server's id becomes the next notification's replacement target and the key for matching
    // action clicks.
    FLastNotificationId = reply.value();
    FNotifications.insert(reply.value(), shown);
  });
}

void TDesktopIntegration::OnActionInvoked(uint id, const QString& actionKey) {
  const auto it = FNotifications.constFind(id);
  if (it == FNotifications.constEnd()) return;  // another program's notification
  // An action key is acted on only if the stored report supports it, so a stray key on a known
  // notification emits nothing.
  if (actionKey == kActionOpenFolder && !it->OutputFile.isEmpty()) emit OpenOutputFolderRequested(it->OutputFile);
  if (actionKey == kActionShowErrors && it->bErrors) emit ShowErrorLogRequested();
}

void TDesktopIntegration::OnNotificationClosed(uint id, uint /*reason*/) {
  // Once the last notification is closed, the next run's notification is a new one rather than a
  // replacement.
  FNotifications.remove(id);
  if (id == FLastNotificationId) FLastNotificationId = 0;
}

}  // namespace sonarvo
