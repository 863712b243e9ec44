// The run journal of the desktop program: kept while a run goes, gone after a clean end, and
// after the program was killed in the middle of a run the next start puts the list back.
#include <signal.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include "conversion/run_journal.h"
#include "conversion/run_journal_keeper.h"
#include "filelist/file_list_columns.h"
#include "gui_fixture.h"

namespace sonarvo::test {
namespace {

// The desktop program copied into a portable layout of its own (its settings, and so its
// journal, live beside it).
class TProgramCopy : public TPortableLayout {
 public:
  TProgramCopy() {
    FExe = Path(QStringLiteral("sonarvo"));
    QFile::copy(QStringLiteral(SONARVO_APP_EXE), FExe);
    QFile::setPermissions(FExe, QFile::permissions(FExe) | QFileDevice::ExeOwner);
  }
  void Start(QProcess& p, const QStringList& args) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(FExe, args);
  }
  QString Journal() const { return RunJournalPath(Dir()); }

 private:
  QString FExe;
};

TEST(RunJournal, ACleanRunLeavesNoJournalAndNothingIsOffered) {
  TPortableLayout layout;
  TRecordingDialogs dialogs;
  const QString out = layout.Path(QStringLiteral("out"));
  auto windows = StartProgram(layout, dialogs, {QStringLiteral("-OUTDIR=") + out});
  TFormMain* m = windows->FormMain();
  AppParams.ParallelJobs = 1;
  m->OutputWidgets().cbOutDirMode->setCurrentIndex(4);
  m->OutputWidgets().cbOutDir->setEditText(out);
  ASSERT_TRUE(m->FileAdder().AddToList(MediaFile(QStringLiteral("mono.wma")), true));
  const QString journal = m->RunJournal()->JournalPath();
  bool bKeptDuringRun = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] { bKeptDuringRun |= m->IsConverting() && QFile::exists(journal); });
  poll.start(10);
  m->Actions().actConvert->trigger();
  poll.stop();
  EXPECT_TRUE(bKeptDuringRun);
  EXPECT_FALSE(QFile::exists(journal));
  m->OfferRunRestore();
  EXPECT_EQ(dialogs.Confirms, 0);
}

// The program is killed while its second job writes: the next start says so, and restoring
// gives the first file back unchecked with its status, the second checked, and removes only
// the second job's temporary output.
TEST(RunJournal, AfterAKillDuringAJobTheNextStartRestoresTheList) {
  const TProgramCopy program;
  ASSERT_TRUE(program.WriteSettings("[MAIN]\nStyleName=Windows\nFileAnalysis=Quick\nParallelJobs=1\n"));
  const QString out = program.Path(QStringLiteral("out"));
  QDir().mkpath(out);
  const QString bystander = out + QStringLiteral("/.other.part.mp3");  // not the journal's: must stay
  ASSERT_TRUE(WriteFile(bystander, "x"));
  const QString first = MediaFile(QStringLiteral("mono.wma")), second = MediaFile(QStringLiteral("long.wma"));
  QProcess p;
  program.Start(p, {QStringLiteral("-AUTOCONVERT"), QStringLiteral("-OUTDIR=") + out, first, second});

  // Wait until the journal names the second row as running and its temporary output exists.
  TRunJournal seen;
  const QDeadlineTimer deadline(120000);
  bool bRunningSecond = false;
  while (!deadline.hasExpired() && p.state() != QProcess::NotRunning) {
    if (ReadRunJournal(program.Journal(), seen) && seen.Rows.size() == 2 && seen.Rows[1].State == jrsRunning &&
        QFile::exists(seen.PartFile)) {
      bRunningSecond = true;
      break;
    }
    QThread::msleep(20);
  }
  ASSERT_TRUE(bRunningSecond) << p.readAll().toStdString();
  ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
  ASSERT_TRUE(p.waitForFinished(10000));
  const QString part = seen.PartFile;
  ASSERT_TRUE(QFile::exists(part));
  EXPECT_EQ(seen.Rows[0].State, jrsDone);
  EXPECT_TRUE(QFileInfo(out + QStringLiteral("/mono.mp3")).size() > 0);
  // ffmpeg, orphaned by the kill, may still write the part file for a moment.
  QThread::msleep(300);

  TRecordingDialogs dialogs;
  dialogs.ConfirmAnswer = true;
  TStartupOptions options;
  options.ExeDir = program.Dir();
  options.SystemLanguage = QLocale::English;
  options.Dialogs = &dialogs;
  options.Shutdown = [] {};
  TAppWindows windows(options);
  TFormMain* m = windows.FormMain();
  m->OfferRunRestore();
  ASSERT_EQ(dialogs.Confirms, 1);
  EXPECT_TRUE(dialogs.LastConfirmText.contains(QStringLiteral("1 of 2 files had been converted"))) << dialogs.LastConfirmText.toStdString();
  const TFileListModel& list = m->FileList();
  ASSERT_EQ(list.RowCount(), 2);
  EXPECT_EQ(list.GetNgFullFileName(0), first);
  EXPECT_FALSE(list.IsChecked(0));
  EXPECT_EQ(list.Value(0, colStatus).toString(), seen.Rows[0].Status);
  EXPECT_EQ(list.GetNgFullFileName(1), second);
  EXPECT_TRUE(list.IsChecked(1));
  EXPECT_FALSE(QFile::exists(part));
  EXPECT_TRUE(QFile::exists(bystander));
  EXPECT_TRUE(QFileInfo(out + QStringLiteral("/mono.mp3")).size() > 0);
  EXPECT_FALSE(QFile::exists(program.Journal()));
  // Asked once: the journal is gone after the answer.
  m->OfferRunRestore();
  EXPECT_EQ(dialogs.Confirms, 1);
}

// Declining keeps the list empty and the temporary output where it is; a journal that is no
// journal is not offered at all.
TEST(RunJournal, DeclinedOrUnreadableJournalsChangeNothing) {
  TPortableLayout layout;
  TRecordingDialogs dialogs;
  const QString part = layout.Path(QStringLiteral(".song.part.mp3"));
  ASSERT_TRUE(WriteFile(part, "x"));
  TRunJournal j;
  j.PartFile = part;
  j.Rows = {{MediaFile(QStringLiteral("mono.wma")), 0, true, jrsRunning, 0, QString()}};
  ASSERT_TRUE(WriteRunJournal(RunJournalPath(layout.Dir()), j));
  {
    auto windows = StartProgram(layout, dialogs);
    dialogs.ConfirmAnswer = false;
    windows->FormMain()->OfferRunRestore();
    EXPECT_EQ(dialogs.Confirms, 1);
    EXPECT_EQ(windows->FormMain()->FileList().RowCount(), 0);
    EXPECT_TRUE(QFile::exists(part));
    EXPECT_FALSE(QFile::exists(RunJournalPath(layout.Dir())));
  }
  ASSERT_TRUE(WriteFile(RunJournalPath(layout.Dir()), "\x7f" "ELF garbage\nRow=1\n"));
  auto windows = StartProgram(layout, dialogs);
  windows->FormMain()->OfferRunRestore();
  EXPECT_EQ(dialogs.Confirms, 1);
  EXPECT_EQ(windows->FormMain()->FileList().RowCount(), 0);
}

}  // namespace
}  // namespace sonarvo::test
