// Play with the real FFplay (SDL's dummy drivers), the FFmpeg command-line window, Save shell
// script from the window, and the error log window's own commands.
#include <unistd.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "conversion/child_spawn.h"
#include "conversion/console_runner.h"
#include "conversion/form_cmd_line.h"
#include "conversion/form_errors.h"
#include "conversion/form_progress.h"
#include "filelist/file_list_columns.h"
#include "filelist/file_list_view.h"
#include "gui_fixture.h"

namespace sonarvo::test {
namespace {

// The pids of our running children whose program is name (zombies are not running).
QList<int> ChildrenNamed(const QString& name) {
  const QString self = QString::number(::getpid());
  QList<int> pids;
  const QStringList children = QString::fromLatin1(ReadFile(QStringLiteral("/proc/%1/task/%1/children").arg(self)))
                                   .split(QLatin1Char(' '), Qt::SkipEmptyParts);
  for (const QString& c : children)
    if (QString::fromLatin1(ReadFile(QStringLiteral("/proc/%1/comm").arg(c))).trimmed() == name && !IsZombie(c.toLongLong()))
      pids << c.toInt();
  return pids;
}

// The FFplay the preview holds as its running child (0 while there is none, or before the
// child has become FFplay).
qint64 PlayingFFplay() {
  const qint64 pid = RunningProcess.ProcessId;
  if (pid == 0 || IsZombie(pid)) return 0;
  return QString::fromLatin1(ReadFile(QStringLiteral("/proc/%1/comm").arg(pid))).trimmed() == QLatin1String("ffplay") ? pid
                                                                                                                       : 0;
}

class PreviewAndCmdLine : public ::testing::Test {
 protected:
  void SetUp() override {
    qputenv("SDL_VIDEODRIVER", "dummy");
    qputenv("SDL_AUDIODRIVER", "dummy");
    FOut = FLayout.Path(QStringLiteral("out"));
    FWindows = StartProgram(FLayout, FDialogs);
    M = FWindows->FormMain();
    M->show();
    M->OutputWidgets().cbOutDirMode->setCurrentIndex(4);
    M->OutputWidgets().cbOutDir->setEditText(FOut);
  }
  void Add(const QString& file) { ASSERT_TRUE(M->FileAdder().AddToList(file, true)) << file.toStdString(); }
  // Runs steps one after another from the event loop, each once its condition holds (or
  // after 15 s, which fails the test).
  void Steps(QList<std::pair<std::function<bool()>, std::function<void()>>> steps) {
    auto* t = new QTimer(M);
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(t, &QTimer::timeout, t, [this, t, steps, started, i = 0]() mutable {
      if (i >= steps.size()) {
        t->deleteLater();
        return;
      }
      if (!steps[i].first()) {
        if (started->elapsed() > 15000) {
          ADD_FAILURE() << "step " << i << " never ready: playing " << M->Preview().IsPlaying() << ", running child "
                        << RunningProcess.ProcessId << ", FFplay children "
                        << ChildrenNamed(QStringLiteral("ffplay")).size() << "\n"
                        << M->Preview().ConsoleOutput.join('\n').toStdString();
          // Whatever state the preview is in, the call that plays returns.
          M->Preview().ClosePreview();
          for (const int pid : ChildrenNamed(QStringLiteral("ffplay"))) KillChildGroup(pid);
          t->deleteLater();
        }
        return;
      }
      steps[i].second();
      started->start();
      ++i;
    });
    t->start(20);
  }
  TFormCmdLine* CmdLine() const { return FWindows->Forms().FormCmdLine; }
  TFormErrors* Errors() const { return FWindows->Forms().FormErrors; }

  TPortableLayout FLayout;
  TRecordingDialogs FDialogs;
  std::unique_ptr<TAppWindows> FWindows;
  TFormMain* M = nullptr;
  QString FOut;
};

// Play starts FFplay and returns when it has gone; Play again replaces it; Convert stops it and
// runs once the preview's call has returned; nothing is left playing.
TEST_F(PreviewAndCmdLine, PlayReplaysAndConvertStopsThePreview) {
  Add(MediaFile(QStringLiteral("tagged.wma")));
  ASSERT_TRUE(ChildrenNamed(QStringLiteral("ffplay")).isEmpty());
  qint64 first = 0, second = 0;
  bool bConvertedDuringPreview = false;
  Steps({
      {[&] { return PlayingFFplay() != 0; },
       [&] {
         first = PlayingFFplay();
         M->Actions().actPlay->trigger();  // returns at once: the running call plays it
       }},
      {[&] {
         const qint64 now = PlayingFFplay();
         return now != 0 && now != first;
       },
       [&] {
         second = PlayingFFplay();
         M->Actions().actConvert->trigger();
         bConvertedDuringPreview = M->IsConverting() || QFile::exists(FOut + QStringLiteral("/tagged.mp3"));
       }},
  });
  EXPECT_TRUE(M->Actions().actPlay->isEnabled());
  M->Grid()->clearSelection();
  M->Actions().actPlay->trigger();  // no row selected: the first is chosen

  EXPECT_EQ(M->Grid()->SelectedRow(), 0);
  EXPECT_NE(first, 0);
  EXPECT_NE(second, 0);
  EXPECT_NE(first, second);
  EXPECT_FALSE(bConvertedDuringPreview);
  EXPECT_TRUE(QFileInfo(FOut + QStringLiteral("/tagged.mp3")).size() > 0);
  EXPECT_FALSE(M->Preview().IsPlaying());
  EXPECT_TRUE(ChildrenNamed(QStringLiteral("ffplay")).isEmpty());
  EXPECT_EQ(RunningProcess.ProcessId, 0u);
  const QStringList& ffplayLines = M->Preview().ConsoleOutput;
  EXPECT_FALSE(ffplayLines.join('\n').contains(QStringLiteral("Could not initialize SDL"))) << ffplayLines.join('\n').toStdString();
  EXPECT_TRUE(FDialogs.Warnings.isEmpty()) << FDialogs.Warnings.join('\n').toStdString();
}

// Closing the program while a preview plays stops FFplay; the window closes a moment later,
// with the settings saved.
TEST_F(PreviewAndCmdLine, ClosingStopsThePreviewAndThenCloses) {
  Add(MediaFile(QStringLiteral("tagged.wma")));
  Steps({{[&] { return PlayingFFplay() != 0; }, [&] { M->close(); }}});
  M->Actions().actPlay->trigger();
  EXPECT_TRUE(ChildrenNamed(QStringLiteral("ffplay")).isEmpty());
  EXPECT_TRUE(QTest::qWaitFor([&] { return M->IsClosed(); }, 10000));
  EXPECT_TRUE(QFile::exists(FLayout.IniName()));
}

TEST_F(PreviewAndCmdLine, APreviewOfABrokenFileLeavesNoFFplay) {
  const QString broken = FLayout.Path(QStringLiteral("broken.wma"));
  ASSERT_TRUE(QFile::copy(MediaFile(QStringLiteral("empty.wma")), broken));
  Add(broken);
  QElapsedTimer t;
  t.start();
  M->Actions().actPlay->trigger();
  EXPECT_LT(t.elapsed(), 10000);
  EXPECT_FALSE(M->Preview().IsPlaying());
  EXPECT_TRUE(ChildrenNamed(QStringLiteral("ffplay")).isEmpty());
  EXPECT_EQ(M->FileList().Value(0, colStatus).toString(), QStringLiteral("Ready"));  // no status, no log
  EXPECT_TRUE(M->ErrorLog().Lines().isEmpty());
}

// A file analysed while the preview plays (a run of the runner inside the preview's) leaves
// the preview stoppable.
TEST_F(PreviewAndCmdLine, ThePreviewStopsAfterAnAnalysisRanInsideIt) {
  Add(MediaFile(QStringLiteral("tagged.wma")));
  Steps({{[&] { return PlayingFFplay() != 0; },
          [&] {
            Add(MediaFile(QStringLiteral("mono.wma")));
            M->Actions().actShowCmdLine->trigger();  // analyses the selected row
            M->Preview().ClosePreview();
          }}});
  M->Grid()->selectRow(0);
  M->Actions().actPlay->trigger();
  EXPECT_TRUE(ChildrenNamed(QStringLiteral("ffplay")).isEmpty());
  EXPECT_EQ(M->FileList().RowCount(), 2);
}

TEST_F(PreviewAndCmdLine, TheCommandLineWindowFollowsTheSelectedRow) {
  const QString ffmpeg = FindFFmpeg(AppParams);
  // F2 with no row: placeholders.
  M->Actions().actShowCmdLine->trigger();
  ASSERT_TRUE(CmdLine()->isVisible());
  EXPECT_EQ(CmdLine()->windowTitle(), QStringLiteral("FFmpeg command-line parameters"));
  QString text = CmdLine()->CommandLine();
  EXPECT_TRUE(text.startsWith(QLatin1Char('"') + ffmpeg + QStringLiteral("\" -y  -i \"<input_file>\" "))) << text.toStdString();
  EXPECT_TRUE(text.endsWith(QStringLiteral(" \"output_file.mp3\""))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("-c:a libmp3lame")));

  // A row selected while the window is shown refreshes it.
  Add(MediaFile(QStringLiteral("tagged.wma")));
  Add(MediaFile(QStringLiteral("with blank.wma")));
  M->Grid()->selectRow(1);
  text = CmdLine()->CommandLine();
  EXPECT_TRUE(text.contains(QStringLiteral("-i \"") + MediaFile(QStringLiteral("with blank.wma")) + QLatin1Char('"')))
      << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("<input_file>")));
  EXPECT_TRUE(text.endsWith(QStringLiteral(" \"output_file.mp3\"")));
  M->AudioWidgets().cbOutputFormat->setCurrentIndex(1);  // WAV
  M->Grid()->selectRow(0);
  text = CmdLine()->CommandLine();
  EXPECT_TRUE(text.contains(MediaFile(QStringLiteral("tagged.wma"))));
  EXPECT_TRUE(text.endsWith(QStringLiteral(" \"output_file.wav\""))) << text.toStdString();
  EXPECT_TRUE(CmdLine()->Memo()->isReadOnly());

  // F2 again hides it; Escape closes it too.
  M->Actions().actShowCmdLine->trigger();
  EXPECT_FALSE(CmdLine()->isVisible());
  M->Actions().actShowCmdLine->trigger();
  QTest::keyClick(CmdLine(), Qt::Key_Escape);
  EXPECT_FALSE(CmdLine()->isVisible());
}

TEST_F(PreviewAndCmdLine, SaveShellScriptFromTheWindow) {
  Add(MediaFile(QStringLiteral("tagged.wma")));
  FDialogs.SaveFileAnswer = FLayout.Path(QStringLiteral("convert.sh"));
  M->Actions().actSaveBAT->trigger();
  EXPECT_TRUE(FDialogs.LastFilter.contains(QStringLiteral("*.sh"))) << FDialogs.LastFilter.toStdString();
  const QString script = QString::fromUtf8(ReadFile(FDialogs.SaveFileAnswer));
  EXPECT_TRUE(script.startsWith(QStringLiteral("#!/bin/sh\n"))) << script.toStdString();
  EXPECT_TRUE(script.contains(MediaFile(QStringLiteral("tagged.wma"))));
  EXPECT_FALSE(QDir(FOut).exists() && !FilesIn(FOut).isEmpty());
  EXPECT_EQ(M->FileList().Value(0, colStatus).toString(), QStringLiteral("Ready"));
  EXPECT_FALSE(M->Run().bBatchMode);
  EXPECT_FALSE(FWindows->Forms().FormProgress->isVisible());

  // A loaded list is one of the run's files: the script may not replace it.
  const QString lst = FLayout.Path(QStringLiteral("list.lst"));
  ASSERT_TRUE(WriteFile(lst, MediaFile(QStringLiteral("mono.wma")).toUtf8() + "\n"));
  ASSERT_TRUE(M->FileAdder().LoadFileList(lst));
  FDialogs.SaveFileAnswer = lst;
  M->Actions().actSaveBAT->trigger();
  ASSERT_EQ(FDialogs.Warnings.size(), 1);
  EXPECT_TRUE(FDialogs.Warnings[0].contains(lst)) << FDialogs.Warnings[0].toStdString();
  EXPECT_TRUE(ReadFile(lst).startsWith(MediaFile(QStringLiteral("mono.wma")).toUtf8()));
}

// The error log window: the text follows the log, edits are saved with it (CR LF), Clear log
// empties both, F11 and Close show and hide it.
TEST_F(PreviewAndCmdLine, TheErrorLogWindowsCommands) {
  M->ErrorLog().AddErrorLogEntry(QStringLiteral("first\nsecond"), 1);
  EXPECT_TRUE(Errors()->Memo()->toPlainText().contains(QStringLiteral("first\nsecond")));
  M->Actions().actShowHideFormErrors->trigger();
  ASSERT_TRUE(Errors()->isVisible());
  Errors()->Memo()->moveCursor(QTextCursor::End);
  Errors()->Memo()->insertPlainText(QStringLiteral("\nmy note"));
  FDialogs.SaveFileAnswer = FLayout.Path(QStringLiteral("saved.log"));
  Errors()->findChild<QPushButton*>(QStringLiteral("btnSaveLog"))->click();
  EXPECT_EQ(FDialogs.LastDir, FLayout.Dir() + QStringLiteral("/Sonarvo_Errors.log"));
  EXPECT_EQ(FDialogs.LastFilter, QStringLiteral("Log file (*.log)"));
  const QByteArray saved = ReadFile(FDialogs.SaveFileAnswer);
  EXPECT_TRUE(saved.startsWith("Error # 1\r\n----------\r\nDate & Time: ")) << saved.toStdString();
  EXPECT_TRUE(saved.endsWith(QByteArray(69, '-') + "\r\nmy note\r\n")) << saved.toStdString();

  // A file that cannot be written: a message, the text stays.
  FDialogs.SaveFileAnswer = FLayout.Path(QStringLiteral("no-such-dir/x.log"));
  Errors()->actSaveLogExecute();
  ASSERT_EQ(FDialogs.Warnings.size(), 1);
  EXPECT_TRUE(FDialogs.Warnings[0].contains(FDialogs.SaveFileAnswer));
  EXPECT_TRUE(Errors()->Memo()->toPlainText().contains(QStringLiteral("my note")));

  Errors()->findChild<QPushButton*>(QStringLiteral("btnClearLog"))->click();
  EXPECT_TRUE(Errors()->Memo()->toPlainText().isEmpty());
  EXPECT_TRUE(M->ErrorLog().Lines().isEmpty());
  QTest::keyClick(Errors(), Qt::Key_Escape);
  EXPECT_FALSE(Errors()->isVisible());
  M->Actions().actShowHideFormErrors->trigger();
  EXPECT_TRUE(Errors()->isVisible());
  Errors()->findChild<QPushButton*>(QStringLiteral("btnClose"))->click();
  EXPECT_FALSE(Errors()->isVisible());
}

}  // namespace
}  // namespace sonarvo::test
