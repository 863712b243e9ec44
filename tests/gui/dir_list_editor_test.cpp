// The output directory list editor: OK hands the rows back folded, Cancel changes nothing,
// folders come from the dialog, drops and list files; a garbage list file loads nothing harmful.
#include <QAction>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>

#include "config/dir_list_table.h"
#include "config/directory_lists.h"
#include "config/form_list_file_edit.h"
#include "gui_fixture.h"

namespace sonarvo::test {
namespace {

// Runs the main window's "Edit output directory list..." and lets act work in the open editor.
void EditList(TAppWindows& windows, const std::function<void(TFormListFileEdit*)>& act) {
  TFormListFileEdit* editor = windows.Forms().FormListFileEdit;
  QTimer::singleShot(0, editor, [editor, act] {
    EXPECT_TRUE(editor->isModal());
    act(editor);
  });
  bool bRan = false;
  QTimer::singleShot(0, editor, [&bRan] { bRan = true; });
  windows.FormMain()->Actions().actEditOutputDirList->trigger();
  EXPECT_TRUE(bRan);
  EXPECT_FALSE(editor->isVisible());
}

QStringList Values(const QList<TListFileRec>& arr) {
  QStringList out;
  for (const TListFileRec& r : arr) out << r.ItemValue + (r.Active ? QString() : QStringLiteral(" (off)"));
  return out;
}

TEST(DirListEditor, OkFoldsDuplicatesAndRefillsTheBoxCancelChangesNothing) {
  const TPortableLayout layout;
  TRecordingDialogs dialogs;
  const auto windows = StartProgram(layout, dialogs);
  TFormMain* m = windows->FormMain();
  QComboBox* box = m->OutputWidgets().cbOutDir;
  m->OutputWidgets().cbOutDirMode->setCurrentIndex(kOutDirModeCustom);  // the list belongs to this mode
  ASSERT_TRUE(m->Actions().actEditOutputDirList->isEnabled());
  AppParams.ArrListOutputDirectories = {{true, QStringLiteral("/data/Music")}, {false, QStringLiteral("/data/Out")}};
  box->setEditText(QStringLiteral("/data/Music"));

  EditList(*windows, [](TFormListFileEdit* e) {
    // The box's folder is on the list already: no extra row.
    EXPECT_EQ(e->Grid()->rowCount(), 2);
    EXPECT_TRUE(e->AddDirectoryToList(QStringLiteral("/data/New/")));
    EXPECT_FALSE(e->AddDirectoryToList(QStringLiteral("/data/New")));
    e->actAddNewRowExecute();  // left empty: not kept
    EXPECT_EQ(e->Grid()->rowCount(), 4);
    e->reject();
  });
  EXPECT_EQ(Values(AppParams.ArrListOutputDirectories), (QStringList{"/data/Music", "/data/Out (off)"}));

  box->setEditText(QStringLiteral("/data/Other"));
  EditList(*windows, [](TFormListFileEdit* e) {
    ASSERT_EQ(e->Grid()->rowCount(), 3);  // the box's folder as one more row
    EXPECT_EQ(e->Grid()->item(2, TDirListTable::colItemValue)->text(), QStringLiteral("/data/Other/"));
    e->AddDirectoryToList(QStringLiteral("/data/Zeta"));
    // A row typed by hand that names a folder of the list again.
    e->actAddNewRowExecute();
    e->Grid()->item(4, TDirListTable::colItemValue)->setText(QStringLiteral("/data/Out/"));
    e->accept();
  });
  // The later /data/Out/ wins, with its own active flag; the box offers the active entries.
  EXPECT_EQ(Values(AppParams.ArrListOutputDirectories),
            (QStringList{"/data/Music", "/data/Other/", "/data/Zeta", "/data/Out/"}));
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  EXPECT_EQ(items, (QStringList{"/data/Music", "/data/Other/", "/data/Zeta", "/data/Out/"}));
  EXPECT_EQ(box->currentText(), QStringLiteral("/data/Other"));
}

TEST(DirListEditor, SelectionCommandsFoldersAndDrops) {
  const TPortableLayout layout;
  TRecordingDialogs dialogs;
  const auto windows = StartProgram(layout, dialogs);
  TFormListFileEdit* e = windows->Forms().FormListFileEdit;
  e->LoadGridData({{true, QStringLiteral("/a")}, {true, QStringLiteral("/b")}, {true, QStringLiteral("/c")}}, {});
  EXPECT_FALSE(e->RemoveSelectedAction()->isEnabled());
  EXPECT_TRUE(e->SelectAllAction()->isEnabled());
  EXPECT_FALSE(e->UnselectAllAction()->isEnabled());
  e->actSelectAllExecute();
  EXPECT_TRUE(e->RemoveSelectedAction()->isEnabled());
  EXPECT_FALSE(e->SelectAllAction()->isEnabled());
  EXPECT_TRUE(e->UnselectAllAction()->isEnabled());
  e->actUnselectAllExecute();
  e->Grid()->selectRow(2);
  e->Grid()->MoveSelectedRows(-1);
  EXPECT_EQ(e->Grid()->item(1, TDirListTable::colItemValue)->text(), QStringLiteral("/c"));
  e->actRemoveSelectedExecute();
  EXPECT_EQ(e->Grid()->rowCount(), 2);

  QTemporaryDir dir;
  const QString sub = dir.filePath(QStringLiteral("folder"));
  QDir().mkpath(sub);
  dialogs.LastDir.clear();
  e->actAddNewFolderExecute();  // cancelled
  EXPECT_EQ(e->Grid()->rowCount(), 2);
  ASSERT_TRUE(WriteFile(dir.filePath(QStringLiteral("file.txt")), "x"));
  e->AddDroppedFolders({sub, dir.filePath(QStringLiteral("missing")), dir.filePath(QStringLiteral("file.txt"))});
  EXPECT_EQ(e->Grid()->rowCount(), 3);  // only the existing folder
  e->AddDroppedFolders({sub + QLatin1Char('/')});
  EXPECT_EQ(e->Grid()->rowCount(), 3);

  // A folder dropped from the file manager onto the grid.
  const QString other = dir.filePath(QStringLiteral("other"));
  QDir().mkpath(other);
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(other)});
  QWidget* target = e->Grid()->viewport();
  const QPointF at(target->width() / 2.0, target->height() / 2.0);
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &drop);
  ASSERT_EQ(e->Grid()->rowCount(), 4);
  EXPECT_EQ(e->Grid()->item(3, TDirListTable::colItemValue)->text(), other);
}

TEST(DirListEditor, ListFilesOf120EntriesAndGarbage) {
  const TPortableLayout layout;
  TRecordingDialogs dialogs;
  const auto windows = StartProgram(layout, dialogs);
  TFormListFileEdit* e = windows->Forms().FormListFileEdit;
  QList<TListFileRec> many;
  for (int i = 1; i <= 120; ++i) many << TListFileRec{i % 3 != 0, QStringLiteral("/music/%1").arg(i)};
  e->LoadGridData(many, {});
  const QString file = layout.Path(QStringLiteral("data/mine.dirlist"));
  dialogs.SaveFileAnswer = file;
  e->actSaveListExecute();
  EXPECT_EQ(dialogs.LastDir, AppParams.DataDir);
  const QString text = QString::fromUtf8(ReadFile(file));
  EXPECT_TRUE(text.contains(QStringLiteral("[Item_01]\nActive=1\nValue=[/music/1]")));
  EXPECT_TRUE(text.contains(QStringLiteral("[Item_99]")));
  EXPECT_TRUE(text.contains(QStringLiteral("[Item_120]\nActive=0\nValue=[/music/120]")));
  EXPECT_FALSE(text.contains(QStringLiteral(";List of directories")));

  e->LoadGridData({}, {});
  dialogs.OpenFileAnswer = file;
  e->actLoadListExecute();
  QList<TListFileRec> back;
  e->SaveGridData(back);
  ASSERT_EQ(back.size(), 120);
  EXPECT_EQ(back[119].ItemValue, QStringLiteral("/music/120"));
  EXPECT_FALSE(back[119].Active);

  // Garbage: binary bytes, a huge line, brackets without a value.
  QByteArray junk;
  for (int i = 0; i < 4096; ++i) junk += char(i * 37 % 256);
  junk += "\n[x]\nValue=\n[y]\nActive=banana\n[" + QByteArray(100000, 'z') + "]\n";
  const QString garbage = layout.Path(QStringLiteral("data/garbage.dirlist"));
  ASSERT_TRUE(WriteFile(garbage, junk));
  dialogs.OpenFileAnswer = garbage;
  e->actLoadListExecute();
  e->SaveGridData(back);
  EXPECT_TRUE(back.isEmpty());

  // A file that cannot be written is said.
  dialogs.SaveFileAnswer = layout.Path(QStringLiteral("no/such/dir/x.dirlist"));
  e->actSaveListExecute();
  EXPECT_EQ(dialogs.Warnings.size(), 1);
}

}  // namespace
}  // namespace sonarvo::test
