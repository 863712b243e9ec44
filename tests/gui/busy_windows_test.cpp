// The windows while the program is busy with a child: the "abort and close?" question during a
// run leaves the progress going, and the file information window fills while a preview plays.
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "auxwindows/form_file_info.h"
#include "conversion/console_runner.h"
#include "conversion/form_progress.h"
#include "filelist/file_list_columns.h"
#include "filelist/file_list_view.h"
#include "gui_fixture.h"

namespace sonarvo::test {
namespace {

// The recorded dialogs, but the close question is the real, window-modal box.
class TRealQuestionDialogs : public TRecordingDialogs {
 public:
  int Asked = 0;
  void AskConfirm(QWidget* parent, const QString& title, const QString& text,
                  std::function<void(bool)> answer) override {
    ++Asked;
    LastConfirmText = text;
    SystemDialogs().AskConfirm(parent, title, text, std::move(answer));
  }
};

QMessageBox* OpenQuestion(QWidget* owner) {
  for (QMessageBox* box : owner->findChildren<QMessageBox*>(QStringLiteral("AskConfirmBox")))
    if (box->isVisible()) return box;
  return nullptr;
}

class BusyWindows : public ::testing::Test {
 protected:
  void Start() {
    qputenv("SDL_VIDEODRIVER", "dummy");
    qputenv("SDL_AUDIODRIVER", "dummy");
    FWindows = StartProgram(FLayout, FDialogs);
    M = FWindows->FormMain();
    AppParams.ParallelJobs = 1;
    M->show();
    M->OutputWidgets().cbOutDirMode->setCurrentIndex(4);
    M->OutputWidgets().cbOutDir->setEditText(FLayout.Path(QStringLiteral("out")));
  }
  void Add(const QString& file) { ASSERT_TRUE(M->FileAdder().AddToList(file, true)) << file.toStdString(); }
  TFormProgress* Progress() const { return FWindows->Forms().FormProgress; }
  // Runs steps one after another from the event loop (inside the run's or the preview's event
  // processing), each once its condition holds; after 20 s of waiting the test fails and whatever
  // runs is stopped.
  void Steps(QList<std::pair<std::function<bool()>, std::function<void()>>> steps) {
    auto* t = new QTimer(M);
    auto waited = std::make_shared<QElapsedTimer>();
    waited->start();
    QObject::connect(t, &QTimer::timeout, t, [this, t, steps, waited, i = 0]() mutable {
      if (i >= steps.size()) {
        t->deleteLater();
        return;
      }
      if (!steps[i].first()) {
        if (waited->elapsed() > 20000) {
          ADD_FAILURE() << "step " << i << " never ready";
          if (QMessageBox* box = OpenQuestion(M)) box->button(QMessageBox::No)->click();
          if (M->IsConverting()) M->Run().Abort();
          M->Preview().ClosePreview();
          t->deleteLater();
        }
        return;
      }
      steps[i].second();
      waited->start();
      ++i;
    });
    t->start(20);
  }

  TPortableLayout FLayout;
  TRealQuestionDialogs FDialogs;
  std::unique_ptr<TAppWindows> FWindows;
  TFormMain* M = nullptr;
};

// While "abort and close?" is open the run goes on and its progress keeps moving; a second
// close asks nothing more. No: the run goes on. Yes: it is aborted and the window closes after it.
TEST_F(BusyWindows, TheProgressGoesOnWhileAbortAndCloseIsAsked) {
  Start();
  Add(MediaFile(QStringLiteral("long.wma")));
  int atQuestion = -1, whileOpen = -1;
  bool bRunningAfterNo = false;
  Steps({
      {[&] { return Progress()->Progress() >= 1; },
       [&] {
         M->close();
         M->close();  // the question is open already
         atQuestion = Progress()->Progress();
       }},
      {[&] { return OpenQuestion(M) && Progress()->Progress() >= atQuestion + 3; },
       [&] {
         whileOpen = Progress()->Progress();
         OpenQuestion(M)->button(QMessageBox::No)->click();
       }},
      {[&] { return !OpenQuestion(M); },
       [&] {
         bRunningAfterNo = M->IsConverting() && M->isVisible();
         M->close();
       }},
      {[&] { return OpenQuestion(M) != nullptr; }, [&] { OpenQuestion(M)->button(QMessageBox::Yes)->click(); }},
  });
  M->actConvertExecute();
  EXPECT_EQ(FDialogs.Asked, 2);
  EXPECT_GE(atQuestion, 1);
  EXPECT_GE(whileOpen, atQuestion + 3);
  EXPECT_TRUE(bRunningAfterNo);
  EXPECT_EQ(M->FileList().Value(0, colStatus).toString(), QStringLiteral("Aborted"));
  EXPECT_TRUE(M->IsClosed());
  EXPECT_EQ(FDialogs.LastConfirmText, QStringLiteral("A conversion is running.\nAbort it and close Sonarvo?"));
}

// The question still open when the run ends: Yes then closes the window at once.
TEST_F(BusyWindows, AYesAfterTheRunHasEndedClosesTheWindow) {
  Start();
  Add(MediaFile(QStringLiteral("mono.wma")));
  Steps({{[&] { return M->IsConverting(); }, [&] { M->close(); }}});
  M->actConvertExecute();
  EXPECT_FALSE(M->IsConverting());
  ASSERT_NE(OpenQuestion(M), nullptr);
  EXPECT_FALSE(M->IsClosed());
  OpenQuestion(M)->button(QMessageBox::Yes)->click();
  EXPECT_TRUE(QTest::qWaitFor([&] { return M->IsClosed(); }, 5000));
}

// While FFplay plays the window analyses with children of its own: it shows the selected file
// and follows the selection, and the preview's child is left as it was.
TEST_F(BusyWindows, TheFileInformationWindowFillsWhileAPreviewPlays) {
  Start();
  Add(MediaFile(QStringLiteral("long.wma")));
  Add(MediaFile(QStringLiteral("tagged.wma")));
  SelectRows(M->Grid(), {0});
  TFormFileInfo* info = FWindows->Forms().FormFileInfo;
  QString size, codec, followed;
  int treeRows = 0;
  uint32_t playingBefore = 0, playingAfter = 0;
  Steps({
      {[&] { return M->Preview().IsPlaying() && RunningProcess.ProcessHandle != 0; },
       [&] {
         playingBefore = RunningProcess.ProcessId;
         M->Actions().actShowHideFileInfo->trigger();
         size = info->GeneralValue(0);
         codec = info->AudioValue(0);
         treeRows = info->DetailTree()->topLevelItemCount();
         SelectRows(M->Grid(), {1});
         followed = info->FullFileName();
         playingAfter = RunningProcess.ProcessId;
         M->Preview().ClosePreview();
       }},
  });
  M->Actions().actPlay->trigger();  // returns once the preview has ended
  EXPECT_TRUE(info->isVisible());
  EXPECT_FALSE(size.isEmpty());
  EXPECT_TRUE(codec.startsWith(QStringLiteral("WMA")) || codec.contains(QStringLiteral("wma"), Qt::CaseInsensitive))
      << codec.toStdString();
  EXPECT_GE(treeRows, 2);  // FORMAT and STREAMS
  EXPECT_EQ(followed, MediaFile(QStringLiteral("tagged.wma")));
  EXPECT_NE(playingBefore, 0u);
  EXPECT_EQ(playingAfter, playingBefore);
  EXPECT_FALSE(M->Preview().IsPlaying());
  info->hide();
}

}  // namespace
}  // namespace sonarvo::test
