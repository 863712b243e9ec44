// Arbitrary bytes as a .lst list: decoding (UTF-8 or UTF-16, with or without a byte-order
// mark), the line split and each line's path rules ("dir/./name", "./name", repeated
// slashes, CR LF) must neither crash nor hang, and no path keeps the line's end.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "config/ini_file.h"
#include "filelist/file_adder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QStringList lines = sonarvo::DecodeTextFileBytes(bytes).split(QLatin1Char('\n'));
  for (const QString& line : lines) {
    const QString path = sonarvo::FileListEntryPath(line);
    if (path.contains(QLatin1Char('\n'))) std::abort();
    if (path.size() > line.size() + 1) std::abort();  // only a root "/" is ever added
    sonarvo::IsAcceptedFile(path, true);
  }
  return 0;
}
