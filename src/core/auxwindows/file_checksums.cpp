/*
 * Computes a file's CRC-32 with zlib and, if asked, its SHA-1 in one pass, and formats a CRC-32 as
 * report text; bRead stays false for an empty path, an unopenable file or a read error.
 */
#include "auxwindows/file_checksums.h"

#include <zlib.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>

namespace sonarvo {

TFileChecksums ComputeFileChecksums(const QString& path, bool bSha1) {
  TFileChecksums r;
  QFile f(path);
  if (path.isEmpty() || !f.open(QIODevice::ReadOnly)) return r;
  QCryptographicHash sha(QCryptographicHash::Sha1);
  QByteArray chunk(CHECKSUM_CHUNK_SIZE, Qt::Uninitialized);
  // crc32 with a null buffer returns zlib's starting value, and each chunk is then folded into the
  // running value.
  uLong crc = crc32(0L, Z_NULL, 0);
  for (;;) {
    const qint64 n = f.read(chunk.data(), CHECKSUM_CHUNK_SIZE);
    if (n < 0) {
      r.Crc32 = static_cast<uint32_t>(crc);
      return r;  // a read error: the checksums would describe only part of the file
    }
    if (n == 0) break;
    crc = crc32(crc, reinterpret_cast<const Bytef*>(chunk.constData()), static_cast<uInt>(n));
    if (bSha1) sha.addData(QByteArrayView(chunk.constData(), n));
  }
  r.bRead = true;
  r.Crc32 = static_cast<uint32_t>(crc);
  if (bSha1) r.Sha1 = QString::fromLatin1(sha.result().toHex());
  return r;
}

QString Crc32Text(uint32_t crc) {
  return QLatin1Char('$') + QStringLiteral("%1").arg(crc, 8, 16, QLatin1Char('0')).toUpper();
}

}  // namespace sonarvo
