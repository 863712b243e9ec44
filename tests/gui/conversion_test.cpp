// Convert from the window on the core's run with real FFmpeg, and a close request while it runs.
#include <QTimer>

#include "filelist/file_list_columns.h"
#include "filelist/file_list_view.h"
#include "gui_fixture.h"

namespace sonarvo::test {
namespace {

// Each test gets a fresh layout. Output goes to FOut both through the -OUTDIR argument and through
// mode index 4 with FOut typed into the directory box. One media file is added to the list before
// the test body runs.
class Conversion : public ::testing::Test {
 protected:
  void SetUp() override {
    FOut = FLayout.Path(QStringLiteral("out"));
    FWindows = StartProgram(FLayout, FDialogs, {QStringLiteral("-OUTDIR=") + FOut});
    M = FWindows->FormMain();
    M->show();
    M->OutputWidgets().cbOutDirMode->setCurrentIndex(4);
    M->OutputWidgets().cbOutDir->setEditText(FOut);
    // An ASSERT in SetUp stops the test before its body when the media file cannot be added.
    ASSERT_TRUE(M->FileAdder().AddToList(MediaFile(QStringLiteral("tagged.wma")), true));
  }
  TPortableLayout FLayout;
  TRecordingDialogs FDialogs;
  std::unique_ptr<TAppWindows> FWindows;
  TFormMain* M = nullptr;
  QString FOut;
};

TEST_F(Conversion, ConvertRunsAndGivesTheWindowBack) {
  bool bDisabledDuringRun = false;
  // A zero-delay timer fires only once events are processed, and that happens inside trigger()
  // while the conversion runs. The lambda therefore sees the window in the middle of the run, and
  // the checks after trigger() see it after the run.
  QTimer::singleShot(0, M, [&] { bDisabledDuringRun = M->IsConverting() && !M->Actions().actConvert->isEnabled(); });
  M->Actions().actConvert->trigger();
  EXPECT_TRUE(bDisabledDuringRun);
  EXPECT_FALSE(M->IsConverting());
  EXPECT_TRUE(QFileInfo(FOut + QStringLiteral("/tagged.mp3")).size() > 0);
  EXPECT_TRUE(M->Actions().actConvert->isEnabled());
  EXPECT_EQ(M->windowTitle(), QStringLiteral("Sonarvo 1.4  [64-bit]"));
  EXPECT_TRUE(FDialogs.Warnings.isEmpty()) << FDialogs.Warnings.join(QLatin1Char('\n')).toStdString();
}

TEST_F(Conversion, TwoJobsAtOnceConvertEveryRow) {
  AppParams.ParallelJobs = 2;
  ASSERT_TRUE(M->FileAdder().AddToList(MediaFile(QStringLiteral("mono.wma")), true));
  M->Actions().actConvert->trigger();
  EXPECT_EQ(M->Run().ParallelJobs, 2);
  EXPECT_FALSE(M->IsConverting());
  EXPECT_GT(QFileInfo(FOut + QStringLiteral("/tagged.mp3")).size(), 0);
  EXPECT_GT(QFileInfo(FOut + QStringLiteral("/mono.mp3")).size(), 0);
  for (int row : {0, 1}) EXPECT_EQ(M->FileList().Value(row, colStatus).toString(), QString()) << row;  // converted
  EXPECT_TRUE(FDialogs.Warnings.isEmpty()) << FDialogs.Warnings.join(QLatin1Char('\n')).toStdString();
}

TEST_F(Conversion, ACloseDuringTheRunAsksAndWithNoTheRunGoesOn) {
  // The recorded confirm dialog answers No, so the close request made during the run is refused.
  FDialogs.ConfirmAnswer = false;
  QTimer::singleShot(0, M, [&] { M->close(); });
  M->Actions().actConvert->trigger();
  EXPECT_EQ(FDialogs.Confirms, 1);
  EXPECT_FALSE(M->IsClosed());
  EXPECT_TRUE(M->isVisible());
  EXPECT_NE(M->FileList().Value(0, colStatus).toString(), QStringLiteral("Aborted"));
  EXPECT_TRUE(QFileInfo(FOut + QStringLiteral("/tagged.mp3")).size() > 0);
  // The settings file is written only on a real close, so a refused close leaves it absent.
  EXPECT_FALSE(QFile::exists(FLayout.IniName()));
}

TEST_F(Conversion, ACloseDuringTheRunWithYesAbortsItAndClosesAfterwards) {
  FDialogs.ConfirmAnswer = true;
  bool bSavedDuringRun = false;
  QTimer::singleShot(0, M, [&] {
    M->close();
    // This is read as soon as close() returns, which is still inside the run. It must be false
    // because saving waits until the aborted run has ended.
    bSavedDuringRun = QFile::exists(FLayout.IniName());
  });
  M->Actions().actConvert->trigger();
  EXPECT_EQ(FDialogs.Confirms, 1);
  EXPECT_FALSE(bSavedDuringRun);
  EXPECT_EQ(M->FileList().Value(0, colStatus).toString(), QStringLiteral("Aborted"));
  EXPECT_TRUE(M->IsClosed());
  EXPECT_TRUE(QFile::exists(FLayout.IniName()));  // saved once the run had ended
}

}  // namespace
}  // namespace sonarvo::test
