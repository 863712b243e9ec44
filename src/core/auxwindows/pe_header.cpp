/*
 * Recognises a Windows PE image and fills a TBinaryTypeInfo with its kind, word size, machine text
 * and any version strings. ReadPEBinaryType reads the DOS header to find the PE header, checks the
 * signature, and reads the file header, the optional header and the section table. It then follows
 * the resource data directory through ReadVersionResource. That function walks three levels of
 * resource directories with ReadResourceDirectory and maps RVAs to file offsets with RvaToOffset.
 * A failed header read returns an invalid result. A failed resource walk only leaves bHasVersion
 * false.
 */
#include "auxwindows/pe_header.h"

#include <QList>

#include "auxwindows/bounded_file.h"
#include "auxwindows/pe_version_resource.h"

namespace sonarvo {

namespace {

// Sizes and offsets of the PE structures as they lie in the file; the two optional header sizes
// are those of the PE32 and PE32+ layouts.
constexpr int DOS_HEADER_SIZE = 64;
constexpr int DOS_PE_OFFSET_FIELD = 60;
constexpr int FILE_HEADER_SIZE = 20;
constexpr int OPTIONAL_HEADER32_SIZE = 224;
constexpr int OPTIONAL_HEADER64_SIZE = 240;
constexpr int SECTION_HEADER_SIZE = 40;
// Index of the resource table among the data directories, and the numeric type id of version
// resources.
constexpr uint32_t RESOURCE_DIRECTORY_INDEX = 2;
constexpr uint32_t RT_VERSION = 16;
// A version resource is a tree of blocks with 16-bit lengths, so it never exceeds 64 KiB.
constexpr uint32_t MAX_VERSION_RESOURCE = 65536;
// Far more entries than any real resource directory holds; bounds the work on a hostile file.
constexpr uint32_t MAX_DIRECTORY_ENTRIES = 4096;

// The section header fields RvaToOffset needs, filled from offsets 12, 8, 16 and 20 of each
// 40-byte header.
struct TSection {
  uint32_t VirtualAddress = 0;
  uint32_t VirtualSize = 0;
  uint32_t SizeOfRawData = 0;
  uint32_t PointerToRawData = 0;
};

// The file offset of a relative virtual address, or -1 when no section holds it in the file.
int64_t RvaToOffset(const QList<TSection>& sections, uint32_t rva) {
  for (const TSection& s : sections) {
    // A section spans the larger of its two sizes, so an RVA in a zero-filled tail matches here
    // and gives -1. Example: VirtualAddress 0x1000, raw 0x200, virtual 0x400; RVA 0x1100 maps to
    // PointerToRawData + 0x100, RVA 0x1300 gives -1.
    const uint64_t span = s.VirtualSize > s.SizeOfRawData ? s.VirtualSize : s.SizeOfRawData;
    // The end is summed in 64 bits so VirtualAddress + span cannot wrap.
    if (rva < s.VirtualAddress || uint64_t(rva) >= uint64_t(s.VirtualAddress) + span) continue;
    const uint32_t delta = rva - s.VirtualAddress;
    if (delta >= s.SizeOfRawData) return -1;  // in memory only (zero-filled), not in the file
    return int64_t(s.PointerToRawData) + delta;
  }
  return -1;
}

// One entry of a resource directory: its id (or name flag) and where it leads.
struct TResourceEntry {
  uint32_t Name = 0;
  uint32_t Offset = 0;
  // The high bit marks a subdirectory; the other 31 bits are an offset from the resource root,
  // which is why callers add root.
  bool IsDirectory() const { return (Offset & 0x80000000u) != 0; }
  uint32_t Target() const { return Offset & 0x7FFFFFFFu; }
};

QList<TResourceEntry> ReadResourceDirectory(TBoundedFile& f, int64_t at) {
  uchar dir[16];
  if (at < 0 || !f.ReadAt(at, dir, sizeof dir)) return {};
  // The last two 16-bit fields of the 16-byte header are entry counts; entries follow as 8-byte
  // pairs, and the sum is capped before any are read.
  uint32_t count = uint32_t(GetU16(dir + 12)) + GetU16(dir + 14);
  if (count > MAX_DIRECTORY_ENTRIES) count = MAX_DIRECTORY_ENTRIES;
  QList<TResourceEntry> entries;
  for (uint32_t i = 0; i < count; ++i) {
    uchar e[8];
    // A short read ends the list, keeping the entries read so far.
    if (!f.ReadAt(at + 16 + int64_t(i) * 8, e, sizeof e)) break;
    entries.append({GetU32(e), GetU32(e + 4)});
  }
  return entries;
}

// Walks type RT_VERSION, its first name and its first language to the version resource bytes.
QByteArray ReadVersionResource(TBoundedFile& f, const QList<TSection>& sections, uint32_t resourceRva) {
  const int64_t root = RvaToOffset(sections, resourceRva);
  if (root < 0) return {};
  int64_t dir = -1;
  for (const TResourceEntry& e : ReadResourceDirectory(f, root))
    if (!(e.Name & 0x80000000u) && e.Name == RT_VERSION && e.IsDirectory()) {
      dir = root + e.Target();
      break;
    }
  if (dir < 0) return {};
  int64_t languages = -1;
  for (const TResourceEntry& e : ReadResourceDirectory(f, dir))
    if (e.IsDirectory()) {
      // The first subdirectory is taken whatever its name or id.
      languages = root + e.Target();
      break;
    }
  if (languages < 0) return {};
  int64_t dataEntry = -1;
  for (const TResourceEntry& e : ReadResourceDirectory(f, languages))
    if (!e.IsDirectory()) {
      // The first leaf is the data entry; its offset is also relative to the resource root.
      dataEntry = root + e.Target();
      break;
    }
  uchar data[16];
  if (dataEntry < 0 || !f.ReadAt(dataEntry, data, sizeof data)) return {};
  // The data entry holds an RVA and a size, so the data is located through the section table
  // again, not from the resource root.
  const int64_t at = RvaToOffset(sections, GetU32(data));
  uint32_t size = GetU32(data + 4);
  if (at < 0 || size == 0) return {};
  // The size is capped at 64 KiB and at the bytes left after at. Example: at 1000 in a 1500-byte
  // file with size 4000 reads 500 bytes.
  if (size > MAX_VERSION_RESOURCE) size = MAX_VERSION_RESOURCE;
  if (int64_t(size) > f.Size() - at) size = static_cast<uint32_t>(f.Size() - at);
  return f.ReadBytes(at, size);
}

}  // namespace

// Names from the PE Machine field; an unnamed value gives an empty text.
QString PEMachineText(uint16_t machine) {
  switch (machine) {
    case 0x0000: return QStringLiteral("Unknown machine");
    case 0x014C: return QStringLiteral("Intel 386 or later processors and compatible processors");
    case 0x014D: return QStringLiteral("Intel 486");
    case 0x014E: return QStringLiteral("Intel 586");
    case 0x0162: return QStringLiteral("MIPS little endian R3000");
    case 0x0160: return QStringLiteral("MIPS big-endian");
    case 0x0166: return QStringLiteral("MIPS little endian R4000");
    case 0x0168: return QStringLiteral("MIPS little endian R10000");
    case 0x0169: return QStringLiteral("MIPS little endian WCE v2");
    case 0x5032: return QStringLiteral("RISC-V 32-bit address space");
    case 0x5064: return QStringLiteral("RISC-V 64-bit address space");
    case 0x5128: return QStringLiteral("RISC-V 128-bit address space");
    case 0x0184: return QStringLiteral("Alpha_AXP");
    case 0x01A2: return QStringLiteral("Hitachi SH3 little endian");
    case 0x01A3: return QStringLiteral("Hitachi SH3 DSP");
    case 0x01A4: return QStringLiteral("SH3E little endian");
    case 0x01A6: return QStringLiteral("Hitachi SH4 little endian");
    case 0x01A8: return QStringLiteral("Hitachi SH5");
    case 0x01C0: return QStringLiteral("ARM little endian");
    case 0xAA64: return QStringLiteral("ARM64 little endian");
    case 0x01C4: return QStringLiteral("ARM Thumb-2 little endian");
    case 0x01C2: return QStringLiteral("ARM or Thumb");
    case 0x01D3: return QStringLiteral("Matsushita AM33");
    case 0x01F0: return QStringLiteral("IBM PowerPC little endian");
    case 0x01F1: return QStringLiteral("IBM PowerPC with floating point support");
    case 0x0200: return QStringLiteral("Intel Itanium 64 processor family");
    case 0x0266: return QStringLiteral("MIPS16");
    case 0x0284: return QStringLiteral("ALPHA64");
    case 0x0366: return QStringLiteral("MIPS with FPU");
    case 0x0466: return QStringLiteral("MIPS16 with FPU");
    case 0x0520: return QStringLiteral("Infineon");
    case 0x0CEF: return QStringLiteral("CEF");
    case 0x0EBC: return QStringLiteral("EFI byte code");
    case 0x8664: return QStringLiteral("AMD64 (x64)");
    case 0x9041: return QStringLiteral("Mitsubishi M32R little endian");
    case 0xC0EE: return QStringLiteral("CEE");
    default: return {};
  }
}

TBinaryTypeInfo ReadPEBinaryType(TBoundedFile& f) {
  TBinaryTypeInfo r;
  uchar dos[DOS_HEADER_SIZE];
  if (!f.ReadAt(0, dos, sizeof dos)) return r;
  // The 32-bit offset of the PE signature, stored at byte 60 of the DOS header; the signature test
  // below is the only check that this is a PE file.
  const int64_t peAt = GetU32(dos + DOS_PE_OFFSET_FIELD);
  uchar sig[4];
  if (!f.ReadAt(peAt, sig, sizeof sig) || GetU32(sig) != PE_SIGNATURE) return r;

  uchar fh[FILE_HEADER_SIZE];
  if (!f.ReadAt(peAt + 4, fh, sizeof fh)) return r;
  const uint16_t machine = GetU16(fh);
  const uint16_t numberOfSections = GetU16(fh + 2);
  // sizeOfOptionalHeader, not the fixed layout size, decides where the section table starts.
  const uint16_t sizeOfOptionalHeader = GetU16(fh + 16);
  const uint16_t characteristics = GetU16(fh + 18);

  const int64_t optAt = peAt + 4 + FILE_HEADER_SIZE;
  uchar magicBytes[2];
  if (!f.ReadAt(optAt, magicBytes, sizeof magicBytes)) return r;
  const uint16_t magic = GetU16(magicBytes);
  QString magicText;
  // Any other magic leaves Bits 0 and magicText empty.
  if (magic == PE_MAGIC_PE32) {
    magicText = QStringLiteral("PE32");
    r.Bits = 32;
  } else if (magic == PE_MAGIC_PE32PLUS) {
    magicText = QStringLiteral("PE32+");
    r.Bits = 64;
  }
  // With Bits 0 the 64-bit size is read; if that read comes back empty, the whole result becomes
  // the invalid default.
  const QByteArray opt = f.ReadBytes(optAt, r.Bits == 32 ? OPTIONAL_HEADER32_SIZE : OPTIONAL_HEADER64_SIZE);
  if (opt.isEmpty()) return TBinaryTypeInfo{};

  // Section headers start where the file header says the optional header ends.
  QList<TSection> sections;
  const int64_t secAt = optAt + sizeOfOptionalHeader;
  for (int i = 0; i < numberOfSections; ++i) {
    uchar s[SECTION_HEADER_SIZE];
    if (!f.ReadAt(secAt + int64_t(i) * SECTION_HEADER_SIZE, s, sizeof s)) break;
    // A short read ends the table early; bValid is still set below.
    sections.append({GetU32(s + 12), GetU32(s + 8), GetU32(s + 16), GetU32(s + 20)});
  }
  r.bValid = true;

  // DLL is tested first, so an image with both flags reads as Library.
  if (characteristics & PE_FILE_DLL)
    r.TypeText = QStringLiteral("Library");
  else if (characteristics & PE_FILE_EXECUTABLE_IMAGE)
    r.TypeText = QStringLiteral("Executable");
  if (!magicText.isEmpty()) r.TypeText += QStringLiteral(" / Win ") + magicText;
  // The machine part is added only when something precedes it.
  if (!r.TypeText.isEmpty()) r.TypeText += QStringLiteral(" / ") + PEMachineText(machine);

  // The data directories sit at a known place only in the two known optional header layouts.
  if (r.Bits != 0) {
    const auto* o = reinterpret_cast<const uchar*>(opt.constData());
    // PE32+ places the directory count and the directories 16 bytes later; each directory is an
    // RVA followed by a size.
    const int countAt = r.Bits == 32 ? 92 : 108;
    const int dirsAt = r.Bits == 32 ? 96 : 112;
    // The resource directory exists only when at least three directories are declared.
    if (GetU32(o + countAt) > RESOURCE_DIRECTORY_INDEX) {
      const uint32_t rva = GetU32(o + dirsAt + RESOURCE_DIRECTORY_INDEX * 8);
      const uint32_t size = GetU32(o + dirsAt + RESOURCE_DIRECTORY_INDEX * 8 + 4);
      // A zero RVA or size means no resources.
      if (rva != 0 && size != 0) {
        const QByteArray resource = ReadVersionResource(f, sections, rva);
        TVersionStrings vs;
        // Empty bytes from a failed walk fail to parse, leaving bHasVersion false.
        if (ParseVersionResource(resource, vs)) {
          r.bHasVersion = true;
          r.ProductVersion = vs.ProductVersion;
          r.FileVersion = vs.FileVersion;
          r.FileDescription = vs.FileDescription;
        }
      }
    }
  }
  return r;
}

}  // namespace sonarvo
