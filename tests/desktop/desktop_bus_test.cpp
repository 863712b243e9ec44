// The desktop's services over a test session bus (the program runs under dbus-run-session):
// the sleep inhibitor from logind or the portal, the launcher's progress, the notification and
// its actions, first for the object alone, then for runs of the real program with FFmpeg.
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>

#include "conversion/form_errors.h"
#include "conversion/form_progress.h"
#include "desktop/desktop_integration.h"
#include "desktop_standins.h"
#include "gui_fixture.h"

namespace sonarvo::test {
namespace {

using TWhich = TDesktopStandIns::TWhich;

// The bus's answers come through the event loop: wait for them (at most 5 s), then check.
#define WAIT_EQ(actual, expected)                                           \
  do {                                                                      \
    (void)QTest::qWaitFor([&] { return (actual) == (expected); }, 5000);    \
    EXPECT_EQ(actual, expected);                                            \
  } while (0)
#define WAIT_TRUE(cond)                                  \
  do {                                                   \
    (void)QTest::qWaitFor([&] { return bool(cond); }, 5000); \
    EXPECT_TRUE(cond);                                   \
  } while (0)

bool HaveBus() { return QDBusConnection::sessionBus().isConnected(); }

// Lets the bus's messages arrive for a moment (for cases where nothing may happen).
void Settle() { QTest::qWait(150); }

class DesktopIntegration : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveBus()) GTEST_SKIP() << "no session bus (run under dbus-run-session)";
  }
  // The object on the test bus, which stands in for the system bus as well.
  std::unique_ptr<TDesktopIntegration> Make() {
    return std::make_unique<TDesktopIntegration>(QDBusConnection::sessionBus(), QDBusConnection::sessionBus());
  }
};

TEST_F(DesktopIntegration, ARunHoldsLogindsLockShowsProgressAndEndsWithANotification) {
  TDesktopStandIns s(TWhich{});
  auto d = Make();
  QSignalSpy open(d.get(), &TDesktopIntegration::OpenOutputFolderRequested);
  QSignalSpy errors(d.get(), &TDesktopIntegration::ShowErrorLogRequested);

  d->RunStarted(4);
  WAIT_EQ(s.Logind.Held(), 1);
  EXPECT_EQ(s.Logind.Calls.value(0), QStringList({QStringLiteral("sleep"), QStringLiteral("Sonarvo"),
                                                 QStringLiteral("Converting audio files"), QStringLiteral("block")}));
  EXPECT_TRUE(s.Portal.Calls.isEmpty());
  d->RunProgress(25, 3);
  d->RunProgress(25, 3);  // the same again: the launcher hears it once
  d->RunProgress(50, 2);
  WAIT_EQ(s.Launcher.Updates.size(), 3);
  const TLauncherUpdate& half = s.Launcher.Updates[2];
  EXPECT_EQ(half.Uri, QStringLiteral("application://org.sonarvo.Sonarvo.desktop"));
  EXPECT_EQ(half.Path, TDesktopIntegration::LauncherPath());
  EXPECT_DOUBLE_EQ(half.Progress(), 0.5);
  EXPECT_EQ(half.Count(), 2);
  EXPECT_TRUE(half.ProgressVisible());
  EXPECT_TRUE(half.CountVisible());
  EXPECT_EQ(s.Launcher.Updates[0].Count(), 4);  // nothing done yet: every file is left

  TRunEndReport r;
  r.Converted = 2;
  r.Skipped = 1;
  r.Failed = 1;
  r.bErrors = true;
  r.OutputFile = QStringLiteral("/music/out/a.mp3");
  d->RunEnded(r, true);
  WAIT_EQ(s.Logind.Held(), 0);
  WAIT_EQ(s.Notifications.Calls.size(), 1);
  WAIT_EQ(s.Launcher.Updates.size(), 4);
  EXPECT_FALSE(s.Launcher.Updates.last().ProgressVisible());
  EXPECT_FALSE(s.Launcher.Updates.last().CountVisible());
  const TNotifyCall& n = s.Notifications.Calls[0];
  EXPECT_EQ(n.AppName, QStringLiteral("Sonarvo"));
  EXPECT_EQ(n.Summary, QStringLiteral("Conversion finished"));
  EXPECT_EQ(n.Body, QStringLiteral("Converted: 2, skipped: 1, failed: 1"));
  EXPECT_EQ(n.Actions, QStringList({QStringLiteral("open-output-folder"), QStringLiteral("Open output folder"),
                                    QStringLiteral("show-error-log"), QStringLiteral("Show error log")}));
  EXPECT_EQ(n.Hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("org.sonarvo.Sonarvo"));

  // The actions of our notification are answered; another program's id is not ours.
  const uint id = s.Notifications.NextId;
  Settle();  // the reply with the id has arrived
  s.Notifications.Invoke(id + 100, QStringLiteral("open-output-folder"));
  s.Notifications.Invoke(id, QStringLiteral("open-output-folder"));
  s.Notifications.Invoke(id, QStringLiteral("show-error-log"));
  WAIT_EQ(open.size(), 1);
  WAIT_EQ(errors.size(), 1);
  EXPECT_EQ(open[0][0].toString(), QStringLiteral("/music/out/a.mp3"));

  // The next run's notification replaces this one; without errors it offers no error log.
  d->RunStarted(1);
  d->RunEnded(TRunEndReport{1, 0, 0, false, false, QStringLiteral("/music/out/b.mp3")}, true);
  WAIT_EQ(s.Notifications.Calls.size(), 2);
  EXPECT_EQ(s.Notifications.Calls[1].ReplacesId, id);
  EXPECT_EQ(s.Notifications.Calls[1].Actions,
            QStringList({QStringLiteral("open-output-folder"), QStringLiteral("Open output folder")}));
  WAIT_EQ(s.Logind.Held(), 0);
}

// Without logind the portal keeps the machine awake; its request is closed at the end. A run
// that ends before the answer came gives the lock back as soon as it comes.
TEST_F(DesktopIntegration, WithoutLogindThePortalInhibitsAndLateAnswersAreGivenBack) {
  TDesktopStandIns s(TWhich{true, false, true});
  auto d = Make();
  d->RunStarted(2);
  WAIT_EQ(s.Portal.Held(), 1);
  WAIT_TRUE(d->HoldsInhibitor());
  EXPECT_EQ(s.Portal.Calls[0].Flags, 4u);  // suspend
  EXPECT_EQ(s.Portal.Calls[0].Options.value(QStringLiteral("reason")).toString(),
            QStringLiteral("Converting audio files"));
  d->RunEnded(TRunEndReport{}, false);
  WAIT_EQ(s.Portal.Held(), 0);
  EXPECT_FALSE(d->HoldsInhibitor());

  // Ended at once, before the service answered (no system bus: the portal is asked first).
  TDesktopIntegration noSystemBus(QDBusConnection::sessionBus(), QDBusConnection(QStringLiteral("no-such-bus")));
  noSystemBus.RunStarted(1);
  noSystemBus.RunEnded(TRunEndReport{}, false);
  WAIT_EQ(s.Portal.Calls.size(), 2);
  WAIT_EQ(s.Portal.Held(), 0);
  Settle();
  EXPECT_FALSE(noSystemBus.HoldsInhibitor());
  EXPECT_TRUE(s.Notifications.Calls.isEmpty());  // not asked for

  TDesktopStandIns withLogind(TWhich{false, true, false});
  d->RunStarted(1);
  d->RunEnded(TRunEndReport{}, false);
  WAIT_EQ(withLogind.Logind.Calls.size(), 1);
  WAIT_EQ(withLogind.Logind.Held(), 0);
  Settle();
  EXPECT_FALSE(d->HoldsInhibitor());
}

// No service answers, or there is no bus at all: the calls return at once and nothing is held.
TEST_F(DesktopIntegration, WithoutServicesOrBusTheRunGoesOn) {
  std::unique_ptr<TDesktopIntegration> objects[] = {
      Make(), std::make_unique<TDesktopIntegration>(QDBusConnection(QStringLiteral("no-such-bus")),
                                                    QDBusConnection(QStringLiteral("no-such-bus")))};
  for (auto& d : objects) {
    d->RunStarted(3);
    d->RunProgress(40, 2);
    d->RunEnded(TRunEndReport{3, 0, 0, false, false, QStringLiteral("/x/y.mp3")}, true);
    Settle();
    EXPECT_FALSE(d->HoldsInhibitor());
    EXPECT_FALSE(d->IsRunActive());
  }
}

TEST(DesktopTexts, CountsFillThePlaceholdersInOrder) {
  EXPECT_EQ(TDesktopIntegration::FormatCounts(QStringLiteral("Konvertiert: %s, übersprungen: %s, fehlgeschlagen: %s"),
                                              5, 0, 12),
            QStringLiteral("Konvertiert: 5, übersprungen: 0, fehlgeschlagen: 12"));
  EXPECT_EQ(TDesktopIntegration::FormatCounts(QStringLiteral("%s of %s, %s; %s"), 1, 2, 3),
            QStringLiteral("1 of 2, 3; %s"));
}

// The real program and FFmpeg: a run while the window is hidden in the tray.
class DesktopRuns : public TShownWindowTest {
 protected:
  void SetUp() override {
    if (!HaveBus()) GTEST_SKIP() << "no session bus (run under dbus-run-session)";
  }
  void Start() {
    StartShown(QByteArray());
    AppParams.ParallelJobs = 1;
    FOut = FTmp.path() + QStringLiteral("/out");
    M->OutputWidgets().cbOutDirMode->setCurrentIndex(4);
    M->OutputWidgets().cbOutDir->setEditText(FOut);
    FWindows->Forms().FormProgress->CloseAfterConversionBox()->setChecked(false);
  }
  void Add(const QString& file) { ASSERT_TRUE(M->FileAdder().AddToList(file, true)) << file.toStdString(); }
  QString FOut;
};

TEST_F(DesktopRuns, AnUnseenRunTellsItsEndAndHoldsTheLockOnlyWhileItRuns) {
  TDesktopStandIns s(TWhich{});
  Start();
  Add(MediaFile(QStringLiteral("tagged.wma")));
  Add(MediaFile(QStringLiteral("mono.wma")));
  M->hide();  // as "Minimize to tray" leaves it
  M->actConvertExecute();
  EXPECT_EQ(s.Logind.Calls.size(), 1);
  WAIT_EQ(s.Notifications.Calls.size(), 1);
  WAIT_EQ(s.Logind.Held(), 0);
  EXPECT_EQ(s.Notifications.Calls[0].Summary, QStringLiteral("Conversion finished"));
  EXPECT_EQ(s.Notifications.Calls[0].Body, QStringLiteral("Converted: 2, skipped: 0, failed: 0"));
  EXPECT_EQ(s.Notifications.Calls[0].Actions.size(), 2);  // no errors: the folder alone
  ASSERT_GE(s.Launcher.Updates.size(), 2);
  EXPECT_EQ(s.Launcher.Updates.first().Count(), 2);
  EXPECT_DOUBLE_EQ(s.Launcher.Updates.first().Progress(), 0.0);
  WAIT_TRUE(!s.Launcher.Updates.last().ProgressVisible());
  for (const TLauncherUpdate& u : s.Launcher.Updates) EXPECT_LE(u.Progress(), 1.0);

  // "Open output folder" shows the output in its folder; once the folder is gone, the usual
  // message says so.
  Settle();
  const uint id = s.Notifications.NextId;
  s.Notifications.Invoke(id, QStringLiteral("open-output-folder"));
  WAIT_EQ(FDialogs.ShownInFileManager.size(), 1);
  EXPECT_TRUE(FDialogs.ShownInFileManager[0].startsWith(FOut + QLatin1Char('/')));
  ASSERT_TRUE(QDir(FOut).removeRecursively());
  s.Notifications.Invoke(id, QStringLiteral("open-output-folder"));
  WAIT_EQ(FDialogs.Warnings.size(), 1);
  EXPECT_EQ(FDialogs.Warnings[0], QStringLiteral("Directory \"%1\" does not exists!").arg(FOut));

  // Seen runs and a user who turned it off get none.
  M->show();
  M->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(M));
  M->actConvertExecute();
  M->hide();
  AppParams.NotifyRunEnd = false;
  M->actConvertExecute();
  Settle();
  EXPECT_EQ(s.Notifications.Calls.size(), 1);
  EXPECT_EQ(s.Logind.Calls.size(), 3);
  EXPECT_EQ(s.Logind.Held(), 0);
  AppParams.NotifyRunEnd = true;
}

// Abort, and a failure: the lock goes, the launcher is cleared, and the notification says so
// and offers the error log, which it opens.
TEST_F(DesktopRuns, AbortAndFailuresReleaseTheLockAndOfferTheErrorLog) {
  TDesktopStandIns s(TWhich{});
  Start();
  const QString broken = FTmp.path() + QStringLiteral("/broken.wma");
  ASSERT_TRUE(QFile::copy(MediaFile(QStringLiteral("empty.wma")), broken));
  Add(broken);
  Add(MediaFile(QStringLiteral("long.wma")));
  M->hide();
  // Abort once the long file is under way and the lock is held (or after 20 s, which fails).
  bool bHeldDuringRun = false;
  QElapsedTimer waited;
  waited.start();
  auto* abort = new QTimer(M);
  QObject::connect(abort, &QTimer::timeout, M, [&] {
    bHeldDuringRun = M->IsConverting() && s.Logind.Held() == 1;
    if ((bHeldDuringRun && FWindows->Forms().FormProgress->Progress() >= 1) || waited.elapsed() > 20000) {
      M->Run().Abort();
      abort->stop();
    }
  });
  abort->start(20);
  M->actConvertExecute();
  delete abort;
  EXPECT_TRUE(bHeldDuringRun);
  WAIT_EQ(s.Logind.Held(), 0);
  WAIT_EQ(s.Notifications.Calls.size(), 1);
  const TNotifyCall& n = s.Notifications.Calls[0];
  EXPECT_EQ(n.Summary, QStringLiteral("Conversion aborted"));
  EXPECT_EQ(n.Body, QStringLiteral("Converted: 0, skipped: 0, failed: 1"));
  EXPECT_TRUE(n.Actions.contains(QStringLiteral("show-error-log")));
  WAIT_TRUE(!s.Launcher.Updates.last().ProgressVisible());

  FWindows->Forms().FormErrors->hide();
  Settle();
  s.Notifications.Invoke(s.Notifications.NextId, QStringLiteral("show-error-log"));
  WAIT_TRUE(FWindows->Forms().FormErrors->isVisible());
}

// An automatic run that closes the program shows nothing, and the lock is gone with it.
TEST_F(DesktopRuns, AnAutomaticRunThatClosesTheProgramIsNotAnnounced) {
  TDesktopStandIns s(TWhich{});
  FWindows = StartProgram(FLayout, FDialogs,
                          {QStringLiteral("-AUTOCONVERT"), QStringLiteral("-AUTOCLOSE"),
                           QStringLiteral("-OUTDIR=") + FTmp.path(), MediaFile(QStringLiteral("mono.wma"))});
  EXPECT_FALSE(FWindows->AutoConvert());
  Settle();
  EXPECT_EQ(s.Logind.Calls.size(), 1);
  EXPECT_EQ(s.Logind.Held(), 0);
  EXPECT_TRUE(s.Notifications.Calls.isEmpty());
}

}  // namespace
}  // namespace sonarvo::test
