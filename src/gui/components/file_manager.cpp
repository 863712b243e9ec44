#include "components/file_manager.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QUrl>

namespace sonarvo {

bool ShowFileInFileManager(const QString& file) {
  static const QString kService = QStringLiteral("org.freedesktop.FileManager1");
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected() || !bus.interface()) return false;
  // Registered now, or started by the bus on the call.
  const bool bRunning = bus.interface()->isServiceRegistered(kService).value();
  if (!bRunning && !bus.interface()->activatableServiceNames().value().contains(kService)) return false;
  QDBusMessage call = QDBusMessage::createMethodCall(kService, QStringLiteral("/org/freedesktop/FileManager1"), kService,
                                                     QStringLiteral("ShowItems"));
  call << QStringList{QUrl::fromLocalFile(file).toString()} << QString();
  // Not waited for: a file manager that has to start first may take seconds.
  return bus.send(call);
}

}  // namespace sonarvo
