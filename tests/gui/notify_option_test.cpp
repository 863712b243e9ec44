// The Options window's switch for the notification at the end of an unseen run: on by default
// and for settings written before it existed, kept in the settings file, in every language.
#include <QCheckBox>

#include "auxwindows/form_options.h"
#include "gui_fixture.h"
#include "ui/app_strings.h"

namespace sonarvo::test {
namespace {

TEST(NotifyOption, OnByDefaultAndForOldSettingsKeptInTheSettingsFile) {
  struct TCase {
    const char* settings;
    bool bChecked;
  };
  for (const TCase& c : {TCase{"", true}, TCase{"[MAIN]\nLanguageIni=English.ini\n", true},
                         TCase{"[MAIN]\nLanguageIni=English.ini\nNotifyRunEnd=0\n", false},
                         TCase{"[MAIN]\nLanguageIni=English.ini\nNotifyRunEnd=1\n", true}}) {
    SCOPED_TRACE(c.settings);
    const TPortableLayout layout;
    if (*c.settings) {
      ASSERT_TRUE(layout.WriteSettings(c.settings));
    }
    TRecordingDialogs dialogs;
    {
      const auto windows = StartProgram(layout, dialogs);
      windows->FormMain()->Actions().actShowOptions->trigger();
      QCheckBox* box = windows->Forms().FormOptions->NotifyRunEndBox();
      EXPECT_EQ(box->isChecked(), c.bChecked);
      EXPECT_EQ(AppParams.NotifyRunEnd, c.bChecked);
      EXPECT_EQ(box->text(), QStringLiteral("Notify me when a conversion ends in the background"));
      EXPECT_TRUE(box->focusPolicy() & Qt::TabFocus);
      box->click();
      EXPECT_EQ(AppParams.NotifyRunEnd, !c.bChecked);
      windows->Forms().FormOptions->close();
      EXPECT_TRUE(windows->FormMain()->close());
    }
    const QString ini = QString::fromUtf8(ReadFile(layout.IniName()));
    EXPECT_TRUE(ini.contains(QStringLiteral("NotifyRunEnd=%1").arg(c.bChecked ? 0 : 1))) << ini.toStdString();
    const auto windows = StartProgram(layout, dialogs);
    windows->FormMain()->Actions().actShowOptions->trigger();
    EXPECT_EQ(windows->Forms().FormOptions->NotifyRunEndBox()->isChecked(), !c.bChecked);
  }
}

TEST(NotifyOption, SpeaksTheWindowsLanguage) {
  struct TCase {
    const char *file, *box, *done;
  };
  for (const auto& [file, text, done] :
       {TCase{"German.ini", "Benachrichtigen, wenn eine Konvertierung im Hintergrund endet", "Konvertierung abgeschlossen"},
        TCase{"Polish.ini", "Powiadom, gdy konwersja zakończy się w tle", "Konwersja zakończona"}}) {
    const TPortableLayout layout;
    TRecordingDialogs dialogs;
    const auto windows = StartProgram(layout, dialogs);
    windows->ChangeLanguage(QString::fromLatin1(file));
    EXPECT_EQ(windows->Forms().FormOptions->NotifyRunEndBox()->text(), QString::fromUtf8(text)) << file;
    EXPECT_EQ(AppStrings.Main.NotifyRunDone, QString::fromUtf8(done)) << file;
  }
}

}  // namespace
}  // namespace sonarvo::test
