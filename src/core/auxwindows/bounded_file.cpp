/*
 * Wraps a QFile opened read-only, with its size taken once at opening; each read is checked
 * against that size before any seek. The GetU helpers build wider fields from two narrower ones in
 * the requested byte order.
 */
#include "auxwindows/bounded_file.h"

namespace sonarvo {

TBoundedFile::TBoundedFile(const QString& path) : FFile(path) {
  FOpen = !path.isEmpty() && FFile.open(QIODevice::ReadOnly);
  FSize = FOpen ? FFile.size() : 0;
}

bool TBoundedFile::ReadAt(int64_t offset, void* buf, int64_t n) {
  // Testing n > FSize - offset avoids the overflow that offset + n could cause: with FSize 100 and
  // offset 96, n 4 passes and n 5 fails.
  if (!FOpen || offset < 0 || n < 0 || offset > FSize || n > FSize - offset) return false;
  if (n == 0) return true;
  if (!FFile.seek(offset)) return false;
  return FFile.read(static_cast<char*>(buf), n) == n;
}

QByteArray TBoundedFile::ReadBytes(int64_t offset, int64_t n) {
  // A zero n also gives an empty array, so an empty result cannot tell a failed read from a
  // request for no bytes.
  if (!FOpen || offset < 0 || n <= 0 || offset > FSize || n > FSize - offset) return {};
  QByteArray bytes(static_cast<qsizetype>(n), Qt::Uninitialized);
  if (!ReadAt(offset, bytes.data(), n)) return {};
  return bytes;
}

uint16_t GetU16(const uchar* p, bool bBigEndian) {
  return bBigEndian ? static_cast<uint16_t>((p[0] << 8) | p[1]) : static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t GetU32(const uchar* p, bool bBigEndian) {
  const uint32_t a = GetU16(p, bBigEndian);
  const uint32_t b = GetU16(p + 2, bBigEndian);
  // Bytes 01 02 03 04 give 0x04030201 little-endian and 0x01020304 big-endian.
  return bBigEndian ? (a << 16) | b : a | (b << 16);
}

uint64_t GetU64(const uchar* p, bool bBigEndian) {
  const uint64_t a = GetU32(p, bBigEndian);
  const uint64_t b = GetU32(p + 4, bBigEndian);
  return bBigEndian ? (a << 32) | b : a | (b << 32);
}

}  // namespace sonarvo
