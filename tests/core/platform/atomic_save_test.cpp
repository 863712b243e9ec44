// Every file the program writes for the user — settings, profiles, the directory list, a saved
// file list, the error log and the shell script — is replaced whole or not at all: a folder
// that cannot be written or a full disk leaves the old file as it was, with no stray temporary
// file beside it, and the save reports the failure.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "config/app_params.h"
#include "config/directory_lists.h"
#include "config/profiles.h"
#include "config/settings_file.h"
#include "conversion/batch_script.h"
#include "conversion/error_log.h"
#include "filelist/file_adder.h"
#include "filelist/file_list_model.h"
#include "test_util.h"

using namespace sonarvo;

namespace {

struct TSaveCase {
  const char* name;
  const char* fileName;
  std::function<bool(const QString& file)> save;
};

std::vector<TSaveCase> SaveCases() {
  return {
      {"settings", "sonarvo.ini",
       [](const QString& file) {
         TAppParams ap;
         InitAppParams(ap, QFileInfo(file).path());
         ap.IniName = file;
         TSettingsRecords s;
         s.MainWindow.Left = 123;
         return SaveSettingsToIni(ap, s, true);
       }},
      {"profile", "last.ini",
       [](const QString& file) { return SaveProfile(file, TEncoderControls{}); }},
      {"directory list", "directories.lst",
       [](const QString& file) {
         TAppParams ap;
         ap.ListFile_Directories = file;
         ap.ArrListOutputDirectories = {{true, QStringLiteral("/music/out")}, {false, QStringLiteral("/tmp")}};
         return SaveListFiles(ap);
       }},
      {"file list", "files.lst",
       [](const QString& file) {
         TFileListModel list;
         for (int i = 0; i < 50; ++i) list.AppendRow();
         return TFileAdder(list, {}).SaveFileList(file);
       }},
      {"error log", "errors.log",
       [](const QString& file) {
         TErrorLog log;
         for (int i = 1; i <= 20; ++i) log.AddErrorLogEntry(QStringLiteral("File no %1 is probably damaged!").arg(i), i);
         return log.SaveToFile(file);
       }},
      {"shell script", "convert.sh",
       [](const QString& file) {
         TBatchScript script;
         script.Start(QStringLiteral("/usr/bin/ffmpeg"));
         for (int i = 1; i <= 20; ++i) script.AddJob(i, {"-i", "in.wav", "out.mp3"});
         script.Finish();
         return script.SaveToFile(file);
       }},
  };
}

const QByteArray kOld = "; the old contents, which must survive\n[MAIN]\nLeft=7\n";

// A tmpfs of 64 kB at dir, for a disk that fills up; false where mounting is not allowed.
bool MountSmallDisk(const QString& dir) {
  return ::mount("tmpfs", QFile::encodeName(dir).constData(), "tmpfs", 0, "size=64k") == 0;
}

// Fills the disk that holds dir to the last byte.
void FillDisk(const QString& dir) {
  QFile filler(dir + QStringLiteral("/filler"));
  ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
  const QByteArray block(1024, 'f');
  while (filler.write(block) == block.size() && filler.flush()) {
  }
  // The last, partial block.
  while (filler.write("f", 1) == 1 && filler.flush()) {
  }
}

// The old file is whole and nothing else but the named files is in dir.
void ExpectOldFileKept(const QString& dir, const QString& file, const QStringList& others = {}) {
  EXPECT_EQ(test::ReadFile(file), kOld);
  QStringList expected = others;
  expected << QFileInfo(file).fileName();
  expected.sort();
  QStringList present = QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System);
  present.sort();
  EXPECT_EQ(present, expected);
}

TEST(AtomicSave, ReadOnlyFolderKeepsTheOldFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "as root a folder's permissions do not stop writes";
  for (const TSaveCase& c : SaveCases()) {
    SCOPED_TRACE(c.name);
    QTemporaryDir tmp;
    const QString file = tmp.path() + QLatin1Char('/') + QLatin1String(c.fileName);
    ASSERT_TRUE(test::WriteFile(file, kOld));
    ASSERT_TRUE(QFile::setPermissions(tmp.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    EXPECT_FALSE(c.save(file));
    ExpectOldFileKept(tmp.path(), file);
    ASSERT_TRUE(QFile::setPermissions(tmp.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    // Where it can be written, the same save replaces the file.
    EXPECT_TRUE(c.save(file));
    EXPECT_NE(test::ReadFile(file), kOld);
  }
}

TEST(AtomicSave, FullDiskKeepsTheOldFile) {
  for (const TSaveCase& c : SaveCases()) {
    SCOPED_TRACE(c.name);
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString disk = tmp.path() + QStringLiteral("/disk");
    ASSERT_TRUE(QDir().mkpath(disk));
    if (!MountSmallDisk(disk)) GTEST_SKIP() << "no tmpfs can be mounted here";
    const std::unique_ptr<const char, std::function<void(const char*)>> unmount(
        "", [&disk](const char*) { ::umount(QFile::encodeName(disk).constData()); });
    const QString file = disk + QLatin1Char('/') + QLatin1String(c.fileName);
    ASSERT_TRUE(test::WriteFile(file, kOld));
    FillDisk(disk);
    EXPECT_FALSE(c.save(file));
    ExpectOldFileKept(disk, file, {QStringLiteral("filler")});
    // With room again, the same save replaces the file.
    QFile::remove(disk + QStringLiteral("/filler"));
    EXPECT_TRUE(c.save(file));
    EXPECT_NE(test::ReadFile(file), kOld);
  }
}

}  // namespace
