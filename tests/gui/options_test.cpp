// The options window: every change reaches the grid and AppParams at once, survives a restart,
// and the window shows the current state each time it opens.
#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QHeaderView>
#include <QSpinBox>
#include <QTest>

#include "auxwindows/form_about.h"
#include "auxwindows/form_options.h"
#include "components/header_panel.h"
#include "filelist/file_list_view.h"
#include "filelist/grid_footer.h"
#include "gui_fixture.h"
#include "platform/desktop_entry.h"
#include "ui/qt_colors.h"
#include "ui/style_color_sets.h"
#include "ui/style_manager.h"

namespace sonarvo::test {
namespace {

// Sets an environment variable for the scope of a test.
class TEnvScope {
 public:
  // The constructor records whether the variable existed and what it held before overwriting it,
  // so the destructor can restore it.
  TEnvScope(const char* name, const QByteArray& value) : FName(name), FHad(qEnvironmentVariableIsSet(name)),
                                                         FOld(qgetenv(name)) {
    qputenv(name, value);
  }
  // A variable that was unset before is removed again, rather than left set to an empty value.
  ~TEnvScope() {
    if (FHad)
      qputenv(FName, FOld);
    else
      qunsetenv(FName);
  }

 private:
  const char* FName;
  bool FHad;
  QByteArray FOld;
};

TEST(Options, ChangesActAtOnceAndSurviveARestart) {
  const TPortableLayout layout;
  // Row height 40 and font size 13 are written to the file, so the window's first values can only
  // have come from it.
  ASSERT_TRUE(layout.WriteSettings("[MAIN]\nLanguageIni=English.ini\nRowHeight=40\nListFontSize=13\n"));
  TRecordingDialogs dialogs;
  {
    const auto windows = StartProgram(layout, dialogs);
    TFormMain* m = windows->FormMain();
    TFormOptions* o = windows->Forms().FormOptions;
    m->Actions().actShowOptions->trigger();
    ASSERT_TRUE(o->isVisible());
    EXPECT_EQ(o->RowHeightBox()->value(), 40);  // as the settings file left the grid
    // The ranges are checked too: row height 12 to 50, font size 6 to 20.
    EXPECT_EQ(o->RowHeightBox()->minimum(), 12);
    EXPECT_EQ(o->RowHeightBox()->maximum(), 50);
    EXPECT_EQ(o->FontSizeBox()->minimum(), 6);
    EXPECT_EQ(o->FontSizeBox()->maximum(), 20);
    EXPECT_EQ(o->FontSizeBox()->value(), 13);
    // The header height at font size 13, kept to compare with the height after the change.
    const int header13 = m->Grid()->horizontalHeader()->height();

    // setValue emits valueChanged, so the grid must follow at once, without the window being
    // confirmed or closed.
    o->FontSizeBox()->setValue(14);
    EXPECT_EQ(m->Grid()->ViewOptions().FontSize, 14);
    EXPECT_EQ(m->Grid()->font().pointSize(), 14);
    // The larger font must make the header grow, to at least 34 pixels.
    EXPECT_GE(m->Grid()->horizontalHeader()->height(), 34);
    EXPECT_GT(m->Grid()->horizontalHeader()->height(), header13);
    o->RowHeightBox()->setValue(30);
    EXPECT_EQ(m->Grid()->verticalHeader()->defaultSectionSize(), 30);
    // The grid is compared with the family the combo box reports, which need not be the name that
    // was requested.
    o->FontList()->setCurrentFont(QFont(QStringLiteral("DejaVu Serif")));
    EXPECT_EQ(m->Grid()->ViewOptions().FontName, o->FontList()->currentFont().family());
    o->GridLinesBox()->setChecked(false);
    EXPECT_FALSE(m->Grid()->showGrid());
    o->RowIndicatorBox()->setChecked(true);
    // The row header can only be visible if the main window is; if the main window is not shown,
    // the stored option alone decides.
    EXPECT_TRUE(m->Grid()->verticalHeader()->isVisible() || !m->isVisible());
    EXPECT_TRUE(m->Grid()->ViewOptions().bRowIndicator);
    // The footer row comes and goes at once, both ways.
    for (const bool bFooter : {false, true}) {
      o->FooterBox()->setChecked(bFooter);
      EXPECT_EQ(m->Grid()->ViewOptions().bGridFooter, bFooter);
      EXPECT_EQ(m->Grid()->Footer()->isHidden(), !bFooter);
    }
    o->RowMovingBox()->setChecked(true);
    EXPECT_TRUE(m->Grid()->dragEnabled());
    o->ColumnMovingBox()->setChecked(true);
    EXPECT_TRUE(m->Grid()->horizontalHeader()->sectionsMovable());
    // Turned on and then off again, so the value saved for column moving is the off value.
    o->ColumnMovingBox()->setChecked(false);
    EXPECT_FALSE(m->Grid()->horizontalHeader()->sectionsMovable());
    o->IconClickBox()->setChecked(true);
    EXPECT_TRUE(AppParams.OpenFileAfterIconClick);
    // Index 2 of the analysis list is expected to be faNone, which the file saves as "None".
    o->FileAnalysisList()->setCurrentIndex(2);
    EXPECT_EQ(AppParams.FileAnalysis, faNone);
    o->SplitChaptersBox()->setChecked(true);
    EXPECT_TRUE(AppParams.SplitChapters);
    o->close();
    // close must return true: nothing may stop the main window from closing, and the settings file
    // read below is written on this close.
    EXPECT_TRUE(m->close());
  }
  const QString ini = QString::fromUtf8(ReadFile(layout.IniName()));
  EXPECT_TRUE(ini.contains(QStringLiteral("AllowColumnMoving=0"))) << ini.toStdString();
  EXPECT_TRUE(ini.contains(QStringLiteral("FileAnalysis=None")));

  // A second start on the same layout; each value must have come back from the file.
  const auto windows = StartProgram(layout, dialogs);
  TFormMain* m = windows->FormMain();
  TFormOptions* o = windows->Forms().FormOptions;
  EXPECT_EQ(m->Grid()->ViewOptions().FontSize, 14);
  EXPECT_EQ(m->Grid()->ViewOptions().RowHeight, 30);
  EXPECT_FALSE(m->Grid()->showGrid());
  EXPECT_TRUE(AppParams.OpenFileAfterIconClick);
  EXPECT_TRUE(AppParams.SplitChapters);
  // Opening the window must fill its controls from the current state.
  m->Actions().actShowOptions->trigger();
  EXPECT_EQ(o->FileAnalysisList()->currentText(), QStringLiteral("None"));
  EXPECT_EQ(o->FontSizeBox()->value(), 14);
  EXPECT_FALSE(o->GridLinesBox()->isChecked());
  EXPECT_TRUE(o->RowMovingBox()->isChecked());
  EXPECT_FALSE(o->ColumnMovingBox()->isChecked());
  EXPECT_TRUE(o->SplitChaptersBox()->isChecked());
  // F12 opens the window and closes it again.
  o->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(o));
  QTest::keyClick(o, Qt::Key_F12);
  EXPECT_FALSE(o->isVisible());
}

TEST(Options, LanguageAndStyleListsChangeEveryWindow) {
  const TPortableLayout layout;
  ASSERT_TRUE(layout.WriteSettings("[MAIN]\nLanguageIni=German.ini\n"));
  TRecordingDialogs dialogs;
  const auto windows = StartProgram(layout, dialogs);
  TFormOptions* o = windows->Forms().FormOptions;
  EXPECT_EQ(o->LanguageList()->currentText(), QStringLiteral("Deutsch"));
  // Three languages are offered.
  EXPECT_EQ(o->LanguageList()->count(), 3);

  // Choosing by display name stores the file name and retitles every window, including the main
  // window's actions.
  o->LanguageList()->setCurrentText(QStringLiteral("Polski"));
  EXPECT_EQ(AppParams.LanguageIni, QStringLiteral("Polish.ini"));
  // This only checks that the title is no longer English.
  EXPECT_NE(o->windowTitle(), QStringLiteral("Options"));
  EXPECT_EQ(windows->FormMain()->Actions().actExit->text(), QStringLiteral("Zakończ"));
  o->LanguageList()->setCurrentText(QStringLiteral("English"));
  EXPECT_EQ(o->windowTitle(), QStringLiteral("Options"));
  EXPECT_EQ(o->FileAnalysisList()->itemText(0), QStringLiteral("Full"));

  // Choosing a style applies it through StyleManager, stores its name and recolours the header
  // panels from the style's colour set.
  o->StyleList()->setCurrentText(QStringLiteral("Carbon"));
  EXPECT_EQ(StyleManager().ActiveStyleName(), QStringLiteral("Carbon"));
  EXPECT_EQ(AppParams.StyleName, QStringLiteral("Carbon"));
  const TStyleColorSet carbon = GetStyleColorSet(QStringLiteral("Carbon"));
  EXPECT_EQ(o->FileListPanel()->BodyColor(), ToQColor(carbon[sceHeaderPanelBody]));
  o->StyleList()->setCurrentText(QStringLiteral("Windows"));
  // The "Windows" style leaves the panel body colour invalid, meaning no colour of its own is set.
  EXPECT_FALSE(o->FileListPanel()->BodyColor().isValid());

  // Opening the window shows a style chosen elsewhere.
  windows->ChangeStyle(QStringLiteral("Luna"));
  o->show();
  EXPECT_EQ(o->StyleList()->currentText(), QStringLiteral("Luna"));
  // The global style is set back to "Windows" so that it does not carry into later tests.
  windows->ChangeStyle(QStringLiteral("Windows"));
}

TEST(Options, WithoutALanguageSettingTheFirstEntryIsSelected) {
  const TPortableLayout layout;
  // An empty LanguageIni value counts as no choice.
  ASSERT_TRUE(layout.WriteSettings("[MAIN]\nLeft=0\nLanguageIni=\n"));
  TRecordingDialogs dialogs;
  const auto windows = StartProgram(layout, dialogs);
  EXPECT_EQ(windows->Forms().FormOptions->LanguageList()->currentIndex(), 0);
}

TEST(Options, ShortcutsOnTheDesktopAndInTheMenu) {
  // Both XDG variables point into a temporary home, so every entry and icon the test writes lands
  // there.
  QTemporaryDir home;
  const TEnvScope dataHome("XDG_DATA_HOME", home.filePath(QStringLiteral("share")).toUtf8());
  const TEnvScope dataDirs("XDG_DATA_DIRS", home.filePath(QStringLiteral("system")).toUtf8());
  const TPortableLayout layout;
  TRecordingDialogs dialogs;
  const auto windows = StartProgram(layout, dialogs);
  TFormOptions* o = windows->Forms().FormOptions;
  const QString desktop = home.filePath(QStringLiteral("Desktop"));
  const QString menu = home.filePath(QStringLiteral("share/applications"));
  // The shortcut places are redirected into the temporary home and the portable layout.
  o->SetShortcutPlaces({desktop, menu, layout.Path(QStringLiteral("sonarvo")), layout.Dir()});
  QCheckBox* onDesktop = o->DesktopShortcutBox();
  QCheckBox* inMenu = o->MenuShortcutBox();
  EXPECT_FALSE(onDesktop->isChecked());
  EXPECT_FALSE(inMenu->isChecked());

  // The click creates the entry file, and the box is checked once the file exists.
  onDesktop->click();
  const QString link = desktop + QStringLiteral("/Sonarvo.desktop");
  ASSERT_TRUE(QFile::exists(link));
  EXPECT_TRUE(onDesktop->isChecked());
  // The desktop entry must be executable so that the desktop will launch it.
  EXPECT_TRUE(QFileInfo(link).isExecutable());
  const QString text = QString::fromUtf8(ReadFile(link));
  // %F lets the desktop pass any number of files to the program.
  EXPECT_TRUE(text.contains(QStringLiteral("Exec=") + DesktopExecArg(layout.Path(QStringLiteral("sonarvo"))) +
                            QStringLiteral(" %F")))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Comment=Sonarvo 1.4  [64-bit]")));
  // The icon the entry names is found by the desktop.
  EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("share/icons/hicolor/scalable/apps/org.sonarvo.Sonarvo.svg"))));

  // The menu entry uses the reverse-domain file name, while the desktop entry uses the plain
  // program name.
  inMenu->click();
  EXPECT_TRUE(QFile::exists(menu + QStringLiteral("/org.sonarvo.Sonarvo.desktop")));
  // A second click removes the file and clears the box.
  onDesktop->click();
  EXPECT_FALSE(QFile::exists(link));
  EXPECT_FALSE(onDesktop->isChecked());
  inMenu->click();
  EXPECT_FALSE(QFile::exists(menu + QStringLiteral("/org.sonarvo.Sonarvo.desktop")));

  // An entry an installation made elsewhere shows as there, and cannot be removed from here.
  ASSERT_TRUE(WriteFile(home.filePath(QStringLiteral("system/applications/org.sonarvo.Sonarvo.desktop")),
                        "[Desktop Entry]\nType=Application\nName=Sonarvo\nExec=sonarvo %F\n"));
  // InitControls scans the places again, as opening the window does.
  o->InitControls();
  EXPECT_TRUE(inMenu->isChecked());
  EXPECT_FALSE(inMenu->isEnabled());
  // Only the menu box is tied to the system entry; the desktop box stays usable.
  EXPECT_TRUE(onDesktop->isEnabled());
}

}  // namespace
}  // namespace sonarvo::test
