#pragma once
// Whole-file checksums for the information reports: the CRC-32 of zlib and PNG and SHA-1.
#include <QString>
#include <cstdint>

namespace sonarvo {

constexpr int64_t CHECKSUM_CHUNK_SIZE = 102400;

struct TFileChecksums {
  bool bRead = false;  // the file was opened and read to its end
  uint32_t Crc32 = 0;  // of the bytes read, 0 when nothing could be read
  QString Sha1;        // 40 lower-case hex digits; empty unless bRead and it was asked for
};

// Reads the file once in chunks of CHECKSUM_CHUNK_SIZE bytes and feeds every chunk to CRC-32 and,
// when bSha1, to SHA-1.
TFileChecksums ComputeFileChecksums(const QString& path, bool bSha1 = true);

// "$" and the CRC-32 as 8 upper-case hex digits, for example "$CBF43926".
QString Crc32Text(uint32_t crc);

}  // namespace sonarvo
