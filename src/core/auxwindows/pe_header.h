#pragma once
// Windows PE (portable executable) headers: the binary type and the version resource strings.
#include <QString>
#include <cstdint>

#include "auxwindows/binary_type.h"

namespace sonarvo {

class TBoundedFile;

constexpr uint32_t PE_SIGNATURE = 0x00004550;  // "PE\0\0"
constexpr uint16_t PE_MAGIC_PE32 = 0x10B;
constexpr uint16_t PE_MAGIC_PE32PLUS = 0x20B;
constexpr uint16_t PE_FILE_EXECUTABLE_IMAGE = 0x0002;
constexpr uint16_t PE_FILE_DLL = 0x2000;

// The text of a file header's Machine field; empty for a value without a name.
QString PEMachineText(uint16_t machine);

TBinaryTypeInfo ReadPEBinaryType(TBoundedFile& f);

}  // namespace sonarvo
