// The language change: every window takes the new texts; keys a file lacks fall back to English.
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

#include "auxwindows/form_about.h"
#include "auxwindows/form_options.h"
#include "components/flip_panel.h"
#include "config/profile_combo.h"
#include "config/form_list_file_edit.h"
#include "conversion/form_progress.h"
#include "gui_fixture.h"
#include "ui/app_strings.h"

namespace sonarvo::test {
namespace {

// Writes a partial translation taken from German, then switches to full German and then to that
// file. It checks that window texts change, that selections survive a change, and that keys the
// partial file lacks come back as English rather than as the German left from before.
TEST(Language, GermanThenAFileWithHalfItsKeysFallsBackToEnglish) {
  const TPortableLayout layout;
  // Half a translation: the first half of German's MAIN keys, nothing else.
  const QStringList german = QString::fromUtf8(ReadFile(layout.Path("lang/German.ini"))).split(QLatin1Char('\n'));
  QStringList half{QStringLiteral("[INFO]"), QStringLiteral("LangName_InEnglish=Half"), QStringLiteral("[MAIN]")};
  const int mainAt = german.indexOf(QStringLiteral("[MAIN]"));
  // Copies the 59 lines that follow German's [MAIN] header, from mainAt + 1 to mainAt + 58 + 1,
  // exclusive of the end.
  for (int i = mainAt + 1; i < mainAt + 60; ++i) half << german[i];
  ASSERT_TRUE(WriteFile(layout.Path("lang/Half.ini"), half.join(QLatin1Char('\n')).toUtf8()));
  // These guards make the later checks depend on what the file holds, not on German's key order:
  // mnuFile must be in the half, and cpOutput must not.
  ASSERT_TRUE(half.contains(QStringLiteral("mnuFile=Datei")));
  ASSERT_FALSE(half.join(QLatin1Char('\n')).contains(QStringLiteral("cpOutput=")));

  TRecordingDialogs dialogs;
  const auto windows = StartProgram(layout, dialogs);
  TFormMain* m = windows->FormMain();
  // Index 5 is set before any change, so the check after German shows that refilling the list
  // keeps the selection.
  m->AudioWidgets().cbAudioBitrate->setCurrentIndex(5);

  windows->ChangeLanguage(QStringLiteral("German.ini"));
  EXPECT_EQ(AppParams.LanguageIni, QStringLiteral("German.ini"));
  EXPECT_EQ(m->Panel(0)->Caption(), QStringLiteral("Ausgabe"));
  EXPECT_EQ(m->Actions().actExit->text(), QStringLiteral("Beenden"));
  // Only requires the title to differ from English, without fixing a German text.
  EXPECT_NE(windows->Forms().FormProgress->windowTitle(), QStringLiteral("Conversion"));
  EXPECT_NE(windows->Forms().FormListFileEdit->windowTitle(), QStringLiteral("Directories"));
  EXPECT_EQ(m->AudioWidgets().cbAudioBitrate->currentIndex(), 5);  // selections stay

  windows->ChangeLanguage(QStringLiteral("Half.ini"));
  EXPECT_EQ(m->menuBar()->actions().first()->text(), QStringLiteral("&Datei"));
  // Under German this caption was "Ausgabe". Half has no cpOutput, so "Output" shows the fallback
  // is English and not the previous language.
  EXPECT_EQ(m->Panel(0)->Caption(), QStringLiteral("Output"));  // English, not German
  EXPECT_EQ(windows->Forms().FormProgress->windowTitle(), QStringLiteral("Conversion"));
  EXPECT_EQ(windows->Forms().FormAbout->windowTitle(), QStringLiteral("About"));
}

// A file with seven MAIN keys shows that combo items are refilled from it, including texts built
// from two keys.
TEST(Language, SetLangFillsTheListsKeepingTheirSelection) {
  const TPortableLayout layout;
  ASSERT_TRUE(WriteFile(layout.Path("lang/Mini.ini"),
                        "[INFO]\nLangName_InEnglish=Mini\n[MAIN]\nAuto=Automatisch\nExtractAudioStream=Strom kopieren\n"
                        "OutDirMode_Custom=Eigener\ncpTag=Tags\nTag_None=Keine\nFirstAudioTrack=(erste Spur)\n"
                        "actExploreDirectory=Ordner \"%s\" öffnen\n"));
  TRecordingDialogs dialogs;
  const auto windows = StartProgram(layout, dialogs);
  TFormMain* m = windows->FormMain();
  m->MetadataWidgets().cbTagSettings->setCurrentIndex(2);
  windows->ChangeLanguage(QStringLiteral("Mini.ini"));
  EXPECT_EQ(m->AudioWidgets().cbAudioBitrate->itemText(0), QStringLiteral("Automatisch"));
  EXPECT_EQ(m->AudioWidgets().cbAudioSampling->itemText(0), QStringLiteral("Automatisch"));
  EXPECT_EQ(m->AudioWidgets().cbAudioChannels->currentText(), QStringLiteral("Automatisch"));
  EXPECT_EQ(m->AudioWidgets().cbOutputFormat->itemText(2), QStringLiteral("Strom kopieren"));
  // Built from Auto and FirstAudioTrack joined by a space.
  EXPECT_EQ(m->AudioWidgets().cbAudioTrackNo->itemText(0), QStringLiteral("Automatisch (erste Spur)"));
  EXPECT_EQ(m->OutputWidgets().cbOutDirMode->itemText(4), QStringLiteral("Eigener"));
  // The caption joins cpTag and Tag_None with " - ".
  EXPECT_EQ(m->Panel(4)->Caption(), QStringLiteral("Tags - Keine"));
  EXPECT_TRUE(m->ProfileWidgets().cbProfileNew->itemText(2).contains(QStringLiteral("Strom kopieren")))
      << m->ProfileWidgets().cbProfileNew->itemText(2).toStdString();
  m->InitControls();
  // The %s placeholder is filled with an empty string, which leaves the quotes empty.
  EXPECT_EQ(m->Actions().actExploreDirectory->text(), QStringLiteral("Ordner \"\" öffnen"));
}

}  // namespace
}  // namespace sonarvo::test
