// The file information window on real media: values per stream, the FFmpeg table and the
// FFprobe tree with their kinds, the MediaInfo page, Save and Copy, a deleted file, the list's
// selection, and its section of the settings file.
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QTableWidget>
#include <QTreeWidget>

#include "auxwindows/form_file_info.h"
#include "auxwindows/info_row_colors.h"
#include "filelist/file_list_view.h"
#include "gui_fixture.h"

namespace sonarvo::test {
namespace {

// SONARVO_MEDIA_DIR is a string literal macro joined at compile time with "/", so for example
// Media("mono.wma") names mono.wma in that directory.
QString Media(const char* name) { return QStringLiteral(SONARVO_MEDIA_DIR "/") + QLatin1String(name); }

// The settings are written before the start so the window comes up in English with every media
// file accepted. extra is appended as raw text, so it must bring its own section header and
// trailing newline. files are passed to StartProgram as the start arguments.
std::unique_ptr<TAppWindows> StartWith(const TPortableLayout& layout, TRecordingDialogs& dialogs, const QStringList& files,
                                       const QByteArray& extra = {}) {
  // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions that
  // return void.
  EXPECT_TRUE(layout.WriteSettings("[MAIN]\nLanguageIni=English.ini\nAcceptAllMediaFiles=1\n" + extra));
  return StartProgram(layout, dialogs, files);
}

TEST(FileInfo, AWmaFileItsValuesAndItsReportSavedAndCopied) {
  const TPortableLayout layout;
  TRecordingDialogs dialogs;
  const QString wma = Media("tagged.wma");
  const auto windows = StartWith(layout, dialogs, {wma});
  TFormMain* m = windows->FormMain();
  TFormFileInfo* info = windows->Forms().FormFileInfo;
  ASSERT_EQ(m->FileList().RowCount(), 1);

  // Showing the window selects row 0 in the grid, and the window takes its file from that row.
  m->Actions().actShowHideFileInfo->trigger();
  ASSERT_TRUE(info->isVisible());
  EXPECT_EQ(m->Grid()->SelectedRow(), 0);
  EXPECT_EQ(info->FullFileName(), wma);
  EXPECT_FALSE(info->IsFileMissing());
  EXPECT_TRUE(info->GeneralValue(0).endsWith(QStringLiteral(" bytes)"))) << info->GeneralValue(0).toStdString();
  EXPECT_TRUE(info->GeneralValue(1).startsWith(QStringLiteral("00:00:10"))) << info->GeneralValue(1).toStdString();
  EXPECT_EQ(info->GeneralValue(6), QStringLiteral("1"));
  EXPECT_TRUE(info->AudioValue(0).startsWith(QStringLiteral("WMA"))) << info->AudioValue(0).toStdString();
  EXPECT_EQ(info->AudioValue(3), QStringLiteral("2"));
  EXPECT_EQ(info->AudioValue(4), QStringLiteral("44 100 Hz"));
  // With only one audio stream, the selector holds one entry but is disabled.
  EXPECT_FALSE(info->AudioStreamSelector()->isEnabled());
  EXPECT_EQ(info->AudioStreamSelector()->count(), 1);

  QTableWidget* table = info->DataStreamTable();
  ASSERT_GE(table->rowCount(), 1);
  EXPECT_TRUE(table->item(0, 0)->text().startsWith(QStringLiteral("Stream #0:0")));
  EXPECT_TRUE(table->item(0, 1)->text().startsWith(QStringLiteral("Audio: wmav2")));
  // Each row stores its kind under INFO_ROW_KIND_ROLE as an int, which the colouring uses. Here
  // the first stream must be marked irkAudio.
  EXPECT_EQ(table->item(0, 1)->data(INFO_ROW_KIND_ROLE).toInt(), irkAudio);
  QTreeWidget* tree = info->DetailTree();
  ASSERT_GE(tree->topLevelItemCount(), 2);
  EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("FORMAT - asf"));
  EXPECT_EQ(tree->topLevelItem(0)->data(0, INFO_ROW_KIND_ROLE).toInt(), irkFormat);
  EXPECT_EQ(tree->topLevelItem(1)->text(0), QStringLiteral("STREAMS (1)"));
  EXPECT_TRUE(tree->topLevelItem(1)->child(0)->text(0).startsWith(QStringLiteral("Stream 1 - audio - wmav2")));
  EXPECT_TRUE(info->MediaInfoText().contains(QStringLiteral("Windows Media"))) << info->MediaInfoText().toStdString();
  EXPECT_FALSE(info->FFprobeText().isEmpty());

  const QString saved = layout.Path(QStringLiteral("report.txt"));
  dialogs.SaveFileAnswer = saved;
  info->actSaveExecute();
  // LastDir records the name the save dialog suggested: the media file's full path with _info.txt
  // appended.
  EXPECT_EQ(dialogs.LastDir, wma + QStringLiteral("_info.txt"));
  const QString report = QString::fromUtf8(ReadFile(saved));
  EXPECT_TRUE(report.startsWith(QStringLiteral("Sonarvo 1.4  [64-bit] - File information report\n"))) << report.toStdString();
  for (const char* part : {"File: ", "GENERAL INFO", "CRC32: $", "AUDIO STREAM 1", "DATA STREAMS:   (FFmpeg)",
                           "\nMediaInfo\n", "\nFFprobe\n", "TOOLS INFO"})
    EXPECT_TRUE(report.contains(QString::fromUtf8(part))) << part;
  EXPECT_TRUE(report.contains(QStringLiteral("\n          File name: ")));  // the tools' labels 20 wide
  // The report uses bare line feeds only, with no carriage returns.
  EXPECT_FALSE(report.contains(QLatin1Char('\r')));

  info->actCopyToClipboardExecute();
  // Both sides are trimmed, so only leading and trailing whitespace may differ between the
  // clipboard and the saved report.
  EXPECT_EQ(QGuiApplication::clipboard()->text().trimmed(), report.trimmed());

  // F10 again hides the window.
  m->Actions().actShowHideFileInfo->trigger();
  EXPECT_FALSE(info->isVisible());
}

TEST(FileInfo, ThreeAudioStreamsAndTheStreamSelector) {
  const TPortableLayout layout;
  TRecordingDialogs dialogs;
  const auto windows = StartWith(layout, dialogs, {Media("three.mka")});
  TFormMain* m = windows->FormMain();
  TFormFileInfo* info = windows->Forms().FormFileInfo;
  m->Actions().actShowHideFileInfo->trigger();
  QComboBox* sel = info->AudioStreamSelector();
  ASSERT_EQ(sel->count(), 3);
  EXPECT_TRUE(sel->isEnabled());
  EXPECT_EQ(sel->currentIndex(), 0);
  EXPECT_EQ(info->GeneralValue(6), QStringLiteral("3"));
  const QString firstCodec = info->AudioValue(0);
  EXPECT_TRUE(firstCodec.contains(QStringLiteral("orbis"), Qt::CaseInsensitive)) << firstCodec.toStdString();
  const QString firstLanguage = info->AudioValue(8);

  struct Expect {
    int index;
    const char* codec;
    const char* rate;  // nullptr: whatever MediaInfo makes of Opus
  };
  // The order 1, 2, 0 ends back on stream 0, which shows the values are refreshed on each change
  // and not only on the first one. AudioValue(11) must equal the selected index.
  for (const Expect& e : {Expect{1, "flac", "48 000 Hz"}, Expect{2, "opus", nullptr}, Expect{0, "vorbis", "44 100 Hz"}}) {
    sel->setCurrentIndex(e.index);
    EXPECT_EQ(sel->currentIndex(), e.index);
    EXPECT_TRUE(info->AudioValue(0).contains(QLatin1String(e.codec), Qt::CaseInsensitive))
        << e.index << " " << info->AudioValue(0).toStdString();
    if (e.rate) {
      EXPECT_EQ(info->AudioValue(4), QLatin1String(e.rate)) << e.index;
    }
    EXPECT_EQ(info->AudioValue(11), QString::number(e.index)) << e.index;
  }
  sel->setCurrentIndex(1);
  EXPECT_NE(info->AudioValue(8), firstLanguage);
  EXPECT_FALSE(info->AudioValue(8).isEmpty());

  QTableWidget* table = info->DataStreamTable();
  ASSERT_EQ(table->rowCount(), 3);
  for (int r = 0; r < 3; ++r) EXPECT_EQ(table->item(r, 1)->data(INFO_ROW_KIND_ROLE).toInt(), irkAudio);
  EXPECT_EQ(info->DetailTree()->topLevelItem(1)->text(0), QStringLiteral("STREAMS (3)"));
}

// The file is removed after it was added, so the list still holds its row. The window must report
// it missing, build no detail tree and raise no warning.
TEST(FileInfo, AFileDeletedAfterItWasAddedSaysSo) {
  const TPortableLayout layout;
  TRecordingDialogs dialogs;
  const QString copy = layout.Path(QStringLiteral("gone.wma"));
  ASSERT_TRUE(QFile::copy(Media("mono.wma"), copy));
  const auto windows = StartWith(layout, dialogs, {copy});
  ASSERT_EQ(windows->FormMain()->FileList().RowCount(), 1);
  ASSERT_TRUE(QFile::remove(copy));
  TFormFileInfo* info = windows->Forms().FormFileInfo;
  windows->FormMain()->Actions().actShowHideFileInfo->trigger();
  EXPECT_TRUE(info->IsFileMissing());
  EXPECT_EQ(info->FullFileName(), copy);
  EXPECT_EQ(info->DetailTree()->topLevelItemCount(), 0);
  EXPECT_TRUE(dialogs.Warnings.isEmpty());
}

TEST(FileInfo, FollowsTheSelectedRowAndKeepsItsPageAndSize) {
  const TPortableLayout layout;
  TRecordingDialogs dialogs;
  const auto windows =
      StartWith(layout, dialogs, {Media("mono.wma"), Media("plain.asf")}, "[FileInfo]\nWidth=700\nActiveTab=FFPROBE\n");
  TFormMain* m = windows->FormMain();
  TFormFileInfo* info = windows->Forms().FormFileInfo;
  EXPECT_EQ(info->ActiveTab(), fitFFprobe);
  EXPECT_EQ(info->width(), 700);
  m->Actions().actShowHideFileInfo->trigger();
  EXPECT_EQ(info->FullFileName(), Media("mono.wma"));
  m->Grid()->selectRow(1);
  EXPECT_EQ(info->FullFileName(), Media("plain.asf"));

  info->SetActiveTab(fitMediaInfo);
  info->resize(760, 650);
  // Closing the window writes its section of the settings file, which is read right after.
  info->close();
  const QString ini = QString::fromUtf8(ReadFile(layout.IniName()));
  EXPECT_TRUE(ini.contains(QStringLiteral("ActiveTab=MediaInfo"))) << ini.toStdString();
  EXPECT_TRUE(ini.contains(QStringLiteral("Width=760")));
  // Hidden, it no longer follows the list.
  m->Grid()->selectRow(0);
  EXPECT_EQ(info->FullFileName(), Media("plain.asf"));
}

TEST(FileInfo, ColoursFollowTheStyle) {
  const TPortableLayout layout;
  TRecordingDialogs dialogs;
  const auto windows = StartProgram(layout, dialogs);
  TFormFileInfo* info = windows->Forms().FormFileInfo;
  // These are the default style's colours. Changing the style changes them, and switching back to
  // Windows restores the default for the checks below.
  EXPECT_EQ(info->CodecColor(), QColor(0, 128, 0));
  EXPECT_EQ(info->LanguageColor(), QColor(0, 0, 255));
  windows->ChangeStyle(QStringLiteral("Carbon"));
  EXPECT_EQ(info->CodecColor(), QColor(102, 255, 102));
  EXPECT_EQ(info->LanguageColor(), QColor(141, 191, 245));
  windows->ChangeStyle(QStringLiteral("Windows"));

  // A selected row: stronger and darker on light styles, lighter on dark ones; grid lines darker.
  const QColor audio = InfoRowQColor(irkAudio, false);
  EXPECT_EQ(audio, QColor(213, 234, 220));
  EXPECT_LT(SelectedInfoRowColor(audio, false).lightness(), audio.lightness());
  EXPECT_GT(SelectedInfoRowColor(audio, false).hslSaturation(), audio.hslSaturation());
  EXPECT_GT(SelectedInfoRowColor(InfoRowQColor(irkAudio, true), true).lightness(), InfoRowQColor(irkAudio, true).lightness());
  // The expected values match each channel scaled by 0.85 on a light style (200, 100, 20 gives
  // 170, 85, 17) and by 0.78 on a dark one, with the fraction dropped (20 × 0.78 = 15.6 gives 15).
  EXPECT_EQ(InfoRowGridLineColor(QColor(200, 100, 20), false), QColor(170, 85, 17));
  EXPECT_EQ(InfoRowGridLineColor(QColor(200, 100, 20), true), QColor(156, 78, 15));
  // A row of kind irkNone gets no colour, so the returned colour is invalid rather than a default
  // shade.
  EXPECT_FALSE(InfoRowQColor(irkNone, false).isValid());
}

}  // namespace
}  // namespace sonarvo::test
