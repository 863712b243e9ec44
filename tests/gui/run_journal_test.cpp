// The run journal of the desktop program: kept while a run goes, gone after a clean end, and
// after the program was killed in the middle of a run the next start puts the list back.
#include <signal.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include "conversion/output_files.h"
#include "conversion/run_journal.h"
#include "conversion/run_journal_keeper.h"
#include "filelist/file_list_columns.h"
#include "gui_fixture.h"

namespace sonarvo::test {
namespace {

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

// Stands in for ffmpeg: hands every call to the real one, except that it kills the program
// (its parent) at the point SONARVO_KILL_AT names, on the input SONARVO_KILL_INPUT names:
//   writing   the job's conversion has written part of its temporary output
//   written   the job's conversion has written its whole temporary output, before it is moved
//   starting  the job's conversion starts: its temporary output is reserved, still empty (the
//             moment between two jobs that the journal can tell from the jobs themselves)
const char* const kKillingFFmpeg = R"(#!/bin/sh
real=$(command -v ffmpeg)
out=
for a in "$@"; do out=$a; done
case "$*" in *"$SONARVO_KILL_INPUT"*) hit=1 ;; *) hit=0 ;; esac
case "$out" in */.*.part.*) conv=1 ;; *) conv=0 ;; esac
if [ $hit = 1 ] && [ $conv = 1 ] && [ "$SONARVO_KILL_AT" = starting ]; then
  kill -9 $PPID; exit 1
fi
if [ $hit = 1 ] && [ $conv = 1 ] && [ "$SONARVO_KILL_AT" = writing ]; then
  printf 'partial' > "$out"; kill -9 $PPID; exit 1
fi
if [ $hit = 1 ] && [ $conv = 1 ] && [ "$SONARVO_KILL_AT" = written ]; then
  "$real" "$@"; kill -9 $PPID; exit 1
fi
exec "$real" "$@"
)";

// The program is killed at chosen points of a two-file run (by the stand-in above, or from
// here while the real ffmpeg writes the second output). The next start offers the list back:
// converted rows come back unchecked with their status, the rest checked, only the killed
// job's named temporary output is removed, and every other file stays.
TEST(RunJournal, AfterAKillTheNextStartRestoresTheList) {
  enum TKillAt { kaFirstWriting, kaBetweenJobs, kaSecondWriting, kaSecondWritten };
  const struct {
    const char* name;
    TKillAt at;
    bool bFirstDone;      // the first row was converted before the kill
    bool bPartLeft;       // a temporary output was left behind to remove
  } cases[] = {
      {"during the first job", kaFirstWriting, false, true},
      {"between the jobs: the second output reserved, nothing written", kaBetweenJobs, true, true},
      {"during the second job, real ffmpeg", kaSecondWriting, true, true},
      {"second output complete, not yet moved into place", kaSecondWritten, true, true},
  };
  const QString first = MediaFile(QStringLiteral("mono.wma")), second = MediaFile(QStringLiteral("long.wma"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TProgramCopy program;
    ASSERT_TRUE(program.WriteSettings("[MAIN]\nStyleName=Windows\nFileAnalysis=Quick\nParallelJobs=1\n"));
    const QString out = program.Path(QStringLiteral("out"));
    QDir().mkpath(out);
    const QString bystander = out + QStringLiteral("/.other.part.mp3");  // not the journal's: must stay
    ASSERT_TRUE(WriteFile(bystander, "x"));
    const QString standIn = program.Path(QStringLiteral("ffmpeg-standin"));
    ASSERT_TRUE(WriteFile(standIn, kKillingFFmpeg));
    QFile::setPermissions(standIn, QFile::permissions(standIn) | QFileDevice::ExeOwner);

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SONARVO_JOURNAL"), RunJournalPath(program.Dir()));
    env.insert(QStringLiteral("SONARVO_KILL_INPUT"), c.at == kaFirstWriting ? first : second);
    env.insert(QStringLiteral("SONARVO_KILL_AT"), c.at == kaFirstWriting || c.at == kaSecondWriting ? QStringLiteral("writing")
                                                  : c.at == kaBetweenJobs                            ? QStringLiteral("starting")
                                                                                                     : QStringLiteral("written"));
    QStringList args{QStringLiteral("-AUTOCONVERT"), QStringLiteral("-OUTDIR=") + out, first, second};
    if (c.at != kaSecondWriting) args.prepend(QStringLiteral("-FFMPEG=") + standIn);
    program.Start(p, args, env);

    // Follow the journal to the kill; its last state is what the next start reads.
    TRunJournal seen;
    const QDeadlineTimer deadline(120000);
    while (!deadline.hasExpired() && p.state() != QProcess::NotRunning) {
      if (c.at == kaSecondWriting && ReadRunJournal(RunJournalPath(program.Dir()), seen) && seen.Rows.size() == 2 &&
          seen.Rows[1].State == jrsRunning && QFileInfo(seen.Rows[1].PartFile).size() > 0) {
        ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
        break;
      }
      p.waitForFinished(20);
    }
    if (p.state() != QProcess::NotRunning) {
      ASSERT_TRUE(p.waitForFinished(10000));
    }
    ASSERT_EQ(p.exitStatus(), QProcess::CrashExit) << p.readAll().toStdString();
    // ffmpeg, orphaned by the kill, may still be ending.
    QThread::msleep(300);
    ASSERT_TRUE(ReadRunJournal(RunJournalPath(program.Dir()), seen));
    ASSERT_EQ(seen.Rows.size(), 2);
    const int killedRow = c.at == kaFirstWriting ? 0 : 1;
    const QString part = seen.Rows[killedRow].PartFile;
    // The running job also names where its output goes; killed before its move, it has not
    // written down the identity of a complete output.
    EXPECT_EQ(seen.Rows[killedRow].FinalFile, out + (killedRow == 0 ? QStringLiteral("/mono.mp3") : QStringLiteral("/long.mp3")));
    EXPECT_EQ(seen.Rows[killedRow].Moving.Inode, 0u);
    EXPECT_EQ(seen.Rows[0].State, c.bFirstDone ? jrsDone : jrsRunning);
    EXPECT_EQ(seen.Rows[1].State, c.at == kaFirstWriting ? jrsWaiting : jrsRunning);
    EXPECT_EQ(!part.isEmpty() && QFile::exists(part), c.bPartLeft);
    QStringList before = QDir(out).entryList(QDir::Files | QDir::Hidden);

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
    EXPECT_TRUE(dialogs.LastConfirmText.contains(QStringLiteral("%1 of 2 files had been converted").arg(c.bFirstDone ? 1 : 0)))
        << dialogs.LastConfirmText.toStdString();
    const TFileListModel& list = m->FileList();
    ASSERT_EQ(list.RowCount(), 2);
    EXPECT_EQ(list.GetNgFullFileName(0), first);
    EXPECT_EQ(list.IsChecked(0), !c.bFirstDone);
    // Each row shows its journal's status: a converted one its result, the others what they
    // showed before the run.
    EXPECT_EQ(list.Value(0, colStatus).toString(), seen.Rows[0].Status);
    EXPECT_EQ(list.GetNgFullFileName(1), second);
    EXPECT_TRUE(list.IsChecked(1));
    EXPECT_EQ(list.Value(1, colStatus).toString(), seen.Rows[1].Status);
    // Exactly the killed job's temporary output is gone; a finished output and the bystander stay.
    if (c.bPartLeft) before.removeOne(QFileInfo(part).fileName());
    EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden), before);
    EXPECT_TRUE(QFile::exists(bystander));
    EXPECT_EQ(QFileInfo(out + QStringLiteral("/mono.mp3")).size() > 0, c.bFirstDone);
    EXPECT_FALSE(QFile::exists(out + QStringLiteral("/long.mp3")));
    EXPECT_FALSE(QFile::exists(RunJournalPath(program.Dir())));
    // Asked once: the journal is gone after the answer.
    m->OfferRunRestore();
    EXPECT_EQ(dialogs.Confirms, 1);
  }
}

// Killed after the second job's output was moved to its final name and before its end was
// written (a journal and files in that state, made here): the next start gives the row back
// converted and removes nothing. When the final name holds another file (an older output beside
// a job that failed), the row is converted again and that file stays.
TEST(RunJournal, AJobKilledAfterItsMoveComesBackConverted) {
  const QString first = MediaFile(QStringLiteral("mono.wma")), second = MediaFile(QStringLiteral("long.wma"));
  for (const bool bMoved : {true, false}) {
    SCOPED_TRACE(bMoved ? "moved" : "an older file at the final name");
    TPortableLayout layout;
    const QString out = layout.Path(QStringLiteral("out"));
    QDir().mkpath(out);
    const QString final = out + QStringLiteral("/long.mp3");
    QString errorText;
    const QString part = ReserveTempOutput(final, &errorText);
    ASSERT_FALSE(part.isEmpty()) << errorText.toStdString();
    if (!bMoved) {
      ASSERT_TRUE(WriteFile(final, "older"));
    }
    {
      TRunJournalWriter w(RunJournalPath(layout.Dir()));
      TRunJournal j;
      j.Rows = {{first, 0, true, jrsWaiting}, {second, 0, true, jrsWaiting, 0, QStringLiteral("was")}};
      ASSERT_TRUE(w.Start(j));
      ASSERT_TRUE(w.SetRunning(0, out + QStringLiteral("/.mono.part.mp3"), out + QStringLiteral("/mono.mp3"), QString()));
      ASSERT_TRUE(w.SetFinished(0, jrsDone, 0, QString()));
      ASSERT_TRUE(w.SetRunning(1, part, final, QStringLiteral("OK - Overwritten")));
      ASSERT_TRUE(WriteFile(part, "converted"));
      ASSERT_TRUE(w.SetMoving(1));
    }
    ASSERT_TRUE(WriteFile(out + QStringLiteral("/mono.mp3"), "first"));
    if (bMoved) {
      ASSERT_TRUE(QFile::rename(part, final));
    } else {
      ASSERT_TRUE(QFile::remove(part));
    }
    const QStringList before = QDir(out).entryList(QDir::Files | QDir::Hidden);

    TRecordingDialogs dialogs;
    dialogs.ConfirmAnswer = true;
    auto windows = StartProgram(layout, dialogs);
    TFormMain* m = windows->FormMain();
    m->OfferRunRestore();
    ASSERT_EQ(dialogs.Confirms, 1);
    EXPECT_TRUE(dialogs.LastConfirmText.contains(QStringLiteral("%1 of 2 files had been converted").arg(bMoved ? 2 : 1)))
        << dialogs.LastConfirmText.toStdString();
    const TFileListModel& list = m->FileList();
    ASSERT_EQ(list.RowCount(), 2);
    EXPECT_FALSE(list.IsChecked(0));
    EXPECT_EQ(list.GetNgFullFileName(1), second);
    EXPECT_EQ(list.IsChecked(1), !bMoved);
    EXPECT_EQ(list.Value(1, colStatus).toString(), bMoved ? QStringLiteral("OK - Overwritten") : QStringLiteral("was"));
    EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden), before);
    EXPECT_EQ(ReadFile(final), bMoved ? QByteArray("converted") : QByteArray("older"));
    EXPECT_FALSE(QFile::exists(RunJournalPath(layout.Dir())));
  }
}

// Declining keeps the list empty and the temporary output where it is; a journal that is no
// journal is not offered at all.
TEST(RunJournal, DeclinedOrUnreadableJournalsChangeNothing) {
  TPortableLayout layout;
  TRecordingDialogs dialogs;
  const QString part = layout.Path(QStringLiteral(".song.part.mp3"));
  ASSERT_TRUE(WriteFile(part, "x"));
  TRunJournal j;
  j.Rows = {{MediaFile(QStringLiteral("mono.wma")), 0, true, jrsRunning, 0, QString(), QString(), part}};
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
