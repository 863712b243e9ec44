// The desktop services' tests run under dbus-run-session: its session bus also stands in for the
// system bus (where logind lives), so every service the program calls is one of the stand-ins.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const QByteArray session = qgetenv("DBUS_SESSION_BUS_ADDRESS");
  if (!session.isEmpty()) qputenv("DBUS_SYSTEM_BUS_ADDRESS", session);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
