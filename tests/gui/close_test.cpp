// Closing: the settings file and the last-used profile are written and restored at the next
// start; an automatic close writes neither; SIGTERM closes as Exit does.
#include <signal.h>

#include <QComboBox>
#include <QMenuBar>
#include <QTest>

#include "components/flip_panel.h"
#include "filelist/file_list_view.h"
#include "gui_fixture.h"
#include "mainwindow/termination_signals.h"
#include "ui/style_manager.h"

namespace sonarvo::test {
namespace {

// The braces end the first run, so its windows are gone before the settings file is read; the
// second StartProgram reuses the same layout and dialogs, so it loads the settings file and the
// last profile that the first run wrote.
TEST(Close, WritesTheSettingsAndTheLastProfileAndTheNextStartRestoresThem) {
  const TPortableLayout layout;
  TRecordingDialogs dialogs;
  {
    const auto windows = StartProgram(layout, dialogs);
    TFormMain* m = windows->FormMain();
    // Index 1 of the output format is what the profile stores as OutputFormat=WAV. Index 8 of the
    // sampling box must read back after the restart as the text 44100.
    m->AudioWidgets().cbOutputFormat->setCurrentIndex(1);
    m->AudioWidgets().cbAudioSampling->setCurrentIndex(8);
    m->OutputWidgets().cbOutputExists->setCurrentIndex(1);
    m->Panel(3)->SetExpanded(true);
    // Triggering this action hides the settings panel. That state is saved as
    // RightPanelCollapsed=1 and checked after the restart with IsSettingsPanelHidden.
    m->Actions().actShowHideSettingsPanel->trigger();
    windows->ChangeStyle(QStringLiteral("Luna"));
    windows->ChangeLanguage(QStringLiteral("Polish.ini"));
    m->move(20, 30);
    m->resize(800, 500);
    // close() returns true only when the window accepted the close. IsClosed confirms that the
    // program's own close path ran, not just that the widget was hidden.
    EXPECT_TRUE(m->close());
    EXPECT_TRUE(m->IsClosed());
  }
  const QString ini = QString::fromUtf8(ReadFile(layout.IniName()));
  EXPECT_TRUE(ini.contains(QStringLiteral("StyleName=Luna"))) << ini.toStdString();
  EXPECT_TRUE(ini.contains(QStringLiteral("LanguageIni=Polish.ini")));
  EXPECT_TRUE(ini.contains(QStringLiteral("RightPanelCollapsed=1")));
  EXPECT_TRUE(ini.contains(QStringLiteral("[PROGRESS]")));
  // The last-used profile is a separate file from the settings file, so the output format is
  // checked there and not in ini.
  EXPECT_TRUE(QString::fromUtf8(ReadFile(layout.LastProfile())).contains(QStringLiteral("OutputFormat=WAV")));

  const auto windows = StartProgram(layout, dialogs);
  TFormMain* m = windows->FormMain();
  EXPECT_EQ(m->AudioWidgets().cbOutputFormat->currentIndex(), 1);
  EXPECT_EQ(m->AudioWidgets().cbAudioSampling->currentText(), QStringLiteral("44100"));
  EXPECT_EQ(m->OutputWidgets().cbOutputExists->currentIndex(), 1);
  EXPECT_TRUE(m->Panel(3)->IsExpanded());
  EXPECT_TRUE(m->IsSettingsPanelHidden());
  EXPECT_EQ(StyleManager().ActiveStyleName(), QStringLiteral("Luna"));
  EXPECT_EQ(AppParams.LanguageIni, QStringLiteral("Polish.ini"));
  EXPECT_EQ(m->pos(), QPoint(20, 30));
  EXPECT_EQ(m->size(), QSize(800, 500));
}

// Known settings are written before the start so the file can be compared byte for byte
// afterwards, including a KeepMe key that the program has no reason to touch.
TEST(Close, AnAutomaticCloseLeavesTheSettingsAsTheyWere) {
  const TPortableLayout layout;
  const QByteArray before = "[MAIN]\nStyleName=Windows\nKeepMe=1\n";
  ASSERT_TRUE(layout.WriteSettings(before));
  TRecordingDialogs dialogs;
  const auto windows = StartProgram(layout, dialogs, {QStringLiteral("-AUTOCLOSE")});
  windows->FormMain()->AudioWidgets().cbOutputFormat->setCurrentIndex(1);
  EXPECT_TRUE(windows->FormMain()->close());
  EXPECT_EQ(ReadFile(layout.IniName()), before);
  EXPECT_FALSE(QFile::exists(layout.LastProfile()));
}

TEST(Close, SigtermClosesTheWindowAsExitDoes) {
  const TPortableLayout layout;
  TRecordingDialogs dialogs;
  const auto windows = StartProgram(layout, dialogs);
  TFormMain* m = windows->FormMain();
  m->show();
  // The handler turns SIGTERM into RequestClose(true), the same call the test treats as Exit. It
  // stays installed only while termination is in scope.
  const TTerminationSignals termination([m] { m->RequestClose(true); });
  ASSERT_EQ(::raise(SIGTERM), 0);
  // The close is not expected the moment raise() returns, so events are pumped for at most 50
  // rounds of 20 ms, about one second, stopping early once the window reports closed.
  for (int i = 0; i < 50 && !m->IsClosed(); ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_TRUE(m->IsClosed());
  EXPECT_FALSE(m->isVisible());
  EXPECT_TRUE(QFile::exists(layout.IniName()));
  EXPECT_TRUE(QFile::exists(layout.LastProfile()));
}

TEST(Close, EscClosesOnlyWhenTheSettingsAllowIt) {
  // The same scenario runs twice, each time with a fresh layout whose settings file sets EscExit
  // to 0 or to 1.
  for (const bool bEscExit : {false, true}) {
    const TPortableLayout layout;
    ASSERT_TRUE(layout.WriteSettings(bEscExit ? "[MAIN]\nEscExit=1\n" : "[MAIN]\nEscExit=0\n"));
    TRecordingDialogs dialogs;
    const auto windows = StartProgram(layout, dialogs);
    TFormMain* m = windows->FormMain();
    m->show();
    m->activateWindow();
    // Key clicks go to the active window's focus widget, so the window must be active before Esc
    // is sent, or the result would not depend on EscExit.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m));
    QTest::keyClick(m->Grid(), Qt::Key_Escape);
    EXPECT_EQ(m->IsClosed(), bEscExit);
  }
}

}  // namespace
}  // namespace sonarvo::test
