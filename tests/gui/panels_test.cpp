// The settings column: folding it away, the panel keys, expand and collapse.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSplitter>
#include <QTest>

#include "components/flip_panel.h"
#include "filelist/file_list_view.h"
#include "gui_fixture.h"

namespace sonarvo::test {
namespace {

// Each test starts a fresh program with the main window shown and active, because the tests send
// keyboard shortcuts.
class Panels : public ::testing::Test {
 protected:
  void SetUp() override {
    FWindows = StartProgram(FLayout, FDialogs);
    M = FWindows->FormMain();
    M->show();
    M->activateWindow();
    // A QTest key click may not trigger window shortcuts unless the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(M));
  }
  TPortableLayout FLayout;
  TRecordingDialogs FDialogs;
  std::unique_ptr<TAppWindows> FWindows;
  TFormMain* M = nullptr;
};

TEST_F(Panels, CtrlShiftPFoldsTheColumnAndCtrlShift3ShowsItWithOnlyTheAudioPanel) {
  // pnNav is the settings column, which is at least 382 pixels wide while shown.
  QWidget* column = M->findChild<QWidget*>(QStringLiteral("pnNav"));
  ASSERT_NE(column, nullptr);
  const int shownWidth = column->width();
  EXPECT_GE(shownWidth, 382);
  // The key goes to the grid, so the shortcut must work while the file list has focus.
  QTest::keyClick(M->Grid(), Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(M->IsSettingsPanelHidden());
  // The width only settles after pending layout events have run.
  QApplication::processEvents();
  // Folded away, only a 26-pixel strip remains, and the scroll area inside it is hidden.
  EXPECT_EQ(column->width(), 26);
  EXPECT_FALSE(M->findChild<QScrollArea*>(QStringLiteral("sboxNav"))->isVisible());

  // Ctrl+Shift+3 shows the column again and expands only the third panel, index 2.
  QTest::keyClick(M->Grid(), Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_FALSE(M->IsSettingsPanelHidden());
  QApplication::processEvents();
  EXPECT_GE(column->width(), 382);
  EXPECT_FALSE(M->Panel(0)->IsExpanded());
  EXPECT_FALSE(M->Panel(1)->IsExpanded());
  EXPECT_TRUE(M->Panel(2)->IsExpanded());
  EXPECT_FALSE(M->Panel(3)->IsExpanded());
}

// The list side and the strip share the whole width while the column is folded away; showing
// the column again gives back the widths it had, and a start folded away looks the same.
TEST(SettingsColumn, FoldedAwayTheListTakesTheFreedWidthAndShowingItRestoresTheLayout) {
  // Three passes of processEvents let the splitter and layout requests settle; the lambda returns
  // the splitter, list side and column, looked up by object name.
  const auto layoutOf = [](TFormMain* m) {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    auto* split = m->findChild<QSplitter*>(QStringLiteral("spMain"));
    return std::make_tuple(split, m->findChild<QWidget*>(QStringLiteral("pnMain")),
                           m->findChild<QWidget*>(QStringLiteral("pnNav")));
  };
  const auto expectFolded = [](QSplitter* split, QWidget* list, QWidget* column, const char* where) {
    EXPECT_EQ(column->width(), 26) << where;
    // The strip must sit flush against the splitter's right edge.
    EXPECT_EQ(column->geometry().right(), split->width() - 1) << where;
    // Nothing between the list and the strip: no grey gap, no handle to drag a gap open.
    EXPECT_EQ(list->width(), split->width() - 26) << where;
    // With a zero handle width and a disabled, mouse-transparent handle, nothing is left to grab.
    EXPECT_EQ(split->handleWidth(), 0) << where;
    EXPECT_TRUE(split->handle(1)->testAttribute(Qt::WA_TransparentForMouseEvents)) << where;
    EXPECT_FALSE(split->handle(1)->isEnabled()) << where;
  };

  TPortableLayout layout;
  TRecordingDialogs dialogs;
  auto windows = StartProgram(layout, dialogs);
  TFormMain* m = windows->FormMain();
  m->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(m));
  auto [split, list, column] = layoutOf(m);
  // The list side gets 500 pixels and the column gets the rest, less the handle.
  split->setSizes({500, m->width() - 500 - split->handleWidth()});  // a column the user widened
  layoutOf(m);
  // These widths are kept to compare with the layout after unfolding.
  const int columnWidth = column->width(), listWidth = list->width();
  ASSERT_GT(columnWidth, 450);

  m->Actions().actShowHideSettingsPanel->trigger();
  layoutOf(m);
  expectFolded(split, list, column, "folded");
  // The grid fills nearly the whole width, with 10 pixels of slack for frames.
  EXPECT_GT(m->Grid()->width(), m->width() - 26 - 10);
  // Widening and then narrowing the window while folded must neither open a gap nor move the
  // strip.
  m->resize(m->width() + 200, m->height());
  layoutOf(m);
  expectFolded(split, list, column, "folded, window widened");
  m->resize(m->width() - 200, m->height());
  layoutOf(m);
  expectFolded(split, list, column, "folded, window narrowed again");

  m->Actions().actShowHideSettingsPanel->trigger();
  layoutOf(m);
  // Unfolding restores the exact pixel widths from before, not a default layout.
  EXPECT_EQ(column->width(), columnWidth);
  EXPECT_EQ(list->width(), listWidth);
  EXPECT_TRUE(split->handle(1)->isVisible());
  EXPECT_TRUE(split->handle(1)->isEnabled());
  EXPECT_FALSE(split->handle(1)->testAttribute(Qt::WA_TransparentForMouseEvents));
  // The handle comes back at the splitter's normal, nonzero width.
  EXPECT_EQ(split->handle(1)->width(), split->handleWidth());
  EXPECT_GT(split->handleWidth(), 0);

  // Saved folded away: the next start is folded from the first paint.
  m->close();
  // The windows are destroyed before the settings are rewritten, so the next start reads only the
  // new file.
  windows.reset();
  ASSERT_TRUE(layout.WriteSettings("[MAIN]\nWidth=1100\nHeight=700\nRightPanelCollapsed=1\n"));
  windows = StartProgram(layout, dialogs);
  m = windows->FormMain();
  m->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(m));
  std::tie(split, list, column) = layoutOf(m);
  ASSERT_TRUE(m->IsSettingsPanelHidden());
  expectFolded(split, list, column, "started folded");
  m->Actions().actShowHideSettingsPanel->trigger();
  layoutOf(m);
  EXPECT_GE(column->width(), 382);
  EXPECT_GE(list->width(), 80);
  // A folded start has no remembered widths to compare, so the test only checks that list, handle
  // and column fill the splitter exactly.
  EXPECT_EQ(list->width() + split->handleWidth() + column->width(), split->width());
}

TEST_F(Panels, ExpandAndCollapseLeaveTheMetadataPanelAlone) {
  // Panel 4 is set to the opposite of what each action does, to show that the action leaves it as
  // it was.
  M->Panel(4)->SetExpanded(true);
  M->Actions().actPanelsCollapse->trigger();
  // Collapse acts on panels 0 to 3 only.
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(M->Panel(i)->IsExpanded()) << i;
  EXPECT_TRUE(M->Panel(4)->IsExpanded());
  M->Panel(4)->SetExpanded(false);
  M->Actions().actPanelsExpand->trigger();
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(M->Panel(i)->IsExpanded()) << i;
  EXPECT_FALSE(M->Panel(4)->IsExpanded());
}

TEST_F(Panels, TheRightCaptionsFollowTheChoices) {
  EXPECT_EQ(M->Panel(2)->RightCaption(), QStringLiteral("MP3 - MPEG-1 Layer 3"));
  // Index 1 of the output format list is WAV, and the audio panel's right caption follows it.
  M->AudioWidgets().cbOutputFormat->setCurrentIndex(1);
  EXPECT_EQ(M->Panel(2)->RightCaption(), QStringLiteral("WAV - Uncompressed audio"));
  EXPECT_EQ(M->Panel(0)->RightCaption(), QStringLiteral("The same as input file"));
  // With mode index 4 the caption shows the typed directory, with the surrounding spaces trimmed.
  M->OutputWidgets().cbOutDirMode->setCurrentIndex(4);
  M->OutputWidgets().cbOutDir->setEditText(QStringLiteral("  /data/out  "));
  EXPECT_EQ(M->Panel(0)->RightCaption(), QStringLiteral("/data/out"));
  M->MetadataWidgets().cbTagSettings->setCurrentIndex(2);
  // For the metadata panel the choice goes into the main caption, not the right one.
  EXPECT_EQ(M->Panel(4)->Caption(), QStringLiteral("Metadata - No metadata"));
  M->AudioWidgets().tbAudioVolume->setValue(250);
  // A slider value of 250 reads as 2.50x: the value over 100, with two decimals.
  EXPECT_EQ(M->AudioWidgets().lblAudioVolumeValue->text(), QStringLiteral("2.50x"));
}

// The metadata fields must fit the list side of the window, in English and in the longer German
// captions: at the default size the comment goes under the fields, in a wide window beside them.
TEST_F(Panels, TheMetadataPanelFitsItsWidthWithNothingCutOrOverlapping) {
  // The panel is expanded so that its children are visible and laid out.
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
    // Both the language change and the resize queue layout work, which needs several passes to
    // settle.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    const QString where = QStringLiteral("%1 at %2").arg(QLatin1String(c.Language)).arg(c.Width);
    QList<QRect> placed;
    for (QWidget* w : body->findChildren<QWidget*>()) {
      // Only the kinds of widget a user reads or operates are counted.
      const bool control = qobject_cast<QLabel*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
                           qobject_cast<QAbstractButton*>(w) || qobject_cast<QPlainTextEdit*>(w);
      // Widgets inside a line edit, a combo box or a text edit lie within their owner and would
      // always count as overlapping it, so they are skipped.
      if (!control || !w->isVisible() || qobject_cast<QLineEdit*>(w->parentWidget())) continue;
      if (qobject_cast<QComboBox*>(w->parentWidget()) || qobject_cast<QPlainTextEdit*>(w->parentWidget())) continue;
      // Each rectangle is mapped into body coordinates, so all widgets are compared in one space.
      const QRect r(w->mapTo(body, QPoint(0, 0)), w->size());
      EXPECT_TRUE(body->rect().contains(r)) << qPrintable(where) << " " << qPrintable(w->accessibleName());
      // A widget narrower than its minimum size hint would have its text cut.
      EXPECT_GE(w->width(), w->minimumSizeHint().width()) << qPrintable(where) << " " << qPrintable(w->accessibleName());
      // Each widget is checked against every one placed before it, so each pair is compared once.
      for (const QRect& other : placed)
        EXPECT_FALSE(r.intersects(other)) << qPrintable(where) << " " << qPrintable(w->accessibleName());
      placed << r;
    }
    const QRect genre(t.cbTagGenres->mapTo(body, QPoint(0, 0)), t.cbTagGenres->size());
    const QRect comment(t.meTagComment->mapTo(body, QPoint(0, 0)), t.meTagComment->size());
    // Beside means the comment starts right of the genre box, and under means it starts below it;
    // each case expects exactly one of the two.
    EXPECT_EQ(comment.left() > genre.right(), c.CommentBeside) << qPrintable(where);
    EXPECT_EQ(comment.top() > genre.bottom(), !c.CommentBeside) << qPrintable(where);
  }
}

}  // namespace
}  // namespace sonarvo::test
