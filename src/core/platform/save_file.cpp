#include "platform/save_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QSaveFile>
#include <cerrno>
#include <cstring>

namespace sonarvo {

namespace {

bool WriteInPlace(const QString& path, const QByteArray& bytes, QString* errorText) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  int err = fd < 0 ? errno : 0;
  for (qsizetype done = 0; err == 0 && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) err = n < 0 ? errno : EIO;
    done += n > 0 ? n : 0;
  }
  if (fd >= 0 && ::close(fd) != 0 && err == 0 && errno != EINTR) err = errno;
  if (err != 0 && errorText) *errorText = QString::fromLocal8Bit(strerror(err));
  return err == 0;
}

}  // namespace

bool SaveFileContents(const QString& path, const QByteArray& bytes, QString* errorText) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)))
    return WriteInPlace(path, bytes, errorText);
  return ReplaceFileContents(path, bytes, errorText);
}

bool ReplaceFileContents(const QString& path, const QByteArray& bytes, QString* errorText) {
  // Unbuffered: QSaveFile forgets a failed flush of its buffer and then commits whatever reached
  // the disk (on a full disk, nothing), so every write is checked as it happens. The sync makes
  // a file system that allocates late report a full disk before the old file is replaced.
  QSaveFile f(path);
  bool ok = f.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && f.write(bytes) == bytes.size();
  int syncErr = 0;
  if (ok && ::fsync(f.handle()) != 0 && errno != EINVAL && errno != EROFS) syncErr = errno;
  ok = ok && syncErr == 0;
  if (ok && f.commit()) return true;
  if (errorText) *errorText = syncErr ? QString::fromLocal8Bit(strerror(syncErr)) : f.errorString();
  f.cancelWriting();
  return false;
}

}  // namespace sonarvo
