/*
 * Picks the header reader that fits a file and formats its result as one line.
 */
#include "auxwindows/binary_type.h"

#include "auxwindows/bounded_file.h"
#include "auxwindows/elf_header.h"
#include "auxwindows/pe_header.h"

namespace sonarvo {

TBinaryTypeInfo ReadBinaryType(const QString& path) {
  TBoundedFile f(path);
  if (!f.IsOpen()) return {};
  // A file without the ELF magic goes to the PE reader.
  if (IsELFFile(f)) return ReadELFBinaryType(f);
  return ReadPEBinaryType(f);
}

QString BinaryTypeText(const TBinaryTypeInfo& info) {
  return QString::number(info.Bits) + QStringLiteral("-bit ") + info.TypeText;
}

}  // namespace sonarvo
