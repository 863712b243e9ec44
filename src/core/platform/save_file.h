#pragma once
// Writing a file the user named (a shell script, the error log, a file list).
#include <QByteArray>
#include <QString>

namespace sonarvo {

// Writes bytes to path. A regular file (or a new one) is replaced atomically: readers see the
// old or the new contents, never a part. A FIFO or a device (/dev/null, /dev/stdout) is written
// in place, never replaced by a regular file. False, with errorText, when it cannot be written
// (a directory, no permission, a full disk).
bool SaveFileContents(const QString& path, const QByteArray& bytes, QString* errorText);

// Replaces path with bytes atomically, whatever it is (the settings and profile files). A
// write that fails part-way (a full disk) leaves the old file whole and returns false.
bool ReplaceFileContents(const QString& path, const QByteArray& bytes, QString* errorText = nullptr);

}  // namespace sonarvo
