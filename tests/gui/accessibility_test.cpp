// Every control carries a name for screen readers and desktop automation, is reachable by
// keyboard, and every command is in a menu, on a button or on a key.
#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTableView>

#include "components/action_button.h"
#include "components/flip_panel.h"
#include "gui_fixture.h"

namespace sonarvo::test {
namespace {

// Starts the program with a portable layout and recording dialogs, then inspects the main window.
// One test walks all child widgets, filters them down to interactive controls and requires each to
// have a non-empty accessible name and tab focus. Another collects every action reachable from the
// menu bar, the grid popup menu and its submenus, and action buttons, and requires each remaining
// action to be reachable or to have a shortcut. The last test pins the exact order of every menu's
// entries. AccessibleName returns an empty string when Qt gives no accessible interface for a
// widget.
QString AccessibleName(QWidget* w) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
  return iface ? iface->text(QAccessible::Name) : QString();
}

TEST(Accessibility, EveryControlHasANameAndTakesTheKeyboardFocus) {
  const TPortableLayout layout;
  TRecordingDialogs dialogs;
  const auto windows = StartProgram(layout, dialogs);
  TFormMain* m = windows->FormMain();
  m->Actions().actPanelsExpand->trigger();
  m->Panel(4)->setVisible(true);
  int checked = 0;
  for (QWidget* w : m->findChildren<QWidget*>()) {
    // A QLineEdit counts on its own only when it is not the editor inside a combo box or spin box,
    // since those are checked through their parent control.
    const bool bControl = qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
                          qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QAbstractSlider*>(w) ||
                          qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTableView*>(w) ||
                          (qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w->parentWidget()) &&
                           !qobject_cast<QAbstractSpinBox*>(w->parentWidget()));
    if (!bControl || w->inherits("QScrollBar") || w->parentWidget()->inherits("QScrollBar")) continue;
    // Qt's own parts: the table's corner button, scroll-area corners.
    if (w->objectName().startsWith(QLatin1String("qt_")) || w->inherits("QTableCornerButton")) continue;
    ++checked;
    // The class and object name identify a failing control in the message.
    const std::string id = (w->metaObject()->className() + QStringLiteral(" ") + w->objectName()).toStdString();
    EXPECT_FALSE(AccessibleName(w).trimmed().isEmpty()) << id;
    EXPECT_TRUE(w->focusPolicy() & Qt::TabFocus) << id << " " << AccessibleName(w).toStdString();
  }
  // This lower bound catches a filter that matches too few controls, which would otherwise let the
  // test pass with almost nothing checked.
  EXPECT_GT(checked, 60);
}

TEST(Accessibility, EveryCommandIsInTheMenusOrOnAKeyOrButton) {
  const TPortableLayout layout;
  TRecordingDialogs dialogs;
  const auto windows = StartProgram(layout, dialogs);
  TFormMain* m = windows->FormMain();
  QSet<QAction*> reachable;
  QList<QMenu*> menus;
  // Breadth-first walk: the top-level menus and the grid popup seed the queue, and each submenu
  // found is appended, so nested menus at any depth are covered.
  for (QAction* top : m->menuBar()->actions())
    if (top->menu()) menus << top->menu();
  menus << m->GridPopupMenu();
  while (!menus.isEmpty()) {
    QMenu* menu = menus.takeFirst();
    for (QAction* a : menu->actions()) {
      reachable.insert(a);
      if (a->menu()) menus << a->menu();
    }
  }
  // Actions shown as TActionButton widgets count as reachable even when they appear in no menu.
  for (TActionButton* b : m->findChildren<TActionButton*>()) reachable.insert(b->Action());
  for (QAction* a : m->Actions().All()) {
    // A shortcut alone is enough to make an action reachable.
    const bool bReachable = reachable.contains(a) || !a->shortcut().isEmpty();
    // The tray's and the profile list's commands are reached from there.
    if (a == m->Actions().actShowHideMainWindow || a == m->Actions().actLoadSelectedProfile) continue;
    EXPECT_TRUE(bReachable) << a->objectName().toStdString();
  }
}

TEST(Accessibility, TheMenusFollowTheirLayout) {
  const TPortableLayout layout;
  TRecordingDialogs dialogs;
  const auto windows = StartProgram(layout, dialogs);
  TFormMain* m = windows->FormMain();
  QStringList got;
  for (QAction* top : m->menuBar()->actions()) {
    QStringList entries;
    // Separators are written as "|", so the expected strings fix both the order of entries and
    // where each group breaks.
    for (QAction* a : top->menu()->actions()) entries << (a->isSeparator() ? QStringLiteral("|") : a->objectName());
    got << top->menu()->title() + QStringLiteral(": ") + entries.join(QLatin1Char(' '));
  }
  // got.value returns an empty string for a missing menu, so a lost menu fails the comparison
  // instead of reading out of range.
  EXPECT_EQ(got.value(0), QStringLiteral("&File: actConvert | actAddFiles actAddFolder | actSaveBAT | actShowOptions "
                                         "actStayOnTop | actMinimizeToTray actExit"));
  EXPECT_EQ(got.value(1), QStringLiteral("File &list: actRemoveChecked actClearFileList | actCheckAll actUncheckAll "
                                         "actInvertSelection actCheckSelected actUncheckSelected | actLoadFileList "
                                         "actSaveFileList | actShowHideFileInfo actExploreDirectory | mnuColumns"));
  EXPECT_EQ(got.value(2), QStringLiteral("&Encoder: actShowProgressWindow | actLoadProfile actSaveProfile | "
                                         "actSetDefaultEncoderSettings | actPlay | actShowCmdLine "
                                         "actShowHideFormErrors actToolsInfo"));
  EXPECT_EQ(got.value(3), QStringLiteral("&Help: actHelp | actGoToHomePage actGoToDonation actGoToFacebook "
                                         "actGoToTwitter | actCheckUpdate | actAbout"));
  // The column actions are checked by count because the Columns submenu appears only as mnuColumns
  // in the strings above.
  EXPECT_EQ(m->Actions().ColumnActions.size(), 29);
}

}  // namespace
}  // namespace sonarvo::test
