// The file list on screen: every way of adding files, drops, the list commands, the footer,
// sorting by a header click, dragging rows, and long adds that keep the window alive.
#include <QHeaderView>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <sys/stat.h>

#include "filelist/file_list_columns.h"
#include "filelist/file_list_view.h"
#include "filelist/grid_footer.h"
#include "gui_fixture.h"

namespace sonarvo::test {
namespace {

// A drop as the desktop delivers it: the drag enters the widget, then is dropped there.
void DragAndDrop(QWidget* target, const QPoint& at, QMimeData* mime, Qt::DropAction action) {
  QDragEnterEvent enter(at, action, mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  QDropEvent drop(at, action, mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
}

class FileList : public TShownWindowTest {
 protected:
  void Start(const QByteArray& settings = "[MAIN]\nFileAnalysis=Quick\n", const QStringList& args = {}) {
    StartShown(settings, args);
  }
  QString Copy(const QString& medium, const QString& rel) { return CopyMedium(medium, rel); }
  QStringList Names() const {
    QStringList out;
    for (int r = 0; r < M->FileList().RowCount(); ++r) out << M->FileList().Value(r, colFileName).toString().trimmed();
    return out;
  }
};

TEST_F(FileList, AddFilesAddFolderAndLoadAndSaveAList) {
  Start();
  TFileListModel& list = M->FileList();
  // Add files: the dialog's filter, its selection in order; a type not accepted is left out.
  FDialogs.OpenFilesAnswer = {MediaFile("tagged.wma"), MediaFile("tone.wav"), MediaFile("truncated.wma")};
  M->Actions().actAddFiles->trigger();
  EXPECT_EQ(FDialogs.LastFilter, QStringLiteral("Windows Media files (*.wma *.wmv *.asf)"));
  EXPECT_EQ(Names(), (QStringList{"tagged.wma", "truncated.wma"}));
  EXPECT_EQ(list.Value(0, colTagArtist).toString(), QStringLiteral("Test Artist"));
  EXPECT_EQ(list.Value(1, colStatus).toString(), QStringLiteral("Ready"));  // unreadable, still a row
  const int icon = list.Value(0, colIcon).toInt();
  EXPECT_GE(icon, 0);
  EXPECT_FALSE(M->Grid()->Image(icon).isNull());
  EXPECT_EQ(list.Value(1, colIcon).toInt(), icon);  // one icon per extension

  // Add folder: recursively, each row with the folder as its base; the next dialog starts there.
  const QString lib = FTmp.path() + "/lib";
  Copy("mono.wma", "lib/b.wma");
  Copy("mono.wma", "lib/Sub/a.wma");
  ASSERT_TRUE(WriteFile(lib + "/notes.txt", "x"));
  FDialogs.DirectoryAnswer = lib;
  M->Actions().actAddFolder->trigger();
  EXPECT_EQ(FDialogs.LastDir, MediaDir());
  EXPECT_EQ(Names(), (QStringList{"tagged.wma", "truncated.wma", "b.wma", "a.wma"}));
  EXPECT_EQ(list.GetNgBaseDirectory(3), lib);
  EXPECT_TRUE(list.GetNgBaseDirectory(0).isEmpty());

  // Load file list: a missing entry is skipped, the rest added, nothing said.
  const QString lst = FTmp.path() + "/list.lst";
  ASSERT_TRUE(WriteFile(lst, (MediaFile("video.wmv") + "\r\n" + FTmp.path() + "/gone.wma\r\n").toUtf8()));
  FDialogs.OpenFileAnswer = lst;
  M->Actions().actLoadFileList->trigger();
  EXPECT_EQ(FDialogs.LastDir, lib);
  EXPECT_EQ(FDialogs.LastFilter, QStringLiteral("File list (*.lst)"));
  EXPECT_EQ(Names().last(), QStringLiteral("video.wmv"));
  EXPECT_TRUE(FDialogs.Warnings.isEmpty()) << FDialogs.Warnings.join('\n').toStdString();

  // Save file list: one line per row.
  FDialogs.SaveFileAnswer = FTmp.path() + "/saved.lst";
  M->Actions().actSaveFileList->trigger();
  const QList<QByteArray> lines = ReadFile(FDialogs.SaveFileAnswer).split('\n');
  EXPECT_EQ(lines.size(), list.RowCount() + 1);
  EXPECT_EQ(lines.first(), MediaFile("tagged.wma").toUtf8() + '\r');
  EXPECT_FALSE(M->IsAdding());
  EXPECT_FALSE(M->Grid()->IsBusy());
}

TEST_F(FileList, ADropOfFilesFoldersAndAListIsSortedWithTheListInItsPlace) {
  Start("[MAIN]\nFileAnalysis=None\n");
  const QString z = Copy("mono.wma", "drop/z.wma");
  const QString m = Copy("mono.wma", "drop/m.wma");
  Copy("mono.wma", "drop/c_folder/inner.wma");
  const QString b = Copy("mono.wma", "drop/b.wma");
  ASSERT_TRUE(WriteFile(FTmp.path() + "/drop/k.lst", m.toUtf8() + "\n"));
  // Dropped as a file manager hands them over: in no order, the list in the middle.
  Q_EMIT M->Grid()->FilesDropped({z, FTmp.path() + "/drop/k.lst", FTmp.path() + "/drop/c_folder", b});
  EXPECT_EQ(Names(), (QStringList{"b.wma", "inner.wma", "m.wma", "z.wma"}));
  for (int r = 0; r < 4; ++r) EXPECT_EQ(M->FileList().Value(r, colNo).toInt(), r + 1);

  // A real drop event on the grid: taken after the drop has finished.
  M->FileList().ClearFileList();
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(z)});
  DragAndDrop(M->Grid()->viewport(), QPoint(10, 10), &mime, Qt::CopyAction);
  EXPECT_EQ(M->FileList().RowCount(), 0);
  QApplication::processEvents();
  EXPECT_EQ(Names(), (QStringList{"z.wma"}));
}

TEST_F(FileList, FilesThatCannotBeAddedAreReportedOnceAfterTheAdd) {
  Start("[MAIN]\nFileAnalysis=None\n");
  const QString fifo1 = FTmp.path() + "/pipe1.wma", fifo2 = FTmp.path() + "/pipe2.wma";
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo1).constData(), 0600), 0);
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo2).constData(), 0600), 0);
  const QString good = Copy("mono.wma", "good.wma");
  Q_EMIT M->Grid()->FilesDropped({fifo1, good, fifo2});
  EXPECT_EQ(Names(), (QStringList{"good.wma"}));
  ASSERT_EQ(FDialogs.Warnings.size(), 1);
  EXPECT_TRUE(FDialogs.Warnings[0].startsWith("2 files were not added")) << FDialogs.Warnings[0].toStdString();
  EXPECT_TRUE(FDialogs.Warnings[0].contains(fifo1));
  EXPECT_TRUE(FDialogs.Warnings[0].contains(fifo2));
}

TEST_F(FileList, CheckCommandsRemoveAndTheFooter) {
  Start("[MAIN]\nFileAnalysis=Quick\n");
  FDialogs.OpenFilesAnswer = {MediaFile("tagged.wma"), MediaFile("mono.wma"), MediaFile("plain.asf"),
                              MediaFile("video.wmv"), MediaFile("with blank.wma")};
  M->Actions().actAddFiles->trigger();
  TFileListModel& list = M->FileList();
  ASSERT_EQ(list.RowCount(), 5);
  TGridFooter* footer = M->Grid()->Footer();
  ASSERT_NE(footer, nullptr);
  EXPECT_TRUE(footer->isVisible());
  EXPECT_EQ(list.Footer(colNo), "5");
  EXPECT_EQ(list.Footer(colActive), "5");
  EXPECT_EQ(list.Footer(colDuration), "00:00:24");  // 10 + 4 + 3 + 3 + 4 seconds

  M->Actions().actUncheckAll->trigger();
  EXPECT_EQ(list.Footer(colActive), "0");
  EXPECT_TRUE(list.Footer(colDuration).isEmpty());
  EXPECT_FALSE(M->Actions().actConvert->isEnabled());
  SelectRows(M->Grid(), {1, 3});
  QApplication::processEvents();  // the selection reaches the commands' states
  M->Actions().actCheckSelected->trigger();
  EXPECT_EQ(list.GetNgCheckedCount(), 2);
  EXPECT_EQ(list.Footer(colDuration), "00:00:07");
  M->Actions().actInvertSelection->trigger();
  EXPECT_EQ(list.Footer(colActive), "3");
  QTest::keyClick(M->Grid(), Qt::Key_Space);  // the selected rows 2 and 4 are unchecked: Space checks them
  EXPECT_EQ(list.GetNgCheckedCount(), 5);
  QApplication::processEvents();
  M->Actions().actUncheckSelected->trigger();

  // Remove: the checked rows 1, 3 and 5 go; the others are numbered 1 and 2.
  M->Actions().actRemoveChecked->trigger();
  EXPECT_EQ(Names(), (QStringList{"mono.wma", "video.wmv"}));
  EXPECT_EQ(list.Value(1, colNo).toInt(), 2);
  EXPECT_EQ(list.Footer(colNo), "2");
  M->Actions().actCheckAll->trigger();
  EXPECT_FALSE(M->Actions().actCheckAll->isEnabled());
  M->Actions().actClearFileList->trigger();
  EXPECT_EQ(list.RowCount(), 0);
  EXPECT_FALSE(M->Actions().actClearFileList->isEnabled());
}

// The footer's part beyond the last column: drawn as the header draws its own in the platform's
// look, light or dark, and in the footer colour of a style; never left black.
TEST_F(FileList, TheFootersPartBeyondTheColumnsIsPaintedLikeTheRestOfIt) {
  Start();
  FDialogs.OpenFilesAnswer = {MediaFile("tagged.wma")};
  M->Actions().actAddFiles->trigger();
  TFileListView* grid = M->Grid();
  for (int c = 0; c < FILE_LIST_COLUMN_COUNT; ++c)
    if (c != colNo && c != colFileName) grid->setColumnHidden(c, true);
  const QPalette platform = QApplication::palette();
  QPalette dark = platform;
  for (const auto& [role, colour] : {std::pair{QPalette::Window, "#353535"}, {QPalette::Button, "#3c3c3c"},
                                     {QPalette::Base, "#2a2a2a"}, {QPalette::WindowText, "#e0e0e0"},
                                     {QPalette::ButtonText, "#e0e0e0"}, {QPalette::Text, "#e0e0e0"}})
    dark.setColor(role, QColor(QLatin1String(colour)));
  const auto near = [](QColor a, QColor b) {
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 && std::abs(a.blue() - b.blue()) <= 3;
  };
  struct TLook {
    const char* Style;
    const QPalette* Palette;
  };
  for (const TLook& look : {TLook{"Windows", &platform}, TLook{"Windows", &dark}, TLook{"Carbon", nullptr}}) {
    FWindows->ChangeStyle(QString::fromLatin1(look.Style));
    if (look.Palette) QApplication::setPalette(*look.Palette);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    const QString where = QString::fromLatin1(look.Style) + (look.Palette == &dark ? " dark" : "");
    TGridFooter* footer = grid->Footer();
    const int columnsEnd = grid->horizontalHeader()->length();
    ASSERT_LT(columnsEnd + 100, footer->width()) << qPrintable(where);
    const QImage img = footer->grab().toImage();
    const int y = img.height() / 2;
    for (const int x : {columnsEnd + 40, img.width() - 3}) {
      const QColor got = img.pixelColor(x, y);
      EXPECT_NE(got, QColor(Qt::black)) << qPrintable(where) << " at " << x;
      if (look.Palette) {
        // The header's own empty part, at the same height, is the reference.
        const QImage head = grid->horizontalHeader()->grab().toImage();
        EXPECT_TRUE(near(got, head.pixelColor(head.width() - 3, y)))
            << qPrintable(where) << " at " << x << ": " << qPrintable(got.name());
      } else {
        EXPECT_EQ(got, grid->FooterColors().Background) << qPrintable(where) << " at " << x;
      }
    }
  }
  QApplication::setPalette(platform);
  FWindows->ChangeStyle(QStringLiteral("Windows"));
}

// While the list has no rows, a quiet hint is painted in its middle and given to screen readers,
// in the language of the window.
TEST_F(FileList, AnEmptyListShowsAHintUntilItHasRows) {
  Start();
  TFileListView* grid = M->Grid();
  const QString english = QStringLiteral("Drop files or folders here, or press Ctrl+O");
  EXPECT_EQ(grid->EmptyHint(), english);
  EXPECT_EQ(grid->accessibleDescription(), english);
  // The bounding box of the pixels that differ from the empty list's background.
  const auto painted = [grid] {
    QApplication::processEvents();
    const QImage img = grid->viewport()->grab().toImage();
    const QColor background = img.pixelColor(img.width() - 2, img.height() - 2);
    QRect box;
    for (int y = 30; y < img.height(); ++y)  // below any first row
      for (int x = 0; x < img.width(); ++x)
        if (img.pixelColor(x, y) != background) box |= QRect(x, y, 1, 1);
    return std::make_pair(box, img.size());
  };
  const auto [box, size] = painted();
  ASSERT_FALSE(box.isEmpty());
  EXPECT_LE(std::abs(box.center().x() - size.width() / 2), 3);
  EXPECT_LE(std::abs(box.center().y() - size.height() / 2), 3);
  EXPECT_LT(box.height(), 40);  // one line of text

  FDialogs.OpenFilesAnswer = {MediaFile("tagged.wma")};
  M->Actions().actAddFiles->trigger();
  EXPECT_TRUE(painted().first.isEmpty());
  EXPECT_TRUE(grid->accessibleDescription().isEmpty());
  M->Actions().actClearFileList->trigger();
  EXPECT_FALSE(painted().first.isEmpty());
  EXPECT_EQ(grid->accessibleDescription(), english);

  FWindows->ChangeLanguage(QStringLiteral("German.ini"));
  EXPECT_EQ(grid->EmptyHint(), QStringLiteral("Dateien oder Ordner hierher ziehen oder Strg+O drücken"));
  FWindows->ChangeLanguage(QStringLiteral("Polish.ini"));
  EXPECT_EQ(grid->EmptyHint(), QStringLiteral("Upuść tutaj pliki lub foldery albo naciśnij Ctrl+O"));
  EXPECT_EQ(grid->accessibleDescription(), grid->EmptyHint());
}

TEST_F(FileList, AHeaderClickSortsByTheColumnsKindAndASecondClickReverses) {
  Start("[MAIN]\nFileAnalysis=Quick\n");
  FDialogs.OpenFilesAnswer = {MediaFile("mono.wma"), MediaFile("tagged.wma"), MediaFile("plain.asf")};
  M->Actions().actAddFiles->trigger();
  M->FileList().SetChecked(1, false);
  QHeaderView* header = M->Grid()->horizontalHeader();
  const auto click = [&](int col) {
    const QPoint at(header->sectionViewportPosition(col) + header->sectionSize(col) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  };
  const struct {
    TFileListColumn column;
    QStringList ascending;
  } cases[] = {
      {colFileName, {"mono.wma", "plain.asf", "tagged.wma"}},      // text
      {colSize, {"mono.wma", "plain.asf", "tagged.wma"}},          // by number: as text "169.60 KB" would come first
      {colDuration, {"plain.asf", "mono.wma", "tagged.wma"}},      // 3 s, 4 s, 10 s
      {colActive, {"tagged.wma", "mono.wma", "plain.asf"}},        // unchecked first
  };
  for (const auto& c : cases) {
    ASSERT_FALSE(M->Grid()->isColumnHidden(c.column));
    click(c.column);
    EXPECT_EQ(Names(), c.ascending) << ColumnDef(c.column).Name;
    click(c.column);
    QStringList descending = c.ascending;
    std::reverse(descending.begin(), descending.end());
    if (c.column != colActive) {
      EXPECT_EQ(Names(), descending) << ColumnDef(c.column).Name;
    }
    EXPECT_EQ(header->sortIndicatorSection(), c.column);
  }
  // The numbers stay with their rows.
  click(colNo);
  EXPECT_EQ(Names(), (QStringList{"mono.wma", "tagged.wma", "plain.asf"}));
}

TEST_F(FileList, ADraggedRowTakesItsDataToItsNewPlace) {
  Start("[MAIN]\nFileAnalysis=Quick\n");
  FDialogs.OpenFilesAnswer = {MediaFile("tagged.wma"), MediaFile("mono.wma"), MediaFile("plain.asf")};
  M->Actions().actAddFiles->trigger();
  TFileListView* ng = M->Grid();
  SelectRows(ng, {0});
  const QString artist = M->FileList().Value(0, colTagArtist).toString();
  QMimeData mime;
  mime.setData(TFileListView::ROWS_MIME_TYPE, QByteArray::number(reinterpret_cast<quintptr>(ng)));
  // Below the middle of the last row: after it.
  const QPoint at(40, ng->rowViewportPosition(2) + ng->rowHeight(2) - 2);
  DragAndDrop(ng->viewport(), at, &mime, Qt::MoveAction);
  EXPECT_EQ(Names(), (QStringList{"mono.wma", "plain.asf", "tagged.wma"}));
  EXPECT_EQ(M->FileList().Value(2, colTagArtist).toString(), artist);
  EXPECT_EQ(M->FileList().Value(2, colNo).toInt(), 1);
  EXPECT_EQ(ng->SelectedRows(), QList<int>{2});  // the selection went with it

  // Rows of another list, or with row moving switched off, do not move.
  TListViewOptions o = ng->ViewOptions();
  o.bAllowRowMoving = false;
  ng->ApplyViewOptions(o);
  DragAndDrop(ng->viewport(), QPoint(40, 2), &mime, Qt::MoveAction);
  EXPECT_EQ(Names().first(), QStringLiteral("mono.wma"));
}

TEST_F(FileList, ALongAddKeepsTheWindowAliveAndACloseStopsItAtTheNextFile) {
  Start("[MAIN]\nFileAnalysis=None\n");
  for (int i = 0; i < 40; ++i) Copy("mono.wma", QStringLiteral("many/%1.wma").arg(i, 2, 10, QLatin1Char('0')));
  FDialogs.DirectoryAnswer = FTmp.path() + "/many";
  bool bBusy = false, bRemoveDisabled = false, bAddDisabled = false;
  int rowsAtClose = -1;
  QTimer::singleShot(0, M, [&] {
    bBusy = M->IsAdding() && M->Grid()->IsBusy() && QApplication::overrideCursor() != nullptr;
    bRemoveDisabled = !M->Actions().actRemoveChecked->isEnabled() && !M->Actions().actClearFileList->isEnabled();
    bAddDisabled = !M->Actions().actAddFolder->isEnabled();
    rowsAtClose = M->FileList().RowCount();
    M->close();
  });
  M->Actions().actAddFolder->trigger();
  EXPECT_TRUE(bBusy);
  EXPECT_TRUE(bRemoveDisabled);
  EXPECT_TRUE(bAddDisabled);
  EXPECT_TRUE(M->IsClosed());
  EXPECT_GE(rowsAtClose, 0);
  EXPECT_EQ(M->FileList().RowCount(), rowsAtClose);  // not one file after the close
  EXPECT_LT(M->FileList().RowCount(), 40);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(FDialogs.Warnings.isEmpty());
}

TEST_F(FileList, ADropOfTenThousandFilesKeepsTheWindowResponsive) {
  Start("[MAIN]\nFileAnalysis=None\n");
  const QString dir = FTmp.path() + "/big";
  QDir().mkpath(dir);
  QStringList names;
  for (int i = 0; i < 10000; ++i) {
    names << dir + QStringLiteral("/%1.wma").arg(i, 5, 10, QLatin1Char('0'));
    QFile f(names.last());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(0);
  Q_EMIT M->Grid()->FilesDropped(names);
  timer.stop();
  EXPECT_EQ(M->FileList().RowCount(), 10000);
  // The event loop ran again and again during the drop (paced so that painting takes a small
  // share of the time), not only once at its end.
  EXPECT_GE(ticks, 2);
  // The list shows its end and the footer its count.
  EXPECT_EQ(M->FileList().Footer(colNo), "10 000");
  EXPECT_EQ(M->Grid()->verticalScrollBar()->value(), M->Grid()->verticalScrollBar()->maximum());
}

}  // namespace
}  // namespace sonarvo::test
