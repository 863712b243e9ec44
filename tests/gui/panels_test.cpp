// The settings column: folding it away, the panel keys, expand and collapse.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTest>

#include "components/flip_panel.h"
#include "filelist/file_list_view.h"
#include "gui_fixture.h"

namespace sonarvo::test {
namespace {

class Panels : public ::testing::Test {
 protected:
  void SetUp() override {
    FWindows = StartProgram(FLayout, FDialogs);
    M = FWindows->FormMain();
    M->show();
    M->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(M));
  }
  TPortableLayout FLayout;
  TRecordingDialogs FDialogs;
  std::unique_ptr<TAppWindows> FWindows;
  TFormMain* M = nullptr;
};

TEST_F(Panels, CtrlShiftPFoldsTheColumnAndCtrlShift3ShowsItWithOnlyTheAudioPanel) {
  QWidget* column = M->findChild<QWidget*>(QStringLiteral("pnNav"));
  ASSERT_NE(column, nullptr);
  const int shownWidth = column->width();
  EXPECT_GE(shownWidth, 382);
  QTest::keyClick(M->Grid(), Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(M->IsSettingsPanelHidden());
  QApplication::processEvents();
  EXPECT_EQ(column->width(), 26);
  EXPECT_FALSE(M->findChild<QScrollArea*>(QStringLiteral("sboxNav"))->isVisible());

  QTest::keyClick(M->Grid(), Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_FALSE(M->IsSettingsPanelHidden());
  QApplication::processEvents();
  EXPECT_GE(column->width(), 382);
  EXPECT_FALSE(M->Panel(0)->IsExpanded());
  EXPECT_FALSE(M->Panel(1)->IsExpanded());
  EXPECT_TRUE(M->Panel(2)->IsExpanded());
  EXPECT_FALSE(M->Panel(3)->IsExpanded());
}

TEST_F(Panels, ExpandAndCollapseLeaveTheMetadataPanelAlone) {
  M->Panel(4)->SetExpanded(true);
  M->Actions().actPanelsCollapse->trigger();
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(M->Panel(i)->IsExpanded()) << i;
  EXPECT_TRUE(M->Panel(4)->IsExpanded());
  M->Panel(4)->SetExpanded(false);
  M->Actions().actPanelsExpand->trigger();
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(M->Panel(i)->IsExpanded()) << i;
  EXPECT_FALSE(M->Panel(4)->IsExpanded());
}

TEST_F(Panels, TheRightCaptionsFollowTheChoices) {
  EXPECT_EQ(M->Panel(2)->RightCaption(), QStringLiteral("MP3 - MPEG-1 Layer 3"));
  M->AudioWidgets().cbOutputFormat->setCurrentIndex(1);
  EXPECT_EQ(M->Panel(2)->RightCaption(), QStringLiteral("WAV - Uncompressed audio"));
  EXPECT_EQ(M->Panel(0)->RightCaption(), QStringLiteral("The same as input file"));
  M->OutputWidgets().cbOutDirMode->setCurrentIndex(4);
  M->OutputWidgets().cbOutDir->setEditText(QStringLiteral("  /data/out  "));
  EXPECT_EQ(M->Panel(0)->RightCaption(), QStringLiteral("/data/out"));
  M->MetadataWidgets().cbTagSettings->setCurrentIndex(2);
  EXPECT_EQ(M->Panel(4)->Caption(), QStringLiteral("Metadata - No metadata"));
  M->AudioWidgets().tbAudioVolume->setValue(250);
  EXPECT_EQ(M->AudioWidgets().lblAudioVolumeValue->text(), QStringLiteral("2.50x"));
}

// The metadata fields must fit the list side of the window, in English and in the longer German
// captions: at the default size the comment goes under the fields, in a wide window beside them.
TEST_F(Panels, TheMetadataPanelFitsItsWidthWithNothingCutOrOverlapping) {
  M->Panel(4)->SetExpanded(true);
  QWidget* body = M->Panel(4)->Body();
  const TMetadataPanelWidgets& t = M->MetadataWidgets();
  struct TCase {
    int Width;
    const char* Language;
    bool CommentBeside;
  };
  for (const TCase& c : {TCase{1024, "English.ini", false}, TCase{1024, "German.ini", false},
                         TCase{1900, "English.ini", true}, TCase{1900, "German.ini", true}}) {
    FWindows->ChangeLanguage(QString::fromLatin1(c.Language));
    M->resize(c.Width, 722);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    const QString where = QStringLiteral("%1 at %2").arg(QLatin1String(c.Language)).arg(c.Width);
    QList<QRect> placed;
    for (QWidget* w : body->findChildren<QWidget*>()) {
      const bool control = qobject_cast<QLabel*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
                           qobject_cast<QAbstractButton*>(w) || qobject_cast<QPlainTextEdit*>(w);
      if (!control || !w->isVisible() || qobject_cast<QLineEdit*>(w->parentWidget())) continue;
      if (qobject_cast<QComboBox*>(w->parentWidget()) || qobject_cast<QPlainTextEdit*>(w->parentWidget())) continue;
      const QRect r(w->mapTo(body, QPoint(0, 0)), w->size());
      EXPECT_TRUE(body->rect().contains(r)) << qPrintable(where) << " " << qPrintable(w->accessibleName());
      EXPECT_GE(w->width(), w->minimumSizeHint().width()) << qPrintable(where) << " " << qPrintable(w->accessibleName());
      for (const QRect& other : placed)
        EXPECT_FALSE(r.intersects(other)) << qPrintable(where) << " " << qPrintable(w->accessibleName());
      placed << r;
    }
    const QRect genre(t.cbTagGenres->mapTo(body, QPoint(0, 0)), t.cbTagGenres->size());
    const QRect comment(t.meTagComment->mapTo(body, QPoint(0, 0)), t.meTagComment->size());
    EXPECT_EQ(comment.left() > genre.right(), c.CommentBeside) << qPrintable(where);
    EXPECT_EQ(comment.top() > genre.bottom(), !c.CommentBeside) << qPrintable(where);
  }
}

}  // namespace
}  // namespace sonarvo::test
