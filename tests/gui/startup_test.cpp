// Start-up: defaults without a settings file, the settings file and the last-used profile
// restored, the ten windows, and broken files giving their quiet defaults.
#include <QComboBox>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>

#include "auxwindows/form_options.h"
#include "components/flip_panel.h"
#include "conversion/form_progress.h"
#include "filelist/file_list_view.h"
#include "gui_fixture.h"
#include "ui/app_strings.h"
#include "ui/style_manager.h"

namespace sonarvo::test {
namespace {

// The locale passed to StartProgram acts as the system language. With no settings file the program
// picks German.ini for it, so the action texts come out in German.
TEST(Startup, WithoutSettingsFileUsesTheDefaultsAndTheSystemLanguage) {
  const TPortableLayout layout;
  TRecordingDialogs dialogs;
  const auto windows = StartProgram(layout, dialogs, {}, QLocale::German);
  TFormMain* main = windows->FormMain();

  // With no stored Width or Height, the main window takes its built-in size and minimum size.
  EXPECT_EQ(main->size(), QSize(1024, 722));
  EXPECT_EQ(main->minimumSize(), QSize(600, 340));
  EXPECT_EQ(main->windowTitle(), QStringLiteral("Sonarvo 1.4  [64-bit]"));
  EXPECT_EQ(AppParams.StyleName, QStringLiteral("Windows"));
  EXPECT_EQ(StyleManager().ActiveStyleName(), QStringLiteral("Windows"));
  EXPECT_EQ(AppParams.LanguageIni, QStringLiteral("German.ini"));
  EXPECT_EQ(main->Actions().actExit->text(), QStringLiteral("Beenden"));
  // Of the five flip panels, only the first three start expanded.
  EXPECT_TRUE(main->Panel(0)->IsExpanded());
  EXPECT_TRUE(main->Panel(1)->IsExpanded());
  EXPECT_TRUE(main->Panel(2)->IsExpanded());
  EXPECT_FALSE(main->Panel(3)->IsExpanded());
  EXPECT_FALSE(main->Panel(4)->IsExpanded());
  // With no last-used profile, the presets box starts on its fourth entry and the output format
  // box on its first.
  EXPECT_EQ(main->AudioWidgets().cbPresets->currentIndex(), 3);
  EXPECT_EQ(main->AudioWidgets().cbOutputFormat->currentIndex(), 0);
  // actEsc follows the EscExit setting, which is off by default.
  EXPECT_FALSE(main->Actions().actEsc->isEnabled());
  // Starting the program alone does not create the settings file in the portable layout.
  EXPECT_FALSE(QFile::exists(layout.IniName()));
}

// Catalan has no language file of its own, so the texts stay the built-in English ones.
TEST(Startup, ALanguageWithoutAFileOfItsOwnIsEnglish) {
  const TPortableLayout layout;
  TRecordingDialogs dialogs;
  const auto windows = StartProgram(layout, dialogs, {}, QLocale::Catalan);
  EXPECT_EQ(windows->FormMain()->Actions().actExit->text(), QStringLiteral("Exit"));
}

// StartProgram builds every window without running exec, so even the main window stays hidden.
// Each secondary form must already have the main window as its parent widget.
TEST(Startup, TheTenWindowsExistInTheirOrderAndOnlyTheMainWindowIsShownByExec) {
  const TPortableLayout layout;
  TRecordingDialogs dialogs;
  const auto windows = StartProgram(layout, dialogs);
  const QList<TSecondaryForm*> forms = windows->Forms().InCreationOrder();
  QStringList names;
  for (TSecondaryForm* f : forms) {
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->parentWidget(), windows->FormMain());
    names << f->objectName();
  }
  // These nine secondary forms and the main window make the ten windows. The expected list is also
  // the order in which they are created.
  EXPECT_EQ(names, (QStringList{"FormOptions", "FormProgress", "FormFileInfo", "FormErrors", "FormCmdLine", "FormAbout",
                                "FormToolsInfo", "FormCheckUpdate", "FormListFileEdit"}));
  EXPECT_EQ(windows->Forms().FormOptions->windowTitle(), QStringLiteral("Options"));
  EXPECT_FALSE(windows->FormMain()->isVisible());
}

TEST(Startup, TheSettingsFileAndTheLastProfileAreRestored) {
  const TPortableLayout layout;
  // Left is set 100 pixels beyond the primary screen's width, and Top is negative, so restoring
  // the position has to clamp both.
  const QSize screen = QGuiApplication::primaryScreen()->size();
  ASSERT_TRUE(layout.WriteSettings(QStringLiteral("[MAIN]\n"
                                                  "LanguageIni=German.ini\n"
                                                  "Left=%1\nTop=-10\nWidth=900\nHeight=500\n"
                                                  "fpAdditionalExpanded=1\nfpOutputExpanded=0\n"
                                                  "RightPanelCollapsed=1\n"
                                                  "OutDirMode=custom\nOutDir=/tmp/out\n"
                                                  "cbOutputExists=2\nTagSettings=add\nEscExit=1\n"
                                                  "StyleName=carbon\n")
                                       .arg(screen.width() + 100)
                                       .toUtf8()));
  // The last-used profile is a separate file from the settings file. Here it carries only the
  // audio output format.
  ASSERT_TRUE(WriteFile(layout.LastProfile(), "[MAIN]\nAppName=Sonarvo\nAppVer=1.4\n[AUDIO]\nOutputFormat=WAV\n"));
  TRecordingDialogs dialogs;
  const auto windows = StartProgram(layout, dialogs, {}, QLocale::English);
  TFormMain* main = windows->FormMain();

  EXPECT_EQ(main->pos(), QPoint(0, 0));  // Left beyond the screen and a negative Top give 0
  EXPECT_EQ(main->size(), QSize(900, 500));
  // These checks pin the mapping: fpAdditionalExpanded=1 expands panel 3, and fpOutputExpanded=0
  // collapses panel 0.
  EXPECT_TRUE(main->Panel(3)->IsExpanded());
  EXPECT_FALSE(main->Panel(0)->IsExpanded());
  EXPECT_TRUE(main->IsSettingsPanelHidden());
  // OutDirMode=custom selects the fifth entry of the mode box, and OutDir becomes the directory
  // box's text.
  EXPECT_EQ(main->OutputWidgets().cbOutDirMode->currentIndex(), 4);
  EXPECT_EQ(main->OutputWidgets().cbOutDir->currentText(), QStringLiteral("/tmp/out"));
  EXPECT_EQ(main->OutputWidgets().cbOutputExists->currentIndex(), 2);
  // TagSettings=add maps to the second entry of the tag box.
  EXPECT_EQ(main->MetadataWidgets().cbTagSettings->currentIndex(), 1);
  EXPECT_TRUE(main->Actions().actEsc->isEnabled());
  // The stored name "carbon" is matched regardless of case and becomes "Carbon". Carbon is a dark
  // style, so the dark icon list is switched on with it.
  EXPECT_EQ(StyleManager().ActiveStyleName(), QStringLiteral("Carbon"));
  EXPECT_TRUE(main->IsDarkIconsActive());
  EXPECT_EQ(main->Actions().actExit->text(), QStringLiteral("Beenden"));
  EXPECT_EQ(main->AudioWidgets().cbOutputFormat->currentIndex(), 1);  // from __Last.ini
  // The file list stays empty: nothing was named on the command line.
  EXPECT_EQ(main->FileList().RowCount(), 0);
}

// The settings file starts with 4096 bytes of noise. The language, style and profile files are the
// same noise or malformed INI, and start-up must still fall back to every default.
TEST(Startup, BrokenFilesGiveTheQuietDefaults) {
  const TPortableLayout layout;
  QByteArray garbage;
  // The bytes come from a fixed formula, so every run writes the same content.
  for (int i = 0; i < 4096; ++i) garbage.append(static_cast<char>((i * 7919) % 256));
  // Width=abc is not a number, so the default width must survive it.
  ASSERT_TRUE(layout.WriteSettings(garbage + "\n[MAIN]\nLanguageIni=Broken.ini\nStyleName=Broken\nWidth=abc\n"));
  ASSERT_TRUE(WriteFile(layout.Path("lang/Broken.ini"), garbage + "\n[MAIN\nactExit\n=x\n"));
  ASSERT_TRUE(WriteFile(layout.Path("styles/Broken.vsf"), garbage));
  ASSERT_TRUE(WriteFile(layout.LastProfile(), garbage));
  TRecordingDialogs dialogs;
  const auto windows = StartProgram(layout, dialogs);
  TFormMain* main = windows->FormMain();

  // The broken language file yields no texts and the broken style falls back to Windows. The
  // unreadable profile leaves the output format on its first entry.
  EXPECT_EQ(main->Actions().actExit->text(), QStringLiteral("Exit"));
  EXPECT_EQ(StyleManager().ActiveStyleName(), QStringLiteral("Windows"));
  EXPECT_EQ(main->size(), QSize(1024, 722));
  EXPECT_EQ(main->AudioWidgets().cbOutputFormat->currentIndex(), 0);
  // Any warning the program raised would be recorded here, so an empty list means the broken files
  // passed quietly.
  EXPECT_TRUE(dialogs.Warnings.isEmpty());
}

}  // namespace
}  // namespace sonarvo::test
