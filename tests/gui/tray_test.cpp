// Hiding the main window to the tray and showing it again.
#include <QSystemTrayIcon>
#include <QTest>

#include "auxwindows/form_about.h"
#include "auxwindows/form_options.h"
#include "gui_fixture.h"

namespace sonarvo::test {
namespace {

// Hiding through actShowHideMainWindow takes the open Options and About windows down with the main
// window. Showing again brings back the main window alone.
TEST(Tray, ShowHideHidesTheMainWindowWithItsCompanionsAndShowsItAgain) {
  const TPortableLayout layout;
  TRecordingDialogs dialogs;
  const auto windows = StartProgram(layout, dialogs);
  TFormMain* m = windows->FormMain();
  m->show();
  windows->Forms().FormOptions->show();
  windows->Forms().FormAbout->show();
  m->Actions().actShowHideMainWindow->trigger();
  EXPECT_FALSE(m->isVisible());
  EXPECT_FALSE(windows->Forms().FormOptions->isVisible());
  EXPECT_FALSE(windows->Forms().FormAbout->isVisible());
  m->Actions().actShowHideMainWindow->trigger();
  EXPECT_TRUE(m->isVisible());
  EXPECT_FALSE(windows->Forms().FormOptions->isVisible());
}

TEST(Tray, MinimizeToTrayWithoutATrayMinimizes) {
  // This case runs only where no system tray exists. There, minimizing to the tray becomes an
  // ordinary minimize and must not close the window.
  if (QSystemTrayIcon::isSystemTrayAvailable()) GTEST_SKIP() << "this desktop has a tray";
  const TPortableLayout layout;
  TRecordingDialogs dialogs;
  const auto windows = StartProgram(layout, dialogs);
  TFormMain* m = windows->FormMain();
  m->show();
  // The minimize is tried only after the window has actually been exposed on screen.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(m));
  m->Actions().actMinimizeToTray->trigger();
  EXPECT_TRUE(m->isMinimized());
  EXPECT_FALSE(m->IsClosed());
}

}  // namespace
}  // namespace sonarvo::test
