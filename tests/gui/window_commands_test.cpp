// The main window's commands: every shortcut reaching its command, the column menus and the
// column layout across a restart, Explore directory, Browse, the web pages, Stay on top, the
// Metadata panel's clipboard, a click on a row's icon, and the command line's folders.
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <sys/stat.h>

#include "components/secondary_form.h"
#include "components/tool_tip_duration.h"
#include "config/output_formats.h"
#include "filelist/file_list_columns.h"
#include "filelist/file_list_view.h"
#include "gui_fixture.h"

namespace sonarvo::test {
namespace {

class WindowCommands : public TShownWindowTest {
 protected:
  void Start(const QStringList& args = {}) {
    StartShown(QFile::exists(FLayout.IniName()) ? QByteArray() : QByteArray("[MAIN]\nFileAnalysis=None\n"), args);
  }
  void Restart() {
    M->close();
    FWindows.reset();
    Start();
  }
  QAction* Act(const char* name) const {
    for (QAction* a : M->Actions().All())
      if (a->objectName() == QLatin1String(name)) return a;
    ADD_FAILURE() << name;
    return nullptr;
  }
  QString AddFile(const QString& rel) {
    const QString to = CopyMedium(QStringLiteral("mono.wma"), rel);
    EXPECT_TRUE(M->FileAdder().AddToList(to, true));
    return to;
  }
};

TEST_F(WindowCommands, EveryShortcutReachesItsCommand) {
  Start();
  AddFile("a.wma");
  AddFile("b.wma");
  M->FileList().UncheckAll();
  // Whatever the control state says, the key must arrive: the command decides what it does.
  TFileListModel& list = M->FileList();
  const struct {
    const char* action;
    const char* keys;
    std::function<bool()> effect;  // what the command visibly did; nullptr: another window's command
  } cases[] = {
      {"actConvert", "Ctrl+E", nullptr},  // nothing is checked: nothing runs
      {"actAddFiles", "Ctrl+O", [&] { return FDialogs.LastFilter.contains("*.wma"); }},
      {"actAddFolder", "Ctrl+F", nullptr},
      {"actCheckAll", "Ctrl+A", [&] { return list.GetNgCheckedCount() == 2; }},
      {"actInvertSelection", "Ctrl+I", [&] { return list.GetNgCheckedCount() == 0; }},
      {"actLoadFileList", "Ctrl+Shift+O", [&] { return FDialogs.LastFilter == "File list (*.lst)"; }},
      {"actSaveFileList", "Ctrl+Shift+S", nullptr},
      {"actShowOptions", "F12", nullptr},
      {"actShowHideFileInfo", "F10", nullptr},
      {"actShowProgressWindow", "F8", nullptr},
      {"actLoadProfile", "Ctrl+P", nullptr},
      {"actSaveProfile", "Ctrl+S", nullptr},
      {"actPlay", "F5", nullptr},
      {"actShowCmdLine", "F2", nullptr},
      {"actShowHideFormErrors", "F11", nullptr},
      {"actToolsInfo", "Ctrl+Shift+I", nullptr},
      {"actHelp", "F1", [&] { return !FDialogs.Opened.isEmpty() && FDialogs.Opened.last().toString().endsWith("/quick-start/"); }},
      {"actCheckUpdate", "Ctrl+Shift+U", nullptr},
      {"actAbout", "Ctrl+Shift+F1", nullptr},
      {"actShowHideSettingsPanel", "Ctrl+Shift+P", [&] { return M->IsSettingsPanelHidden(); }},
      {"actPanels_ShowOutput", "Ctrl+Shift+1", [&] { return !M->IsSettingsPanelHidden(); }},
      {"actPanels_ShowProfile", "Ctrl+Shift+2", nullptr},
      {"actPanels_ShowAudio", "Ctrl+Shift+3", nullptr},
      {"actPanels_ShowAdditional", "Ctrl+Shift+4", nullptr},
      // Last: these take the window away.
      {"actMinimizeToTray", "Ctrl+Shift+M", nullptr},
  };
  QStringList covered;
  for (const auto& c : cases) {
    QAction* act = Act(c.action);
    ASSERT_NE(act, nullptr);
    EXPECT_EQ(act->shortcut(), QKeySequence(QString::fromLatin1(c.keys))) << c.action;
    act->setEnabled(true);
    QSignalSpy spy(act, &QAction::triggered);
    M->Grid()->setFocus();
    // Play returns when FFplay ends, which it does at once without a sound device and never on
    // its own with one (SDL's dummy driver, which the preview tests set for the process): the
    // first round of events inside the preview closes it, as the user would.
    if (QLatin1String(c.action) == QLatin1String("actPlay"))
      QTimer::singleShot(0, M, [this] { M->Preview().ClosePreview(); });
    QTest::keySequence(M, QKeySequence(QString::fromLatin1(c.keys)));
    EXPECT_EQ(spy.count(), 1) << c.action;
    if (c.effect) {
      EXPECT_TRUE(c.effect()) << c.action;
    }
    covered << QLatin1String(c.action);
    for (QWidget* w : QApplication::topLevelWidgets())  // a window a command opened
      if (w != M && w->isVisible()) w->hide();
    // A hidden window hands the activation back only after a round of events.
    M->showNormal();
    QCoreApplication::processEvents();
    M->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == M; })) << c.action;
  }
  // The table covers every command with a shortcut but Esc (its own tests close the window).
  for (const TMainActionDef& d : MainActionDefs())
    if (d.Shortcut && QLatin1String(d.Name) != QLatin1String("actEsc")) {
      EXPECT_TRUE(covered.contains(QLatin1String(d.Name))) << d.Name;
    }
}

// Play and File information take the first row when none is selected, also when they are
// clicked with Shift or Ctrl held (QTableView::selectRow would then extend or toggle a
// selection instead, and the command found no row).
TEST_F(WindowCommands, PlayAndFileInformationTakeTheFirstRowWhateverModifierIsHeld) {
  Start();
  AddFile("a.wma");
  AddFile("b.wma");
  for (const char* name : {"actPlay", "actShowHideFileInfo"})
    for (const Qt::Key modifier : {Qt::Key_Shift, Qt::Key_Control}) {
      const Qt::KeyboardModifier held = modifier == Qt::Key_Shift ? Qt::ShiftModifier : Qt::ControlModifier;
      M->Grid()->clearSelection();
      // The press of the key carries its own modifier: from here on the application sees it held.
      QTest::keyPress(M->Grid(), modifier, held);
      ASSERT_EQ(QGuiApplication::keyboardModifiers(), held);
      QTimer::singleShot(0, M, [this] { M->Preview().ClosePreview(); });
      Act(name)->trigger();
      QTest::keyRelease(M->Grid(), modifier, Qt::NoModifier);
      EXPECT_EQ(M->Grid()->SelectedRows(), QList<int>{0}) << name << " " << modifier;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w != M && w->isVisible()) w->hide();
    }
}

TEST_F(WindowCommands, ColumnMenusToggleColumnsAndTheLayoutSurvivesARestart) {
  Start();
  TFileListView* ng = M->Grid();
  QMenu* header = M->HeaderPopupMenu();
  ASSERT_NE(header, nullptr);
  // The header's menu holds the 29 visibility commands in their groups.
  int commands = 0, separators = 0;
  for (QAction* a : header->actions()) (a->isSeparator() ? separators : commands)++;
  EXPECT_EQ(commands, 29);
  EXPECT_EQ(separators, 5);

  QAction* status = Act("actColStatusVisible");
  QAction* artist = Act("actColTagArtistVisible");
  status->trigger();
  EXPECT_TRUE(ng->isColumnHidden(colStatus));
  artist->trigger();
  EXPECT_FALSE(ng->isColumnHidden(colTagArtist));
  // Hidden some other way: the menus show it the next time they open.
  ng->setColumnHidden(colDuration, true);
  Q_EMIT header->aboutToShow();
  EXPECT_FALSE(Act("actColDurationVisible")->isChecked());
  Q_EMIT M->Menus().mnuColumns->aboutToShow();
  EXPECT_FALSE(status->isChecked());
  ng->horizontalHeader()->moveSection(ng->horizontalHeader()->visualIndex(colDirectory), 2);
  ng->setColumnWidth(colFileName, 321);

  Restart();
  ng = M->Grid();
  EXPECT_TRUE(ng->isColumnHidden(colStatus));
  EXPECT_TRUE(ng->isColumnHidden(colDuration));
  EXPECT_FALSE(ng->isColumnHidden(colTagArtist));
  EXPECT_EQ(ng->horizontalHeader()->visualIndex(colDirectory), 2);
  EXPECT_EQ(ng->columnWidth(colFileName), 321);
  EXPECT_FALSE(Act("actColStatusVisible")->isChecked());
  // Twice restores.
  Act("actColStatusVisible")->trigger();
  EXPECT_FALSE(ng->isColumnHidden(colStatus));
}

TEST_F(WindowCommands, ExploreDirectoryShowsTheFileOpensTheFolderOrWarns) {
  Start();
  const QString file = AddFile("music/song.wma");
  const QString dir = QFileInfo(file).absolutePath();
  QAction* explore = M->Actions().actExploreDirectory;
  explore->trigger();  // no row selected: nothing
  EXPECT_TRUE(FDialogs.ShownInFileManager.isEmpty());
  SelectRows(M->Grid(), {0});
  M->InitControls();
  EXPECT_TRUE(explore->isEnabled());
  EXPECT_EQ(explore->text(), "Open directory \"" + dir + "\"");
  explore->trigger();
  EXPECT_EQ(FDialogs.ShownInFileManager, QStringList{file});
  FDialogs.bFileManager = false;  // no file manager answers on the bus: the folder opens
  explore->trigger();
  EXPECT_EQ(FDialogs.Opened.last(), QUrl::fromLocalFile(dir));
  FDialogs.bFileManager = true;
  QFile::remove(file);  // the file is gone, its folder is not
  explore->trigger();
  EXPECT_EQ(FDialogs.ShownInFileManager.size(), 1);
  EXPECT_EQ(FDialogs.Opened.last(), QUrl::fromLocalFile(dir));
  const int opened = static_cast<int>(FDialogs.Opened.size());
  QDir(dir).removeRecursively();  // the folder is gone too
  explore->trigger();
  EXPECT_EQ(FDialogs.Warnings, QStringList{"Directory \"" + dir + "\" does not exists!"});
  EXPECT_EQ(FDialogs.Opened.size(), opened);
}

TEST_F(WindowCommands, BrowseExploreOutputDirectoryAndTheWebPages) {
  Start();
  const TOutputPanelWidgets& out = M->OutputWidgets();
  out.cbOutDirMode->setCurrentIndex(kOutDirModeCustom);
  out.cbOutDir->setEditText(FTmp.path() + "/missing");
  FDialogs.DirectoryAnswer = QString();  // cancelled: the text stays
  M->Actions().actBrowseOutDir->trigger();
  EXPECT_EQ(FDialogs.LastDir, FLayout.Dir());  // the program's folder stands in for a missing one
  EXPECT_EQ(out.cbOutDir->currentText(), FTmp.path() + "/missing");
  FDialogs.DirectoryAnswer = FTmp.path();
  M->Actions().actBrowseOutDir->trigger();
  EXPECT_EQ(out.cbOutDir->currentText(), FTmp.path());
  M->Actions().actExploreOutDir->trigger();
  EXPECT_EQ(FDialogs.Opened.last(), QUrl::fromLocalFile(FTmp.path()));

  M->Actions().actGoToHomePage->trigger();
  EXPECT_EQ(FDialogs.Opened.last(), QUrl("https://sonarvo.org/"));
  M->Actions().actGoToDonation->trigger();
  EXPECT_EQ(FDialogs.Opened.last(), QUrl("https://sonarvo.org/donate/"));
  FWindows->ChangeLanguage(QStringLiteral("Polish.ini"));
  M->Actions().actHelp->trigger();
  EXPECT_EQ(FDialogs.Opened.last(), QUrl("https://sonarvo.org/pl/quick-start/"));
  EXPECT_FALSE(M->Actions().actGoToFacebook->isVisible());
  EXPECT_FALSE(M->Actions().actGoToTwitter->isVisible());
}

TEST_F(WindowCommands, TheDonationCommandReadsAsACaptionInEveryLanguage) {
  Start();
  for (const auto& [language, caption] : {std::pair{"English.ini", "Donation"}, {"German.ini", "Spenden"},
                                          {"Polish.ini", "Wesprzyj"}}) {
    FWindows->ChangeLanguage(QString::fromLatin1(language));
    EXPECT_EQ(M->Actions().actGoToDonation->text(), QString::fromUtf8(caption)) << language;
  }
}

// The Info button beside the bitrate opens the guide shipped beside the program; the guide names
// every bitrate, mode and quality the lists offer, so that it cannot drift from them.
TEST_F(WindowCommands, TheBitrateInfoButtonOpensTheShippedGuide) {
  Start();
  const QString guide = FLayout.Path(QStringLiteral("data/audio_bitrates.txt"));
  ASSERT_TRUE(QFile::exists(guide));
  M->AudioWidgets().sbtnAudioBitrateInfo->click();
  ASSERT_FALSE(FDialogs.Opened.isEmpty());
  EXPECT_EQ(FDialogs.Opened.last(), QUrl::fromLocalFile(guide));

  QFile file(guide);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll()).simplified();
  for (const TOutputFormat& f : OutputFormats()) {
    if (!f.bSettings) continue;
    const QString name = QString::fromUtf8(f.Caption).section(QLatin1Char(' '), 0, 0);
    EXPECT_TRUE(text.contains(name + QLatin1Char(' '))) << f.Caption;
    if (!f.bEncoder) continue;
    QStringList bitrates = BitrateItemsOf(f, QString());
    bitrates.removeFirst();
    if (f.MaxBitrate > 0) {
      EXPECT_TRUE(text.contains(bitrates.join(QStringLiteral(", ")) + QStringLiteral(" kbit/s"))) << f.Caption;
    }
    for (const QString& mode : ModeItemsOf(f)) {
      if (mode == QLatin1String("Lossless")) continue;  // FLAC's only mode, named in its own words
      EXPECT_TRUE(text.contains(mode)) << qPrintable(mode);
    }
  }

  QFile::remove(guide);
  const qsizetype opened = FDialogs.Opened.size();
  M->AudioWidgets().sbtnAudioBitrateInfo->click();
  EXPECT_EQ(FDialogs.Opened.size(), opened);  // a missing guide: the button does nothing
}

// Every tool tip stays up for 10 s, also a long one, for which Qt's own time would be longer.
TEST_F(WindowCommands, ToolTipsStayTenSeconds) {
  Start();
  auto* button = M->findChild<QToolButton*>();
  ASSERT_NE(button, nullptr);
  button->setToolTip(QString(400, QLatin1Char('x')));
  QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
  QApplication::sendEvent(button, &help);
  EXPECT_EQ(button->toolTipDuration(), kToolTipDurationMs);
  EXPECT_TRUE(QToolTip::isVisible());
  QToolTip::hideText();
  EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));

  // The duration given is the one the tip keeps: a short one, to see it end.
  QWidget plain;
  plain.setToolTip(QString(400, QLatin1Char('y')));
  plain.show();
  TToolTipDuration shortTips(300);
  qApp->installEventFilter(&shortTips);
  QHelpEvent again(QEvent::ToolTip, QPoint(2, 2), plain.mapToGlobal(QPoint(2, 2)));
  QApplication::sendEvent(&plain, &again);
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(plain.toolTipDuration(), 300);
  EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 3000));
  qApp->removeEventFilter(&shortTips);
}

TEST_F(WindowCommands, StayOnTopTwiceReturnsToTheNormalLayer) {
  Start();
  QAction* onTop = M->Actions().actStayOnTop;
  onTop->trigger();
  EXPECT_TRUE(M->IsStayOnTop());
  EXPECT_TRUE(onTop->isChecked());
  EXPECT_TRUE(M->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(M->isVisible());
  for (TSecondaryForm* f : FWindows->Forms().InCreationOrder()) EXPECT_TRUE(f->windowFlags() & Qt::WindowStaysOnTopHint);
  onTop->trigger();
  EXPECT_FALSE(M->IsStayOnTop());
  EXPECT_FALSE(onTop->isChecked());
  EXPECT_FALSE(M->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(M->isVisible());
  // The secondary windows still belong to the main window, which keeps them above it.
  for (TSecondaryForm* f : FWindows->Forms().InCreationOrder()) EXPECT_EQ(f->parentWidget(), M);
}

TEST_F(WindowCommands, MetadataCopyPasteClearAndTheFileNameButton) {
  Start();
  const TMetadataPanelWidgets& tag = M->MetadataWidgets();
  tag.cbTagSettings->setCurrentIndex(kTagSettingsAdd);
  tag.chTagAutoNumbering->setChecked(false);
  EXPECT_FALSE(M->Actions().actTagPaste->isEnabled());
  tag.edTagArtist->setText("Artist");
  tag.edTagAlbum->setText("Album");
  tag.edTagYear->setText("2003");
  tag.edTagTrackNo->setText("3");
  tag.edTagTrackNo2->setText("12");
  tag.cbTagGenres->setEditText("Jazz");
  tag.meTagComment->setPlainText("Comment");
  QTest::mouseClick(tag.btnTagFileName, Qt::LeftButton);
  EXPECT_EQ(tag.edTagTitle->text(), "<FILE_NAME>");
  const TMetadataControls before = M->MetadataControls();

  M->Actions().actTagCopy->trigger();
  EXPECT_TRUE(M->Actions().actTagPaste->isEnabled());
  M->Actions().actTagClear->trigger();
  for (QLineEdit* e : {tag.edTagArtist, tag.edTagAlbum, tag.edTagTitle, tag.edTagYear, tag.edTagTrackNo, tag.edTagTrackNo2})
    EXPECT_TRUE(e->text().isEmpty());
  EXPECT_TRUE(tag.cbTagGenres->currentText().isEmpty());
  EXPECT_TRUE(tag.meTagComment->toPlainText().isEmpty());
  EXPECT_EQ(tag.cbTagSettings->currentIndex(), kTagSettingsAdd);
  M->Actions().actTagPaste->trigger();
  const TMetadataControls after = M->MetadataControls();
  EXPECT_EQ(after.edTagArtist, before.edTagArtist);
  EXPECT_EQ(after.edTagTitle, before.edTagTitle);
  EXPECT_EQ(after.cbTagGenres, before.cbTagGenres);
  EXPECT_EQ(after.meTagComment, before.meTagComment);
  EXPECT_EQ(after.edTagTrackNo2, before.edTagTrackNo2);
}

TEST_F(WindowCommands, AClickOnTheIconOpensTheFileUnlessItIsGone) {
  Start();
  const QString file = AddFile("song.wma");
  Q_EMIT M->Grid()->IconClicked(0);
  EXPECT_EQ(FDialogs.Opened, QList<QUrl>{QUrl::fromLocalFile(file)});
  QFile::remove(file);
  Q_EMIT M->Grid()->IconClicked(0);
  EXPECT_EQ(FDialogs.Opened.size(), 1);
  // A real click on the icon cell.
  const QString other = AddFile("other.wma");
  TFileListView* ng = M->Grid();
  const QRect cell = ng->visualRect(M->FileList().index(1, colIcon));
  QTest::mouseClick(ng->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  EXPECT_EQ(FDialogs.Opened.last(), QUrl::fromLocalFile(other));
}

TEST_F(WindowCommands, KeepTheFolderStructureFollowsTheOutputDirectoryMode) {
  Start();
  const TOutputPanelWidgets& out = M->OutputWidgets();
  ASSERT_NE(out.chKeepFolderTree, nullptr);
  EXPECT_EQ(out.chKeepFolderTree->text(), "Keep the folder structure");
  out.cbOutDirMode->setCurrentIndex(0);  // beside the input: no folder structure to keep
  EXPECT_FALSE(out.chKeepFolderTree->isEnabled());
  out.cbOutDirMode->setCurrentIndex(2);
  EXPECT_TRUE(out.chKeepFolderTree->isEnabled());
  out.chKeepFolderTree->setChecked(true);
  EXPECT_TRUE(M->OutputControls().chKeepFolderTree);
  Restart();
  EXPECT_TRUE(M->OutputWidgets().chKeepFolderTree->isChecked());
}

TEST_F(WindowCommands, TheCommandLineScansFoldersTakesAllMediaAndReportsWhatItLeftOut) {
  const QString lib = FTmp.path() + "/lib";
  ASSERT_TRUE(QDir().mkpath(lib + "/sub"));
  ASSERT_TRUE(QFile::copy(MediaFile("mono.wma"), lib + "/sub/a.wma"));
  ASSERT_TRUE(QFile::copy(MediaFile("tagged.mp3"), lib + "/b.mp3"));
  // A list naming a FIFO: the list is read, the FIFO is not (it would block the analysis).
  const QString fifo = FTmp.path() + "/pipe.wma";
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString lst = FTmp.path() + "/list.lst";
  ASSERT_TRUE(WriteFile(lst, fifo.toUtf8() + "\n"));
  Start({lib, QStringLiteral("-allmedia"), lst});
  TFileListModel& list = M->FileList();
  ASSERT_EQ(list.RowCount(), 2);
  EXPECT_EQ(list.Value(0, colFileName).toString(), "b.mp3");  // -ALLMEDIA holds wherever it stands
  EXPECT_EQ(list.GetNgBaseDirectory(1), lib);
  EXPECT_TRUE(list.IsChecked(1));
  // The FIFO is named once the window is up (Start waited for it), in one message.
  ASSERT_EQ(FDialogs.Warnings.size(), 1);
  EXPECT_TRUE(FDialogs.Warnings[0].contains(fifo));
}

}  // namespace
}  // namespace sonarvo::test
