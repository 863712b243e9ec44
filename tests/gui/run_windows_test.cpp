// Converting from the window with real FFmpeg: the progress window's lines, colours, Abort and
// its timer, "Close after conversion", F8 and the close button; the error log window opened at
// the end; the early ends (no FFmpeg, an output folder that cannot be made).
#include <QAccessible>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "config/app_params.h"
#include "conversion/console_runner.h"
#include "conversion/form_errors.h"
#include "conversion/form_progress.h"
#include "conversion/run_progress.h"
#include "conversion/running_jobs_list.h"
#include "filelist/file_list_columns.h"
#include "filelist/file_list_view.h"
#include "gui_fixture.h"
#include "ui/app_strings.h"
#include "ui/qt_colors.h"

namespace sonarvo::test {
namespace {

// Calls step every 20 ms while the event loop runs (inside the run's event processing) until
// it returns true.
void Poll(QObject* owner, std::function<bool()> step) {
  auto* t = new QTimer(owner);
  QObject::connect(t, &QTimer::timeout, t, [t, step] {
    if (step()) t->deleteLater();
  });
  t->start(20);
}

// A long input: a job that lasts long enough to be aborted in the middle.
QString LongWma() { return MediaFile(QStringLiteral("long.wma")); }

class RunWindows : public ::testing::Test {
 protected:
  void Start(const QStringList& args = {}) {
    FOut = FLayout.Path(QStringLiteral("out"));
    FWindows = StartProgram(FLayout, FDialogs, args);
    M = FWindows->FormMain();
    // One job at a time: these cases follow the rows in their order.
    AppParams.ParallelJobs = 1;
    M->show();
    M->OutputWidgets().cbOutDirMode->setCurrentIndex(4);
    M->OutputWidgets().cbOutDir->setEditText(FOut);
  }
  void Add(const QString& file) { ASSERT_TRUE(M->FileAdder().AddToList(file, true)) << file.toStdString(); }
  QString Status(int row) const { return M->FileList().Value(row, colStatus).toString(); }
  TFormProgress* Progress() const { return FWindows->Forms().FormProgress; }
  TFormErrors* Errors() const { return FWindows->Forms().FormErrors; }
  void Convert() { M->Actions().actConvert->trigger(); }

  TPortableLayout FLayout;
  TRecordingDialogs FDialogs;
  std::unique_ptr<TAppWindows> FWindows;
  TFormMain* M = nullptr;
  QString FOut;
};

TEST_F(RunWindows, ABrokenFileFailsAloneAndTheErrorLogOpensWithItsCount) {
  Start();
  const QString broken = FLayout.Path(QStringLiteral("broken.wma"));
  ASSERT_TRUE(QFile::copy(MediaFile(QStringLiteral("empty.wma")), broken));
  Add(MediaFile(QStringLiteral("tagged.wma")));
  Add(broken);
  Add(MediaFile(QStringLiteral("mono.wma")));
  // The status line's colour at the moment each row's result reaches the list.
  QList<QColor> colors;
  bool bShownDuringRun = false;
  QObject::connect(&M->FileList(), &QAbstractItemModel::dataChanged, M, [&](const QModelIndex& from) {
    if (from.column() != colStatus || !M->IsConverting()) return;
    colors << Progress()->StatusColor();
    bShownDuringRun = Progress()->isVisible();
  });
  const int shutdowns = g_ShutdownRequests;
  Convert();

  EXPECT_EQ(Status(0), QString());
  EXPECT_TRUE(Status(1).startsWith(QStringLiteral("Error ("))) << Status(1).toStdString();
  EXPECT_EQ(Status(2), QString());
  const QColor ok = ToQColor(AppParams.ColorOK), bad = ToQColor(AppParams.ColorError);
  EXPECT_EQ(colors, (QList<QColor>{ok, bad, ok}));
  EXPECT_TRUE(bShownDuringRun);
  EXPECT_TRUE(QFileInfo(FOut + QStringLiteral("/tagged.mp3")).size() > 0);
  EXPECT_TRUE(QFileInfo(FOut + QStringLiteral("/mono.mp3")).size() > 0);
  EXPECT_FALSE(QFile::exists(FOut + QStringLiteral("/broken.mp3")));

  EXPECT_TRUE(Errors()->isVisible());
  EXPECT_FALSE(Errors()->isModal());
  EXPECT_EQ(Errors()->windowTitle(), QStringLiteral("Errors (1)"));
  const QString log = Errors()->Memo()->toPlainText();
  EXPECT_TRUE(log.contains(QStringLiteral("Error # 1"))) << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("File no 2 \"") + broken + QStringLiteral("\" is probably damaged!")));
  EXPECT_FALSE(log.contains(QStringLiteral("Error # 2")));
  // "Close after conversion" is on by default: the window went; the title is the program's again.
  EXPECT_FALSE(Progress()->isVisible());
  EXPECT_EQ(M->windowTitle(), QStringLiteral("Sonarvo 1.4  [64-bit]"));
  EXPECT_EQ(Progress()->windowTitle(), QStringLiteral("Conversion"));
  EXPECT_EQ(Progress()->AbortButton()->text(), QStringLiteral("Close"));
  EXPECT_TRUE(M->Actions().actConvert->isEnabled());
  EXPECT_EQ(g_ShutdownRequests, shutdowns);
  EXPECT_TRUE(FDialogs.Warnings.isEmpty()) << FDialogs.Warnings.join('\n').toStdString();

  // A new run empties the log, even one never saved.
  M->FileList().SetValue(1, colActive, false);
  Convert();
  EXPECT_TRUE(Errors()->Memo()->toPlainText().isEmpty());
}

TEST_F(RunWindows, TheProgressWindowShowsTheJobWhileItRuns) {
  Start();
  Add(LongWma());
  QString caption, title, input, output, status, time;
  int percent = 0;
  Poll(M, [&] {
    if (!M->IsConverting() || Progress()->Progress() < 2) return !M->IsConverting() && percent > 0;
    caption = Progress()->windowTitle();
    title = M->windowTitle();
    input = Progress()->InputFileText();
    output = Progress()->OutputFileText();
    status = Progress()->StatusText();
    time = Progress()->DetailText(0);
    percent = Progress()->Progress();
    Progress()->AbortButton()->click();
    return true;
  });
  Convert();
  EXPECT_TRUE(caption.startsWith(QStringLiteral("Progress: "))) << caption.toStdString();
  EXPECT_TRUE(caption.endsWith(QStringLiteral("% (1 / 1)"))) << caption.toStdString();
  EXPECT_TRUE(title.startsWith(QStringLiteral("1 / 1  ::::  "))) << title.toStdString();
  EXPECT_TRUE(title.endsWith(QStringLiteral("% Sonarvo 1.4  [64-bit]"))) << title.toStdString();
  EXPECT_EQ(input, LongWma());
  EXPECT_EQ(output, FOut + QStringLiteral("/long.mp3"));
  EXPECT_TRUE(status.startsWith(QStringLiteral("Converting file: 1 / 1  ::::  Complete: "))) << status.toStdString();
  EXPECT_TRUE(time.endsWith(QStringLiteral(" / 00:15:00"))) << time.toStdString();
}

// Two jobs at once: the window grows by the job list, the whole run's line and the time left, in
// place of one file's size and bitrate, and shrinks back to the one-job window when a run has one
// job again.
TEST_F(RunWindows, WithTwoJobsTheWindowListsThemAndShowsTheTimeLeft) {
  Start();
  AppParams.ParallelJobs = 2;
  const QString second = FLayout.Path(QStringLiteral("long2.wma"));
  ASSERT_TRUE(QFile::copy(LongWma(), second));
  Add(LongWma());
  Add(second);
  const int oneJobHeight = Progress()->height();
  TRunningJobsList* list = Progress()->RunningJobsList();
  QStringList files, percents, speeds;
  QString run, eta;
  int height = 0;
  bool bNamed = false, bSizeShown = true;
  QStringList spoken;
  QWidget* size = Progress()->findChild<QWidget*>(QStringLiteral("lblSize"));
  ASSERT_NE(size, nullptr);
  Poll(M, [&] {
    if (!M->IsConverting()) return true;
    const bool bBothRunning = list->IsBarShown(0) && list->IsBarShown(1);
    const bool bSpeeds = !list->Text(0, TRunningJobsList::colSpeed).isEmpty() &&
                         !list->Text(1, TRunningJobsList::colSpeed).isEmpty();
    if (!bBothRunning || !bSpeeds || Progress()->TimeLeftText() == EtaText(-1)) return false;
    files.clear(), percents.clear(), speeds.clear();
    for (int line : {0, 1}) {
      files << list->Text(line, TRunningJobsList::colFile);
      percents << list->Text(line, TRunningJobsList::colPercent);
      speeds << list->Text(line, TRunningJobsList::colSpeed);
    }
    run = Progress()->RunProgressText();
    eta = Progress()->TimeLeftText();
    height = Progress()->height();
    bSizeShown = size->isVisible();
    // What a screen reader reads in the percentage column: the cells, not the bars over them.
    spoken.clear();
    if (QAccessibleInterface* table = QAccessible::queryAccessibleInterface(list); table && table->tableInterface())
      for (int line : {0, 1})
        if (QAccessibleInterface* cell = table->tableInterface()->cellAt(line, TRunningJobsList::colPercent))
          spoken << cell->text(QAccessible::Name);
    bNamed = !list->accessibleName().isEmpty() && (list->focusPolicy() & Qt::TabFocus);
    Progress()->AbortButton()->click();
    return true;
  });
  Convert();
  EXPECT_EQ(files, QStringList({QStringLiteral("long.wma"), QStringLiteral("long2.wma")}));
  for (const QString& p : percents) EXPECT_TRUE(p.endsWith(QLatin1Char('%'))) << p.toStdString();
  for (const QString& s : speeds) EXPECT_TRUE(s.endsWith(QLatin1Char('x'))) << s.toStdString();
  EXPECT_TRUE(run.endsWith(QStringLiteral("% (0 / 2)"))) << run.toStdString();
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+:\\d\\d(:\\d\\d)?$")).match(eta).hasMatch()) << eta.toStdString();
  EXPECT_TRUE(bNamed);
  EXPECT_GT(height, oneJobHeight);
  EXPECT_FALSE(bSizeShown);
  ASSERT_EQ(spoken.size(), 2);
  for (int line : {0, 1}) EXPECT_EQ(spoken[line], percents[line].chopped(1) + QStringLiteral(" %")) << line;
  for (int row : {0, 1}) EXPECT_EQ(Status(row), QStringLiteral("Aborted")) << row;

  Progress()->SetParallelJobs(1);
  EXPECT_TRUE(list->isHidden());
  EXPECT_FALSE(size->isHidden());
  EXPECT_EQ(Progress()->height(), oneJobHeight);
}

// With any number of jobs the window ends as a one-job run does: the last status and a full
// bar. During the run "Converting file:" counts the files started, never more than the finished
// ones plus the jobs at work; the whole run's line counts the finished ones.
TEST_F(RunWindows, TheProgressWindowEndsWithTheLastStatusWithAnyNumberOfJobs) {
  for (const int jobs : {1, 2, 3}) {
    SCOPED_TRACE(jobs);
    FWindows.reset();
    Start();
    AppParams.ParallelJobs = jobs;
    Progress()->CloseAfterConversionBox()->setChecked(false);
    for (int i = 0; i < 3; ++i) {
      const QString file = FLayout.Path(QStringLiteral("in%1-%2.wma").arg(jobs).arg(i));
      ASSERT_TRUE(QFile::exists(file) || QFile::copy(MediaFile(QStringLiteral("tagged.wma")), file));
      Add(file);
    }
    const QRegularExpression counter(QStringLiteral("^Converting file: (\\d+) / 3 "));
    const QRegularExpression finished(QStringLiteral("\\((\\d+) / 3\\)$"));
    QStringList tooMany;
    Poll(M, [&] {
      if (!M->IsConverting()) return true;
      const QRegularExpressionMatch c = counter.match(Progress()->StatusText());
      const QRegularExpressionMatch f = finished.match(Progress()->RunProgressText());
      if (c.hasMatch()) {
        const int done = jobs > 1 && f.hasMatch() ? f.captured(1).toInt() : c.captured(1).toInt() - 1;
        if (c.captured(1).toInt() > std::min(3, done + jobs)) tooMany << Progress()->StatusText();
      }
      return false;
    });
    Convert();
    EXPECT_TRUE(tooMany.isEmpty()) << tooMany.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(Progress()->isVisible());
    EXPECT_EQ(Progress()->Progress(), 100);
    EXPECT_EQ(Progress()->StatusText(), Status(2));
    EXPECT_EQ(Progress()->StatusColor(), ToQColor(AppParams.ColorOK));
    if (jobs > 1) {
      EXPECT_EQ(Progress()->RunProgressText(), QStringLiteral("100% (3 / 3)"));
    }
    for (int row = 0; row < 3; ++row) EXPECT_TRUE(QFile::exists(FOut + QStringLiteral("/in%1-%2.mp3").arg(jobs).arg(row)));
    Progress()->close();
  }
}

// FFmpeg stops on "q" within the second: the job is Aborted, not failed, and nothing is left.
TEST_F(RunWindows, AbortWithAnFFmpegThatAnswersQ) {
  Start();
  Add(LongWma());
  Add(MediaFile(QStringLiteral("tagged.wma")));
  bool bTimerStarted = false;
  Poll(M, [&] {
    if (Progress()->Progress() < 1) return false;
    Progress()->AbortButton()->click();
    bTimerStarted = Progress()->IsAbortTimerActive();
    Progress()->AbortButton()->click();  // a second Abort does nothing
    return true;
  });
  Convert();
  EXPECT_TRUE(bTimerStarted);
  EXPECT_EQ(Status(0), QStringLiteral("Aborted"));
  EXPECT_EQ(Status(1), QStringLiteral("Ready"));  // the next job did not start
  EXPECT_TRUE(FilesIn(FOut).isEmpty()) << FilesIn(FOut).join(' ').toStdString();
  EXPECT_TRUE(M->ErrorLog().Lines().isEmpty()) << M->ErrorLog().Text().toStdString();
  EXPECT_FALSE(Errors()->isVisible());
  EXPECT_EQ(Progress()->StatusColor(), ToQColor(AppParams.ColorError));
}

// A stand-in that ignores "q": after the abort timer it is ended by force; the job counts as
// failed in the log, shows Aborted, and the error window is not opened.
TEST_F(RunWindows, AbortWithAStandInThatIgnoresQEndsItByForce) {
  Start({QStringLiteral("-FFMPEG=") + QStringLiteral(SONARVO_EMIT_BYTES)});
  Add(MediaFile(QStringLiteral("tagged.wma")));
  QElapsedTimer sinceAbort;
  Poll(M, [&] {
    if (!M->IsConverting() || Progress()->DetailText(0).isEmpty()) return false;
    sinceAbort.start();
    Progress()->AbortButton()->click();
    return true;
  });
  Convert();
  ASSERT_TRUE(sinceAbort.isValid());
  EXPECT_GE(sinceAbort.elapsed(), 1000);
  EXPECT_LT(sinceAbort.elapsed(), 8000);
  EXPECT_EQ(Status(0), QStringLiteral("Aborted"));
  EXPECT_TRUE(M->ErrorLog().Text().contains(QStringLiteral("Error # 1"))) << M->ErrorLog().Text().toStdString();
  EXPECT_FALSE(Errors()->isVisible());
  EXPECT_TRUE(FilesIn(FOut).isEmpty()) << FilesIn(FOut).join(' ').toStdString();
  EXPECT_EQ(TerminateApp(QStringLiteral(SONARVO_EMIT_BYTES)), 0);
}

// "Close after conversion" off: the window stays with the last status and 100 %. F8 does
// nothing during the run and closes the window after it; the close button aborts a run and
// only closes an idle window.
TEST_F(RunWindows, CloseAfterConversionOffF8AndTheCloseButton) {
  Start();
  Add(MediaFile(QStringLiteral("tagged.wma")));
  Progress()->CloseAfterConversionBox()->setChecked(false);
  bool bStillShownAfterF8 = false, bShowCommandDisabled = false;
  Poll(M, [&] {
    if (!M->IsConverting() || !Progress()->isVisible()) return false;
    QTest::keyClick(Progress(), Qt::Key_F8);
    QTest::keyClick(Progress(), Qt::Key_Escape);
    bStillShownAfterF8 = Progress()->isVisible();
    bShowCommandDisabled = !M->Actions().actShowProgressWindow->isEnabled();
    return true;
  });
  Convert();
  EXPECT_TRUE(bStillShownAfterF8);
  EXPECT_TRUE(bShowCommandDisabled);
  EXPECT_EQ(Status(0), QString());
  EXPECT_TRUE(Progress()->isVisible());
  EXPECT_EQ(Progress()->Progress(), 100);
  EXPECT_EQ(Progress()->StatusColor(), ToQColor(AppParams.ColorOK));
  QTest::keyClick(Progress(), Qt::Key_F8);
  EXPECT_FALSE(Progress()->isVisible());
  M->Actions().actShowProgressWindow->trigger();
  EXPECT_TRUE(Progress()->isVisible());
  EXPECT_TRUE(Progress()->close());
  EXPECT_FALSE(Progress()->isVisible());

  // The close button during a run is Abort.
  Add(LongWma());
  M->FileList().SetValue(0, colActive, false);
  Poll(M, [&] {
    if (Progress()->Progress() < 1) return false;
    Progress()->close();
    return true;
  });
  Convert();
  EXPECT_EQ(Status(1), QStringLiteral("Aborted"));

  // The box and the width are kept in the settings file.
  Progress()->resize(777, Progress()->height());
  ASSERT_TRUE(M->close());
  const QString ini = QString::fromUtf8(ReadFile(FLayout.IniName()));
  EXPECT_TRUE(ini.contains(QStringLiteral("CloseAfterConversion=0"))) << ini.toStdString();
  EXPECT_TRUE(ini.contains(QStringLiteral("Width=777")));
  FWindows.reset();
  Start();
  EXPECT_FALSE(Progress()->CloseAfterConversion());
  EXPECT_EQ(Progress()->width(), 777);
}

TEST_F(RunWindows, WithoutFFmpegTheMessageShowsAndNothingChanges) {
  const TSystemToolLookup old = SetSystemToolLookup([](const QString&, bool) { return QString(); });
  Start();
  Add(MediaFile(QStringLiteral("tagged.wma")));
  Convert();
  SetSystemToolLookup(old);
  ASSERT_EQ(FDialogs.Warnings.size(), 1);
  EXPECT_TRUE(FDialogs.Warnings[0].startsWith(QStringLiteral("Could not find FFmpeg encoder!")));
  EXPECT_EQ(Status(0), QStringLiteral("Ready"));
  EXPECT_FALSE(QDir(FOut).exists());
  EXPECT_FALSE(Progress()->isVisible());
  EXPECT_FALSE(M->IsConverting());
  EXPECT_TRUE(M->Actions().actConvert->isEnabled());
}

TEST_F(RunWindows, AnOutputFolderThatCannotBeMadeEndsTheRunCleanly) {
  Start();
  ASSERT_TRUE(WriteFile(FLayout.Path(QStringLiteral("plain-file")), "x"));
  const QString impossible = FLayout.Path(QStringLiteral("plain-file/out"));
  M->OutputWidgets().cbOutDir->setEditText(impossible);
  Add(MediaFile(QStringLiteral("tagged.wma")));
  Add(MediaFile(QStringLiteral("mono.wma")));
  Convert();
  ASSERT_EQ(FDialogs.Warnings.size(), 1);
  EXPECT_EQ(FDialogs.Warnings[0], QStringLiteral("Couldn't create directory \"%1\"!").arg(impossible));
  EXPECT_EQ(Status(0), QStringLiteral("Ready"));
  EXPECT_EQ(Status(1), QStringLiteral("Ready"));
  EXPECT_FALSE(M->IsConverting());
  EXPECT_TRUE(M->Actions().actConvert->isEnabled());
  EXPECT_TRUE(M->Grid()->isEnabled());
  EXPECT_FALSE(Progress()->isVisible());
  EXPECT_EQ(M->windowTitle(), QStringLiteral("Sonarvo 1.4  [64-bit]"));
}

// After the run: "Close application" ends the program when nothing failed; "Shut down the
// computer" asks the shutdown hook (never the real one in a test) and closes; a failure or an
// abort leaves the program open.
TEST_F(RunWindows, TheAfterConversionActions) {
  const QString broken = FLayout.Path(QStringLiteral("broken.wma"));
  ASSERT_TRUE(QFile::copy(MediaFile(QStringLiteral("empty.wma")), broken));
  const struct {
    int action;
    bool bWithFailure;
    bool bClosed;
    int shutdowns;
  } cases[] = {
      {1, false, true, 0},
      {1, true, false, 0},
      {2, false, true, 1},
      {2, true, false, 0},
      {0, false, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "action " << c.action << (c.bWithFailure ? " with a failure" : ""));
    Start();
    M->AdditionalWidgets().cbAfterConversion->setCurrentIndex(c.action);
    Add(MediaFile(QStringLiteral("mono.wma")));
    if (c.bWithFailure) Add(broken);
    const int before = g_ShutdownRequests;
    Convert();
    EXPECT_EQ(M->IsClosed(), c.bClosed);
    EXPECT_EQ(g_ShutdownRequests - before, c.shutdowns);
    FWindows.reset();
    QDir(FOut).removeRecursively();
  }
}

// "-AUTOCONVERT -AUTOCLOSE": with a failure the error log is shown modally (the program waits
// for the user), then the program ends without touching the settings.
TEST_F(RunWindows, AnAutomaticCloseShowsTheErrorLogModally) {
  const QString broken = FLayout.Path(QStringLiteral("broken.wma"));
  ASSERT_TRUE(QFile::copy(MediaFile(QStringLiteral("empty.wma")), broken));
  FWindows = StartProgram(FLayout, FDialogs,
                          {QStringLiteral("-AUTOCONVERT"), QStringLiteral("-AUTOCLOSE"),
                           QStringLiteral("-OUTDIR=") + FLayout.Path(QStringLiteral("out")), broken});
  bool bModal = false;
  QString caption;
  Poll(FWindows->FormMain(), [&] {
    if (!Errors()->isVisible()) return false;
    bModal = Errors()->isModal() && QApplication::activeModalWidget() == Errors();
    caption = Errors()->windowTitle();
    Errors()->close();
    return true;
  });
  EXPECT_FALSE(FWindows->AutoConvert());
  EXPECT_TRUE(bModal);
  EXPECT_EQ(caption, QStringLiteral("Errors (1)"));
  EXPECT_FALSE(QFile::exists(FLayout.IniName()));
}

// The run's texts follow the language: a German window names the failure in German, and asks
// in German before a close aborts a run.
TEST_F(RunWindows, TheRunSpeaksTheWindowsLanguage) {
  Start();
  FWindows->ChangeLanguage(QStringLiteral("German.ini"));
  const QString broken = FLayout.Path(QStringLiteral("broken.wma"));
  ASSERT_TRUE(QFile::copy(MediaFile(QStringLiteral("empty.wma")), broken));
  Add(broken);
  Convert();
  EXPECT_TRUE(Status(0).startsWith(QStringLiteral("Fehler ("))) << Status(0).toStdString();
  EXPECT_EQ(Progress()->AbortButton()->text(), AppStrings.Main.Close);
  EXPECT_TRUE(Errors()->windowTitle().endsWith(QStringLiteral(" (1)")));

  Add(LongWma());
  M->FileList().SetValue(0, colActive, false);
  Poll(M, [&] {
    if (Progress()->Progress() < 1) return false;
    M->close();  // answered "no": the run goes on until Abort
    Progress()->actAbortExecute();
    return true;
  });
  Convert();
  EXPECT_EQ(FDialogs.LastConfirmText, QStringLiteral("Eine Konvertierung läuft.\nSoll sie abgebrochen und Sonarvo geschlossen werden?"));
  EXPECT_EQ(Status(1), QStringLiteral("Abgebrochen"));
  EXPECT_TRUE(M->isVisible());
}

}  // namespace
}  // namespace sonarvo::test
