/*
 * Reads an ELF file's identification and header through TBoundedFile, so a short or malformed file
 * ends the read instead of over-reading a buffer. ReadELFBinaryType checks the class and byte
 * order first, then reads the whole 52- or 64-byte header and maps the object type to a word. It
 * walks the program headers only for shared objects, to tell executables from libraries.
 */
#include "auxwindows/elf_header.h"

#include "auxwindows/bounded_file.h"

namespace sonarvo {

namespace {

constexpr uchar ELF_CLASS_32 = 1;
constexpr uchar ELF_CLASS_64 = 2;
constexpr uchar ELF_DATA_LSB = 1;
constexpr uchar ELF_DATA_MSB = 2;
constexpr uint16_t ET_EXEC = 2;
constexpr uint16_t ET_DYN = 3;
constexpr uint32_t PT_INTERP = 3;

// A shared object that asks for a program interpreter is a position-independent executable;
// one without is a library.
bool HasInterpreter(TBoundedFile& f, const uchar* h, bool b64, bool bBig) {
  // The program header table's offset, entry size and count sit at different offsets in 32- and
  // 64-bit headers, and the offset is 8 bytes wide only in 64-bit ones.
  const uint64_t phoff = b64 ? GetU64(h + 32, bBig) : GetU32(h + 28, bBig);
  const uint16_t phentsize = GetU16(h + (b64 ? 54 : 42), bBig);
  const uint16_t phnum = GetU16(h + (b64 ? 56 : 44), bBig);
  // An offset past the file's end is rejected before it is cast to int64_t, and an entry size
  // below 4 could not hold the 4-byte type read from each entry.
  if (phentsize < 4 || phoff > uint64_t(f.Size())) return false;
  for (uint32_t i = 0; i < phnum; ++i) {
    uchar type[4];
    // Each entry's type is its first four bytes; because ReadAt bounds every read, a count larger
    // than the table stops at the first entry past the end of the file.
    if (!f.ReadAt(int64_t(phoff) + int64_t(i) * phentsize, type, sizeof type)) return false;
    if (GetU32(type, bBig) == PT_INTERP) return true;
  }
  return false;
}

}  // namespace

bool IsELFFile(TBoundedFile& f) {
  uchar magic[4];
  return f.ReadAt(0, magic, sizeof magic) && magic[0] == 0x7F && magic[1] == 'E' && magic[2] == 'L' &&
         magic[3] == 'F';
}

QString ELFMachineText(uint16_t machine, bool b64Bit, bool bBigEndian) {
  // A code named for only one byte order gives an empty text for the other, as an unknown code
  // does.
  switch (machine) {
    case 0: return QStringLiteral("Unknown machine");
    case 3: return QStringLiteral("Intel 386 or later processors and compatible processors");
    case 6: return QStringLiteral("Intel 486");
    case 8: return bBigEndian ? QStringLiteral("MIPS big-endian") : QStringLiteral("MIPS little endian R3000");
    case 20:
    case 21: return bBigEndian ? QString() : QStringLiteral("IBM PowerPC little endian");
    case 40: return bBigEndian ? QString() : QStringLiteral("ARM little endian");
    case 50: return QStringLiteral("Intel Itanium 64 processor family");
    case 62: return QStringLiteral("AMD64 (x64)");
    case 88: return bBigEndian ? QString() : QStringLiteral("Mitsubishi M32R little endian");
    case 183: return bBigEndian ? QString() : QStringLiteral("ARM64 little endian");
    case 243: return b64Bit ? QStringLiteral("RISC-V 64-bit address space") : QStringLiteral("RISC-V 32-bit address space");
    default: return {};
  }
}

TBinaryTypeInfo ReadELFBinaryType(TBoundedFile& f) {
  TBinaryTypeInfo r;
  uchar h[64];
  // The first 16 bytes hold the class and the byte order, which set the header's size and how
  // every later field is read.
  if (!f.ReadAt(0, h, 16)) return r;
  const uchar cls = h[4];
  const uchar data = h[5];
  if ((cls != ELF_CLASS_32 && cls != ELF_CLASS_64) || (data != ELF_DATA_LSB && data != ELF_DATA_MSB)) return r;
  const bool b64 = cls == ELF_CLASS_64;
  const bool bBig = data == ELF_DATA_MSB;
  if (!f.ReadAt(0, h, b64 ? 64 : 52)) return r;
  const uint16_t type = GetU16(h + 16, bBig);
  const uint16_t machine = GetU16(h + 18, bBig);

  r.bValid = true;
  r.Bits = b64 ? 64 : 32;
  if (type == ET_EXEC)
    r.TypeText = QStringLiteral("Executable");
  else if (type == ET_DYN)
    r.TypeText = HasInterpreter(f, h, b64, bBig) ? QStringLiteral("Executable") : QStringLiteral("Library");
  r.TypeText += b64 ? QStringLiteral(" / Linux ELF64") : QStringLiteral(" / Linux ELF32");
  r.TypeText += QStringLiteral(" / ") + ELFMachineText(machine, b64, bBig);
  return r;
}

}  // namespace sonarvo
