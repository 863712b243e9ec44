#pragma once
// Stand-ins for the desktop's services on a test session bus: the notification server, logind's
// Manager, the portal's Inhibit and the launcher (a listener for its Update signal). Each records
// what it was asked. They run in the test process on a connection of their own, so the program's
// calls cross the bus as they would to the real services.
#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <poll.h>
#include <unistd.h>

namespace sonarvo::test {

struct TNotifyCall {
  QString AppName;
  uint ReplacesId = 0;
  QString Summary;
  QString Body;
  QStringList Actions;
  QVariantMap Hints;
};

class TNotificationsStandIn : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
 public:
  explicit TNotificationsStandIn(QDBusConnection bus) : FBus(bus) {}
  QList<TNotifyCall> Calls;
  uint NextId = 41;

  // The user clicks an action of notification id.
  void Invoke(uint id, const QString& key) {
    QDBusMessage s = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                QStringLiteral("org.freedesktop.Notifications"),
                                                QStringLiteral("ActionInvoked"));
    s << id << key;
    FBus.send(s);
  }

 public slots:
  uint Notify(const QString& appName, uint replacesId, const QString& /*icon*/, const QString& summary,
              const QString& body, const QStringList& actions, const QVariantMap& hints, int /*timeout*/) {
    Calls << TNotifyCall{appName, replacesId, summary, body, actions, hints};
    return ++NextId;
  }
  QStringList GetCapabilities() { return {QStringLiteral("actions"), QStringLiteral("body")}; }

 private:
  QDBusConnection FBus;
};

// logind's Manager: Inhibit hands out the write end of a pipe and keeps the read end, whose
// hang-up says that every copy of the descriptor has been closed (the lock released).
class TLogindStandIn : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
 public:
  ~TLogindStandIn() override {
    for (int fd : FReadEnds) ::close(fd);
  }
  QList<QStringList> Calls;  // what, who, why, mode
  // Locks handed out and not released yet.
  int Held() const {
    int n = 0;
    for (int fd : FReadEnds) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 0) == 0) ++n;  // no hang-up yet: a copy of the write end is still open
    }
    return n;
  }

 public slots:
  QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why, const QString& mode) {
    Calls << QStringList{what, who, why, mode};
    int fds[2];
    if (::pipe(fds) != 0) return {};
    FReadEnds << fds[0];
    QDBusUnixFileDescriptor out(fds[1]);  // holds a copy of its own
    ::close(fds[1]);
    return out;
  }

 private:
  QList<int> FReadEnds;
};

// A request object of the portal: its Close ends the inhibition.
class TPortalRequest : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Request")
 public:
  bool bClosed = false;
 public slots:
  void Close() { bClosed = true; }
};

class TPortalStandIn : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Inhibit")
 public:
  explicit TPortalStandIn(QDBusConnection bus) : FBus(bus) {}
  struct TCall {
    uint Flags = 0;
    QVariantMap Options;
  };
  QList<TCall> Calls;
  QList<TPortalRequest*> Requests;
  int Held() const {
    int n = 0;
    for (const TPortalRequest* r : Requests) n += r->bClosed ? 0 : 1;
    return n;
  }

 public slots:
  QDBusObjectPath Inhibit(const QString& /*window*/, uint flags, const QVariantMap& options) {
    Calls << TCall{flags, options};
    auto* r = new TPortalRequest;
    r->setParent(this);
    Requests << r;
    const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/1_1/t%1").arg(Requests.size());
    FBus.registerObject(path, r, QDBusConnection::ExportAllSlots);
    return QDBusObjectPath(path);
  }

 private:
  QDBusConnection FBus;
};

struct TLauncherUpdate {
  QString Path;
  QString Uri;
  QVariantMap Props;
  double Progress() const { return Props.value(QStringLiteral("progress")).toDouble(); }
  bool ProgressVisible() const { return Props.value(QStringLiteral("progress-visible")).toBool(); }
  qint64 Count() const { return Props.value(QStringLiteral("count")).toLongLong(); }
  bool CountVisible() const { return Props.value(QStringLiteral("count-visible")).toBool(); }
};

// What a dock hears: every LauncherEntry Update on the bus.
class TLauncherListener : public QObject {
  Q_OBJECT
 public:
  explicit TLauncherListener(QDBusConnection bus) {
    bus.connect(QString(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"),
                this, SLOT(OnUpdate(QDBusMessage)));
  }
  QList<TLauncherUpdate> Updates;
 public slots:
  void OnUpdate(const QDBusMessage& m) {
    const QList<QVariant> args = m.arguments();
    if (args.size() != 2) return;
    Updates << TLauncherUpdate{m.path(), args[0].toString(), qdbus_cast<QVariantMap>(args[1])};
  }
};

// The services on the test's session bus, on a connection of their own. Each may be left out.
class TDesktopStandIns {
  // First: the services below are made on it.
  QDBusConnection FBus;
  QStringList FNames;

 public:
  struct TWhich {
    bool bNotifications = true;
    bool bLogind = true;
    bool bPortal = true;
  };
  explicit TDesktopStandIns(TWhich which)
      : FBus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, NextName())),
        Notifications(FBus),
        Portal(FBus),
        Launcher(FBus) {
    if (which.bNotifications) Serve(QStringLiteral("org.freedesktop.Notifications"),
                                    QStringLiteral("/org/freedesktop/Notifications"), &Notifications);
    if (which.bLogind) Serve(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"), &Logind);
    if (which.bPortal) Serve(QStringLiteral("org.freedesktop.portal.Desktop"),
                             QStringLiteral("/org/freedesktop/portal/desktop"), &Portal);
  }
  ~TDesktopStandIns() {
    for (const QString& name : FNames) FBus.unregisterService(name);
    QDBusConnection::disconnectFromBus(FBus.name());
  }
  bool IsConnected() const { return FBus.isConnected(); }

  TNotificationsStandIn Notifications;
  TLogindStandIn Logind;
  TPortalStandIn Portal;
  TLauncherListener Launcher;

 private:
  static QString NextName() {
    static int n = 0;
    return QStringLiteral("standins-%1").arg(++n);
  }
  void Serve(const QString& service, const QString& path, QObject* object) {
    FBus.registerObject(path, object, QDBusConnection::ExportAllSlots);
    if (FBus.registerService(service)) FNames << service;
  }
};

}  // namespace sonarvo::test
