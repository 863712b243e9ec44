#pragma once
// Builds small PE and ELF files in memory for the binary header tests.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <utility>
#include <vector>

namespace sonarvo::test {

inline void PutU16(QByteArray& b, int at, uint16_t v) {
  b[at] = char(v & 0xFF);
  b[at + 1] = char(v >> 8);
}
inline void PutU32(QByteArray& b, int at, uint32_t v) {
  PutU16(b, at, uint16_t(v & 0xFFFF));
  PutU16(b, at + 2, uint16_t(v >> 16));
}
inline void Pad4(QByteArray& b) {
  while (b.size() % 4) b.append('\0');
}
inline QByteArray Utf16Z(const QString& s) {
  QByteArray b;
  for (QChar c : s) {
    b.append(char(c.unicode() & 0xFF));
    b.append(char(c.unicode() >> 8));
  }
  b.append(2, '\0');
  return b;
}

// One version-resource block: header, key, value, children (each already a block).
inline QByteArray VersionBlock(const QString& key, const QByteArray& value, uint16_t valueLength, uint16_t type,
                               const std::vector<QByteArray>& children = {}) {
  QByteArray b(6, '\0');
  b += Utf16Z(key);
  Pad4(b);
  b += value;
  for (const QByteArray& c : children) {
    Pad4(b);
    b += c;
  }
  PutU16(b, 0, uint16_t(b.size()));
  PutU16(b, 2, valueLength);
  PutU16(b, 4, type);
  return b;
}

inline QByteArray VersionString(const QString& key, const QString& value) {
  return VersionBlock(key, Utf16Z(value), uint16_t(value.size() + 1), 1);
}

// A VS_VERSION_INFO with one string table holding the given pairs.
inline QByteArray VersionInfo(const std::vector<std::pair<QString, QString>>& strings) {
  std::vector<QByteArray> strs;
  for (const auto& [k, v] : strings) strs.push_back(VersionString(k, v));
  const QByteArray table = VersionBlock(QStringLiteral("040904B0"), {}, 0, 1, strs);
  const QByteArray sfi = VersionBlock(QStringLiteral("StringFileInfo"), {}, 0, 1, {table});
  QByteArray fixed(52, '\0');
  PutU32(fixed, 0, 0xFEEF04BD);
  return VersionBlock(QStringLiteral("VS_VERSION_INFO"), fixed, 52, 0, {sfi});
}

struct TPESpec {
  uint16_t Magic = 0x20B;
  uint16_t Machine = 0x8664;
  uint16_t Characteristics = 0x2022;  // DLL | large address aware | executable image
  QByteArray Version;                 // a version resource, or empty for none
};

// DOS header, "PE\0\0", file header, optional header, one .rsrc section holding the resource tree.
inline QByteArray MakePE(const TPESpec& layout) {
  const int optSize = layout.Magic == 0x10B ? 224 : 240;
  const int rawAt = 0x200;
  const uint32_t rva = 0x1000;
  QByteArray rsrc;
  if (!layout.Version.isEmpty()) {
    rsrc = QByteArray(0x58, '\0');
    PutU16(rsrc, 0x00 + 14, 1);  // root: one id entry, RT_VERSION
    PutU32(rsrc, 0x10, 16);
    PutU32(rsrc, 0x14, 0x80000000u | 0x18);
    PutU16(rsrc, 0x18 + 14, 1);  // names: id 1
    PutU32(rsrc, 0x28, 1);
    PutU32(rsrc, 0x2C, 0x80000000u | 0x30);
    PutU16(rsrc, 0x30 + 14, 1);  // languages: 0x409 -> data entry
    PutU32(rsrc, 0x40, 0x409);
    PutU32(rsrc, 0x44, 0x48);
    PutU32(rsrc, 0x48, rva + 0x58);  // data entry: RVA, size
    PutU32(rsrc, 0x4C, uint32_t(layout.Version.size()));
    rsrc += layout.Version;
  }
  QByteArray b(rawAt, '\0');
  b[0] = 'M';
  b[1] = 'Z';
  PutU32(b, 60, 64);
  b[64] = 'P';
  b[65] = 'E';
  PutU16(b, 68, layout.Machine);
  PutU16(b, 70, 1);  // one section
  PutU16(b, 84, uint16_t(optSize));
  PutU16(b, 86, layout.Characteristics);
  const int opt = 88;
  PutU16(b, opt, layout.Magic);
  const int countAt = layout.Magic == 0x10B ? 92 : 108;
  const int dirsAt = layout.Magic == 0x10B ? 96 : 112;
  PutU32(b, opt + countAt, 16);
  if (!rsrc.isEmpty()) {
    PutU32(b, opt + dirsAt + 16, rva);
    PutU32(b, opt + dirsAt + 20, uint32_t(rsrc.size()));
  }
  const int sec = opt + optSize;
  b.replace(sec, 5, ".rsrc");
  PutU32(b, sec + 8, uint32_t(rsrc.size()));  // VirtualSize
  PutU32(b, sec + 12, rva);
  PutU32(b, sec + 16, uint32_t(rsrc.size()));  // SizeOfRawData
  PutU32(b, sec + 20, rawAt);
  return b + rsrc;
}

// A bare ELF header (no program headers unless bInterp, then one PT_INTERP entry).
inline QByteArray MakeELF(bool b64, bool bBigEndian, uint16_t type, uint16_t machine, bool bInterp = false) {
  QByteArray b(b64 ? 64 : 52, '\0');
  b[0] = 0x7F;
  b[1] = 'E';
  b[2] = 'L';
  b[3] = 'F';
  b[4] = char(b64 ? 2 : 1);
  b[5] = char(bBigEndian ? 2 : 1);
  b[6] = 1;
  auto put16 = [&](int at, uint16_t v) {
    if (bBigEndian) v = uint16_t((v >> 8) | (v << 8));
    PutU16(b, at, v);
  };
  put16(16, type);
  put16(18, machine);
  if (bInterp) {
    const int phentsize = b64 ? 56 : 32;
    PutU32(b, b64 ? 32 : 28, uint32_t(b.size()));  // e_phoff (little-endian only in these tests)
    put16(b64 ? 54 : 42, uint16_t(phentsize));
    put16(b64 ? 56 : 44, 1);
    QByteArray ph(phentsize, '\0');
    PutU32(ph, 0, 3);  // PT_INTERP
    b += ph;
  }
  return b;
}

}  // namespace sonarvo::test
