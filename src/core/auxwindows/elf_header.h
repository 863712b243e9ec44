#pragma once
// ELF headers (the native binaries on Linux): the binary type, in the same form as for PE files,
// for example "Executable / Linux ELF64 / AMD64 (x64)".
#include <QString>
#include <cstdint>

#include "auxwindows/binary_type.h"

namespace sonarvo {

class TBoundedFile;

bool IsELFFile(TBoundedFile& f);

// The machine text for e_machine, named like the PE machine texts; empty when unnamed.
QString ELFMachineText(uint16_t machine, bool b64Bit, bool bBigEndian);

TBinaryTypeInfo ReadELFBinaryType(TBoundedFile& f);

}  // namespace sonarvo
