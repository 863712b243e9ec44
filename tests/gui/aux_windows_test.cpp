// The About and tools information windows, and what every secondary window offers: names for
// screen readers, keyboard focus, Esc.
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>
#include <QTreeView>

#include "auxwindows/form_about.h"
#include "auxwindows/form_check_update.h"
#include "auxwindows/form_file_info.h"
#include "auxwindows/form_options.h"
#include "auxwindows/form_tools_info.h"
#include "config/form_list_file_edit.h"
#include "gui_fixture.h"

namespace sonarvo::test {
namespace {

// Every part of the About text is checked before and after a language change, and then the link
// hover, a link click and the closing shortcut.
TEST(About, FilledFromTheProgramAndTheToolsAndRefilledOnALanguageChange) {
  const TPortableLayout layout;
  TRecordingDialogs dialogs;
  const auto windows = StartProgram(layout, dialogs);
  TFormAbout* about = windows->Forms().FormAbout;
  windows->FormMain()->Actions().actAbout->trigger();
  ASSERT_TRUE(about->isVisible());
  const QString text = about->TextView()->toPlainText();
  for (const char* part : {"Sonarvo", "2019.12.07", "https://sonarvo.org", "DONATION", "FFmpeg", "MediaInfo", "TagLib"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part;
  // No placeholder of the form %UPPER_CASE% may be left in the filled text; %VERSION%, for one,
  // would match.
  EXPECT_FALSE(about->FilledText().contains(QRegularExpression(QStringLiteral("%[A-Z_]+%"))));
  // The versions of the tools in use.
  TAppParams ap;
  // Finds the same tools the program uses, so the FFmpeg version it reports can be looked for in
  // the window's text.
  LocateRealTools(ap);
  EXPECT_TRUE(text.contains(GetFFmpegVersion(ap.ffmpeg))) << text.toStdString();

  // Switching to German refills the window: the title and the English DONATION text change, but
  // the tool version must stay.
  windows->ChangeLanguage(QStringLiteral("German.ini"));
  EXPECT_NE(about->windowTitle(), QStringLiteral("About"));
  EXPECT_FALSE(about->TextView()->toPlainText().contains(QStringLiteral("DONATION")));
  EXPECT_TRUE(about->TextView()->toPlainText().contains(GetFFmpegVersion(ap.ffmpeg)));
  windows->ChangeLanguage(QStringLiteral("English.ini"));
  EXPECT_EQ(about->windowTitle(), QStringLiteral("About"));
  EXPECT_TRUE(about->TextView()->toPlainText().contains(QStringLiteral("DONATION")));

  // A link under the mouse turns red and underlined, and blue again when the mouse leaves it.
  QTextBrowser* view = about->TextView();
  // Searches the document anew on each call, so the format read is the one in force at that
  // moment, not a copy taken before the hover.
  const auto linkFormat = [view] {
    QTextCursor c = view->document()->find(QStringLiteral("sonarvo.org"));
    return c.charFormat();
  };
  QTextCursor at = view->document()->find(QStringLiteral("sonarvo.org"));
  ASSERT_FALSE(at.isNull());
  ASSERT_TRUE(linkFormat().isAnchor());
  // Two characters into the match puts the mouse on the link's glyphs rather than on its edge.
  at.setPosition(at.selectionStart() + 2);
  QTest::mouseMove(view->viewport(), view->cursorRect(at).center());
  EXPECT_EQ(about->HotLink(), linkFormat().anchorHref());
  EXPECT_EQ(linkFormat().foreground().color(), QColor(230, 0, 0));
  EXPECT_TRUE(linkFormat().fontUnderline());
  // The point is 2 pixels in from the viewport's bottom-left corner, away from the link, so the
  // hover must clear and the colour and underline return.
  QTest::mouseMove(view->viewport(), QPoint(2, view->viewport()->height() - 2));
  EXPECT_EQ(about->HotLink(), QString());
  EXPECT_EQ(linkFormat().foreground().color(), QColor(1, 92, 184));
  EXPECT_FALSE(linkFormat().fontUnderline());

  // A link opens in the browser.
  Q_EMIT about->TextView()->anchorClicked(QUrl(QStringLiteral("https://ffmpeg.org")));
  // The recording dialogs collect opened URLs instead of starting a browser; value(0) gives an
  // empty URL if nothing was opened.
  EXPECT_EQ(dialogs.Opened.value(0), QUrl(QStringLiteral("https://ffmpeg.org")));
  // The About key closes the window again.
  about->activateWindow();
  // The shortcut is only delivered to the active window, so the test waits for activation first.
  ASSERT_TRUE(QTest::qWaitForWindowActive(about));
  QTest::keySequence(about, windows->FormMain()->Actions().actAbout->shortcut());
  EXPECT_FALSE(about->isVisible());
}

TEST(ToolsInfo, TheReportWithCopyAndSave) {
  const TPortableLayout layout;
  TRecordingDialogs dialogs;
  const auto windows = StartProgram(layout, dialogs);
  TFormToolsInfo* tools = windows->Forms().FormToolsInfo;
  windows->FormMain()->Actions().actToolsInfo->trigger();
  ASSERT_TRUE(tools->isVisible());
  const QString report = tools->ReportText();
  // The report opens with the FFmpeg section and its indented fields, and its lines end in \n
  // alone.
  EXPECT_TRUE(report.startsWith(QStringLiteral("FFmpeg\n        File name: "))) << report.left(80).toStdString();
  EXPECT_TRUE(report.contains(QStringLiteral("\nMediaInfo\n")));
  EXPECT_TRUE(report.contains(QStringLiteral("File SHA-1: ")));
  EXPECT_FALSE(report.contains(QLatin1Char('\r')));
  // Ctrl+A selects the whole report.
  tools->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(tools));
  QTest::keyClick(tools, Qt::Key_A, Qt::ControlModifier);
  // QPlainTextEdit gives each line break in the selection as one paragraph separator, so the
  // selected length equals the report length when all is selected.
  EXPECT_EQ(tools->findChild<QPlainTextEdit*>()->textCursor().selectedText().size(), report.size());
  tools->actCopyExecute();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), report);
  // The save dialog's answer is set in advance; the file is compared trimmed, so a final line
  // break written by the save does not count.
  dialogs.SaveFileAnswer = layout.Path(QStringLiteral("tools.txt"));
  tools->actSaveExecute();
  EXPECT_EQ(QString::fromUtf8(ReadFile(dialogs.SaveFileAnswer)).trimmed(), report.trimmed());
  QTest::keyClick(tools, Qt::Key_Escape);
  EXPECT_FALSE(tools->isVisible());
}

// Asks the accessibility interface, so a button named only by its text still counts as named.
QString AccessibleName(QWidget* w) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
  return iface ? iface->text(QAccessible::Name) : QString();
}

TEST(SecondaryWindows, EveryControlHasANameAndTakesTheKeyboardFocus) {
  const TPortableLayout layout;
  TRecordingDialogs dialogs;
  const auto windows = StartProgram(layout, dialogs);
  const TSecondaryForms& f = windows->Forms();
  for (QWidget* form : QList<QWidget*>{f.FormOptions, f.FormFileInfo, f.FormAbout, f.FormToolsInfo,
                                       f.FormCheckUpdate, f.FormListFileEdit}) {
    SCOPED_TRACE(form->objectName().toStdString());
    EXPECT_FALSE(form->windowTitle().isEmpty());
    int checked = 0;
    for (QWidget* w : form->findChildren<QWidget*>()) {
      const bool bControl = qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
                            qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
                            qobject_cast<QAbstractItemView*>(w) || qobject_cast<QTextBrowser*>(w);
      // Skips the parts Qt builds inside widgets: scroll bars, qt_ internals, the table corner
      // button, tab bars and their buttons, and what sits inside a combo box.
      if (!bControl || w->inherits("QScrollBar") || w->objectName().startsWith(QLatin1String("qt_")) ||
          w->inherits("QTableCornerButton") || w->inherits("QTabBar") || qobject_cast<QComboBox*>(w->parentWidget()) ||
          w->parentWidget()->inherits("QTabBar") || w->parentWidget()->inherits("QComboBoxPrivateContainer"))
        continue;
      // Controls of another window, such as an open list's popup, a combo box's list view and
      // header views are not the form's own.
      if (w->window() != form || w->inherits("QComboBoxListView") || w->inherits("QHeaderView")) continue;
      ++checked;
      const std::string id = (w->metaObject()->className() + QStringLiteral(" ") + w->objectName()).toStdString();
      EXPECT_FALSE(AccessibleName(w).trimmed().isEmpty()) << id;
      // The control must be reachable with Tab, not only by a click.
      EXPECT_TRUE(w->focusPolicy() & Qt::TabFocus) << id;
    }
    // More than one control must pass the filters, so a filter that dropped every control would
    // fail here.
    EXPECT_GT(checked, 1);
  }
}

TEST(SecondaryWindows, EscClosesThem) {
  const TPortableLayout layout;
  TRecordingDialogs dialogs;
  const auto windows = StartProgram(layout, dialogs);
  const TSecondaryForms& f = windows->Forms();
  for (QWidget* form : QList<QWidget*>{f.FormOptions, f.FormAbout, f.FormToolsInfo, f.FormFileInfo}) {
    form->show();
    // Esc goes straight to the shown form, whether or not it is active.
    QTest::keyClick(form, Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible()) << form->objectName().toStdString();
  }
}

}  // namespace
}  // namespace sonarvo::test
