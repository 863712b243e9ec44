/*
 * Reserves a hidden temporary name beside each final output, flushes the finished file to disk,
 * then moves it to its final name under the if-exists rule, recognising inputs by device and inode
 * as well as by path. Callers go in order: ReserveTempOutput creates the empty file, the job
 * writes into it, SyncFile flushes it, and CommitOutput either renames it or unlinks it. Every
 * move except an Overwrite goes through MoveNoReplace, so a name taken meanwhile fails with EEXIST
 * instead of being replaced.
 */
#include "conversion/output_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "conversion/output_naming.h"

namespace sonarvo {

namespace {

// Limit on the encoded bytes of one name, which TempOutputName trims the stem to fit.
constexpr int kMaxNameBytes = 255;
constexpr int kTempAttempts = 1000;
constexpr int kRenameAttempts = 100;

QString ErrnoText(int err) { return QString::fromLocal8Bit(strerror(err)); }

QString CleanAbsolute(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

// 0, or errno; EEXIST when something is at `to`. Never replaces an existing name.
int MoveNoReplace(const QByteArray& from, const QByteArray& to) {
  // Returns as soon as renameat2 with RENAME_NOREPLACE succeeds; EINVAL, ENOSYS and ENOTSUP mean
  // the kernel or file system lacks the flag, so the link fallback follows, while any other error,
  // EEXIST included, is returned.
  if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return 0;
  int err = errno;
  if (err != EINVAL && err != ENOSYS && err != ENOTSUP) return err;
  // A file system without the no-replace move: a hard link fails as atomically on a taken name.
  if (::link(from.constData(), to.constData()) == 0) {
    ::unlink(from.constData());
    return 0;
  }
  err = errno;
  // Only these codes mean hard links are unsupported; EEXIST from link means the name is taken and
  // is returned as is.
  if (err != EPERM && err != ENOTSUP && err != EMLINK) return err;
  // Neither (FAT, some network file systems): look, then move; only here can a race still win.
  struct stat st {};
  if (::lstat(to.constData(), &st) == 0) return EEXIST;
  return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

}  // namespace

// stat follows symlinks, so a link to a protected input matches by inode; a path that cannot be
// examined is kept only by its cleaned name.
void TProtectedFiles::Add(const QString& path) {
  if (path.isEmpty()) return;
  FPaths.insert(CleanAbsolute(path));
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) == 0)
    FIds.insert({static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino)});
}

bool TProtectedFiles::Contains(const QString& path) const {
  if (path.isEmpty()) return false;
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) == 0 &&
      FIds.contains({static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino)}))
    return true;
  // Reached when the inode is unknown or differs, for example for a name that does not exist yet.
  return FPaths.contains(CleanAbsolute(path));
}

// Example: "/music/song.mp3", attempt 2 gives ext ".mp3", stem "song", tail ".2.part.mp3", so
// "/music/.song.2.part.mp3"; a name without a suffix gets just ".part".
QString TempOutputName(const QString& finalPath, int attempt) {
  const QFileInfo fi(finalPath);
  const QString ext = fi.suffix().isEmpty() ? QString() : QLatin1Char('.') + fi.suffix();
  QString stem = fi.fileName().left(fi.fileName().size() - ext.size());
  const QString tail = (attempt > 0 ? QLatin1Char('.') + QString::number(attempt) : QString()) +
                       QStringLiteral(".part") + ext;
  while (!stem.isEmpty() && QFile::encodeName(QLatin1Char('.') + stem + tail).size() > kMaxNameBytes) {
    stem.chop(1);
    // Chopping one unit can leave a lone high surrogate, which is removed too so no character is
    // split.
    if (!stem.isEmpty() && stem.back().isHighSurrogate()) stem.chop(1);
  }
  const QString dir = fi.path();
  // Avoids a "//" prefix for files in the root folder.
  return (dir == QLatin1String("/") ? QString() : dir) + QStringLiteral("/.") + stem + tail;
}

QString ReserveTempOutput(const QString& finalPath, QString* errorText) {
  int err = EEXIST;
  for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
    const QString temp = TempOutputName(finalPath, attempt);
    // O_EXCL with O_NOFOLLOW refuses an existing file or link; only EEXIST moves on to the next
    // number, and any other error ends the search.
    const int fd = ::open(QFile::encodeName(temp).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          0666);
    if (fd >= 0) {
      ::close(fd);
      return temp;
    }
    err = errno;
    if (err != EEXIST) break;
  }
  if (errorText)
    *errorText = QStringLiteral("Cannot create \"%1\": %2").arg(TempOutputName(finalPath, 0), ErrnoText(err));
  return QString();
}

bool SyncFile(const QString& path, QString* errorText) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  int err = fd < 0 ? errno : 0;
  if (fd >= 0) {
    if (::fsync(fd) != 0) err = errno;
    // A close interrupted by EINTR is not counted, and an fsync error is kept over a later close
    // error.
    if (::close(fd) != 0 && err == 0 && errno != EINTR) err = errno;
  }
  if (err != 0 && errorText) *errorText = QStringLiteral("\"%1\": %2").arg(path, ErrnoText(err));
  return err == 0;
}

TCommitResult CommitOutput(const QString& tempPath, const QString& finalPath, TOverwriteParams rule,
                           const TProtectedFiles* protectedFiles, const QString& numberingBase,
                           const std::function<void(const QString&)>& beforeRenamedMove) {
  TCommitResult r;
  r.Path = finalPath;
  const QByteArray temp = QFile::encodeName(tempPath);
  // Removes the temporary file and reports r.Path, which may already be a numbered name.
  const auto fail = [&](int err) {
    ::unlink(temp.constData());
    r.Outcome = coFailed;
    r.ErrorText = QStringLiteral("Cannot move \"%1\" to \"%2\": %3").arg(tempPath, r.Path, ErrnoText(err));
    return r;
  };
  const bool bProtected = protectedFiles && protectedFiles->Contains(finalPath);

  if (rule == opOverwrite && !bProtected) {
    const QByteArray target = QFile::encodeName(finalPath);
    struct stat old {};
    // lstat, so a symlink at the target is itself replaced and its destination is left untouched.
    const bool bExisted = ::lstat(target.constData(), &old) == 0;
    // The replacement keeps the permissions the user gave the old file.
    if (bExisted && S_ISREG(old.st_mode)) ::chmod(temp.constData(), old.st_mode & 07777);
    if (::rename(temp.constData(), target.constData()) != 0) return fail(errno);
    r.Outcome = bExisted ? coOverwritten : coMoved;
    return r;
  }

  // A protected target counts as taken without a move being tried, so it goes on to Rename, even
  // under Skip.
  int err = bProtected ? EEXIST : MoveNoReplace(temp, QFile::encodeName(finalPath));
  if (err == 0) {
    r.Outcome = coMoved;
    return r;
  }
  if (err != EEXIST) return fail(err);
  if (rule == opSkip && !bProtected) {
    ::unlink(temp.constData());
    r.Outcome = coSkipped;
    return r;
  }
  // Rename: the next free number; another writer may take it between the look and the move.
  for (int i = 0; i < kRenameAttempts && err == EEXIST; ++i) {
    // GetUniqueFileName returns empty when every number is taken; the loop then stops with EEXIST
    // and fails under finalPath.
    r.Path = GetUniqueFileName(numberingBase.isEmpty() ? finalPath : numberingBase, QStringLiteral("_"), 3);
    if (r.Path.isEmpty()) {
      r.Path = finalPath;
      break;
    }
    if (beforeRenamedMove) beforeRenamedMove(r.Path);
    err = MoveNoReplace(temp, QFile::encodeName(r.Path));
  }
  if (err != 0) return fail(err);
  r.Outcome = coRenamed;
  return r;
}

}  // namespace sonarvo
