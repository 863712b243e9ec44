// The Options window's switches for the notification at the end of an unseen run and for
// splitting a long file across idle jobs: on by default and for settings written before they
// existed, kept in the settings file, in every language.
#include <QCheckBox>

#include "auxwindows/form_options.h"
#include "gui_fixture.h"
#include "config/app_params.h"
#include "ui/app_strings.h"

namespace sonarvo::test {
namespace {

// Check boxes of the Options window for settings that are on unless the settings file says 0.
struct TOnByDefault {
  // The settings file key; it also builds the expected "Key=0" and "Key=1" lines.
  const char* Key;
  const char* Text;
  // A pointer to a getter of the options window, called as (form->*Box)().
  QCheckBox* (TFormOptions::*Box)() const;
  // A pointer to the bool that the box must mirror, read through the global AppParams.
  bool TAppParams::*Value;
};
// Both entries run through the same cases; the language test reads the second one as
// kOnByDefault[1].
const TOnByDefault kOnByDefault[] = {
    {"NotifyRunEnd", "Notify me when a conversion ends in the background", &TFormOptions::NotifyRunEndBox,
     &TAppParams::NotifyRunEnd},
    {"SplitLongFiles", "Convert a long file on several cores at once", &TFormOptions::SplitLongFilesBox,
     &TAppParams::SplitLongFiles},
};

TEST(NotifyOption, OnByDefaultAndForOldSettingsKeptInTheSettingsFile) {
  struct TCase {
    QString settings;
    bool bChecked;
  };
  for (const TOnByDefault& o : kOnByDefault) {
    SCOPED_TRACE(o.Key);
    const QString key = QString::fromLatin1(o.Key);
    // There are four starting points: no settings file, a file from before the key existed, the
    // key at 0 and the key at 1. Only an explicit 0 starts unchecked.
    for (const TCase& c : {TCase{"", true}, TCase{"[MAIN]\nLanguageIni=English.ini\n", true},
                           TCase{"[MAIN]\nLanguageIni=English.ini\n" + key + "=0\n", false},
                           TCase{"[MAIN]\nLanguageIni=English.ini\n" + key + "=1\n", true}}) {
      SCOPED_TRACE(c.settings.toStdString());
      const TPortableLayout layout;
      // The empty case writes no file at all, so it tests a first start.
      if (!c.settings.isEmpty()) {
        ASSERT_TRUE(layout.WriteSettings(c.settings.toUtf8().constData()));
      }
      TRecordingDialogs dialogs;
      {
        const auto windows = StartProgram(layout, dialogs);
        windows->FormMain()->Actions().actShowOptions->trigger();
        QCheckBox* box = (windows->Forms().FormOptions->*o.Box)();
        EXPECT_EQ(box->isChecked(), c.bChecked);
        EXPECT_EQ(AppParams.*o.Value, c.bChecked);
        EXPECT_EQ(box->text(), QString::fromLatin1(o.Text));
        EXPECT_TRUE(box->focusPolicy() & Qt::TabFocus);
        // click toggles the box as a user would, so the value becomes the opposite of where it
        // started.
        box->click();
        EXPECT_EQ(AppParams.*o.Value, !c.bChecked);
        windows->Forms().FormOptions->close();
        EXPECT_TRUE(windows->FormMain()->close());
      }
      const QString ini = QString::fromUtf8(ReadFile(layout.IniName()));
      // The saved value is the toggled one: a start checked saves 0, and a start unchecked saves
      // 1.
      EXPECT_TRUE(ini.contains(QStringLiteral("%1=%2").arg(key).arg(c.bChecked ? 0 : 1))) << ini.toStdString();
      // A second start on the same layout must show the toggled state, which shows that the file
      // was read back.
      const auto windows = StartProgram(layout, dialogs);
      windows->FormMain()->Actions().actShowOptions->trigger();
      EXPECT_EQ((windows->Forms().FormOptions->*o.Box)()->isChecked(), !c.bChecked);
    }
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
    // This only checks that the split box has left its English text, not what the translation
    // says.
    EXPECT_NE(windows->Forms().FormOptions->SplitLongFilesBox()->text(), QString::fromLatin1(kOnByDefault[1].Text))
        << file;
    // The end-of-run notification text changes with the language as well.
    EXPECT_EQ(AppStrings.Main.NotifyRunDone, QString::fromUtf8(done)) << file;
  }
}

}  // namespace
}  // namespace sonarvo::test
