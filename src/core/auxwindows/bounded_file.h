#pragma once
// Random-access reads of a file that never go past its end: every read names its offset and
// length and either delivers all of it or reports failure. The binary header readers use it so
// that a truncated or hostile file can only end a read, never over-read a buffer.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>

namespace sonarvo {

class TBoundedFile {
 public:
  explicit TBoundedFile(const QString& path);

  bool IsOpen() const { return FOpen; }
  int64_t Size() const { return FSize; }
  // Reads exactly n bytes at offset; false when any of them lies outside the file or the read
  // falls short.
  bool ReadAt(int64_t offset, void* buf, int64_t n);
  // The n bytes at offset, or an empty array when ReadAt fails.
  QByteArray ReadBytes(int64_t offset, int64_t n);

 private:
  QFile FFile;
  bool FOpen = false;
  int64_t FSize = 0;
};

// Little- and big-endian fields of a byte buffer; the caller guarantees the bytes exist.
uint16_t GetU16(const uchar* p, bool bBigEndian = false);
uint32_t GetU32(const uchar* p, bool bBigEndian = false);
uint64_t GetU64(const uchar* p, bool bBigEndian = false);

}  // namespace sonarvo
