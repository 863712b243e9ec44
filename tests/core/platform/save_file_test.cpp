/*
 * Checks SaveFileContents. An existing regular file is replaced with the new contents, a character
 * device or fifo is written through in place and keeps its type, and a directory fails with an
 * error text.
 */
#include "platform/save_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

#include "test_util.h"

using namespace sonarvo;

namespace {

// True only when stat succeeds and the mode is a character device.
bool IsCharDevice(const char* path) {
  struct stat st {};
  return ::stat(path, &st) == 0 && S_ISCHR(st.st_mode);
}

TEST(SaveFile, RegularFilesAreReplacedDevicesAndFifosWrittenInPlace) {
  QTemporaryDir tmp;
  QString error;
  const QString plain = tmp.path() + "/a.sh";
  ASSERT_TRUE(SaveFileContents(plain, "one", &error));
  ASSERT_TRUE(SaveFileContents(plain, "two", &error));
  EXPECT_EQ(test::ReadFile(plain), "two");

  // As root a replacement would succeed and leave a regular file where /dev/null was.
  ASSERT_TRUE(IsCharDevice("/dev/null"));
  EXPECT_TRUE(SaveFileContents("/dev/null", "discarded", &error)) << error.toStdString();
  // If /dev/null had been replaced, it would now be a regular file instead of a character device.
  EXPECT_TRUE(IsCharDevice("/dev/null"));

  const QString fifo = tmp.path() + "/pipe";
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  QByteArray received;
  // Opening a fifo for writing blocks until a reader opens it, so the reader must run on its own
  // thread. It reads until EOF, which comes once the writer closes.
  std::thread reader([&] {
    const int fd = ::open(QFile::encodeName(fifo).constData(), O_RDONLY);
    char buf[64];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) received.append(buf, n);
    ::close(fd);
  });
  EXPECT_TRUE(SaveFileContents(fifo, "through the pipe", &error));
  reader.join();
  EXPECT_EQ(received, "through the pipe");
  // Writing must not have swapped the fifo for a regular file.
  EXPECT_FALSE(QFileInfo(fifo).isFile());

  // A directory cannot be saved to, and the failure comes with a non-empty message.
  EXPECT_FALSE(SaveFileContents(tmp.path(), "x", &error));
  EXPECT_FALSE(error.isEmpty());
}

}  // namespace
