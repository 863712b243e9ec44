#pragma once
// What the tools report says about an executable or library: its bit count, a type text such as
// "Executable / Win PE32+ / AMD64 (x64)", and the version strings of a Windows version resource.
#include <QString>

namespace sonarvo {

struct TBinaryTypeInfo {
  bool bValid = false;  // the headers were read completely; the binary type line is shown
  int Bits = 0;         // 32, 64, or 0 for an unknown PE optional header
  QString TypeText;
  bool bHasVersion = false;  // a version resource with a string table was found
  QString ProductVersion;
  QString FileVersion;
  QString FileDescription;
};

// Reads the file as an ELF file when it starts with the ELF magic, otherwise as a PE file.
// Never fails: an unreadable or malformed file gives a record with bValid false.
TBinaryTypeInfo ReadBinaryType(const QString& path);

// "64-bit Executable / Win PE32+ / AMD64 (x64)"
QString BinaryTypeText(const TBinaryTypeInfo& info);

}  // namespace sonarvo
