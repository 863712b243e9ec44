#pragma once
// The pieces of a FLAC stream that the joins of split jobs read and write: frame headers and
// their coded numbers, both CRCs, STREAMINFO and the other metadata blocks; and unbuffered
// block writes whose failure (a full disk) carries the system's reason.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <algorithm>
#include <array>
#include <cstring>
#include <cstdint>

namespace sonarvo::flacio {

constexpr qint64 kCopyBlock = 1 << 20;

inline uint64_t Be(const uint8_t* p, int n) {
  uint64_t v = 0;
  for (int i = 0; i < n; ++i) v = v << 8 | p[i];
  return v;
}

inline void PutBe(uint8_t* p, int n, uint64_t v) {
  for (int i = n - 1; i >= 0; --i, v >>= 8) p[i] = static_cast<uint8_t>(v & 0xFF);
}

// A write that falls short is tried again for the rest: a full disk then fails with its reason.
inline bool WriteAll(QFile& to, const char* p, qint64 n) {
  while (n > 0) {
    const qint64 done = to.write(p, n);
    if (done <= 0) return false;
    p += done;
    n -= done;
  }
  return true;
}

// Collects small writes into blocks for a file opened unbuffered: a write that fails (a full
// disk) then fails at once and with the system's reason, not later at a flush without one.
class TBlockWriter {
 public:
  explicit TBlockWriter(QFile& f) : FFile(f) {}
  bool Write(const char* p, qint64 n) {
    FBuf.append(p, n);
    return FBuf.size() < kCopyBlock || Flush();
  }
  bool Write(const QByteArray& b) { return Write(b.constData(), b.size()); }
  bool Flush() {
    const bool ok = WriteAll(FFile, FBuf.constData(), FBuf.size());
    FBuf.truncate(0);
    return ok;
  }

 private:
  QFile& FFile;
  QByteArray FBuf;
};


constexpr int kStreamInfo = 0, kSeekTable = 3;
constexpr int kSeekPointBytes = 18;
constexpr int kSeekIntervalSec = 10;

inline const std::array<uint8_t, 256>& Crc8Table() {
  static const std::array<uint8_t, 256> t = [] {
    std::array<uint8_t, 256> r{};
    for (int i = 0; i < 256; ++i) {
      uint8_t c = static_cast<uint8_t>(i);
      for (int b = 0; b < 8; ++b) c = static_cast<uint8_t>((c & 0x80) ? (c << 1) ^ 0x07 : c << 1);
      r[static_cast<size_t>(i)] = c;
    }
    return r;
  }();
  return t;
}

inline const std::array<uint16_t, 256>& Crc16Table() {
  static const std::array<uint16_t, 256> t = [] {
    std::array<uint16_t, 256> r{};
    for (int i = 0; i < 256; ++i) {
      uint16_t c = static_cast<uint16_t>(i << 8);
      for (int b = 0; b < 8; ++b) c = static_cast<uint16_t>((c & 0x8000) ? (c << 1) ^ 0x8005 : c << 1);
      r[static_cast<size_t>(i)] = c;
    }
    return r;
  }();
  return t;
}

inline uint8_t Crc8(const uint8_t* p, size_t n) {
  uint8_t c = 0;
  for (size_t i = 0; i < n; ++i) c = Crc8Table()[c ^ p[i]];
  return c;
}

inline uint16_t Crc16Step(uint16_t c, uint8_t b) { return static_cast<uint16_t>((c << 8) ^ Crc16Table()[(c >> 8) ^ b]); }

// Eight bytes per step: table k holds a byte's CRC carried through k more zero bytes.
inline const std::array<std::array<uint16_t, 256>, 8>& Crc16Slices() {
  static const std::array<std::array<uint16_t, 256>, 8> t = [] {
    std::array<std::array<uint16_t, 256>, 8> r{};
    r[0] = Crc16Table();
    for (size_t k = 1; k < 8; ++k)
      for (size_t i = 0; i < 256; ++i) r[k][i] = Crc16Step(r[k - 1][i], 0);
    return r;
  }();
  return t;
}

inline uint16_t Crc16(const uint8_t* p, size_t n, uint16_t c = 0) {
  const auto& t = Crc16Slices();
  for (; n >= 8; n -= 8, p += 8)
    c = t[7][(c >> 8) ^ p[0]] ^ t[6][(c & 0xFF) ^ p[1]] ^ t[5][p[2]] ^ t[4][p[3]] ^ t[3][p[4]] ^ t[2][p[5]] ^
        t[1][p[6]] ^ t[0][p[7]];
  for (size_t i = 0; i < n; ++i) c = Crc16Step(c, p[i]);
  return c;
}

// The frame header's coded number: 1 to 6 bytes of UTF-8.
inline int CodedLength(uint8_t lead) {
  if (lead < 0x80) return 1;
  for (int n = 2; n <= 7; ++n)
    if ((lead & (0xFF << (7 - n)) & 0xFF) == ((0xFF << (8 - n)) & 0xFF)) return n;
  return 0;
}

inline QByteArray CodeNumber(uint64_t v) {
  QByteArray r;
  if (v < 0x80) {
    r.append(static_cast<char>(v));
    return r;
  }
  int n = 2;
  while (n < 7 && v >= (uint64_t{1} << (5 * n + 1))) ++n;
  r.resize(n);
  for (int i = n - 1; i > 0; --i, v >>= 6) r[i] = static_cast<char>(0x80 | (v & 0x3F));
  r[0] = static_cast<char>(((0xFF << (8 - n)) & 0xFF) | v);
  return r;
}

inline uint64_t DecodeNumber(const uint8_t* p, int n) {
  if (n == 1) return p[0];
  uint64_t v = p[0] & (0xFF >> (n + 1));
  for (int i = 1; i < n; ++i) v = v << 6 | (p[i] & 0x3F);
  return v;
}

// The header's length up to its CRC-8 (exclusive), or 0 when bytes is no fixed-block frame header.
inline int HeaderLength(const uint8_t* p, qsizetype avail) {
  if (avail < 6 || p[0] != 0xFF || p[1] != 0xF8) return 0;
  const int bs = p[2] >> 4, sr = p[2] & 0x0F;
  if (bs == 0 || sr == 15 || (p[3] & 1)) return 0;
  const int coded = CodedLength(p[4]);
  if (coded == 0 || coded > 6) return 0;
  int n = 4 + coded + (bs == 6 ? 1 : bs == 7 ? 2 : 0) + (sr == 12 ? 1 : (sr == 13 || sr == 14) ? 2 : 0);
  if (avail < n + 1 || Crc8(p, static_cast<size_t>(n)) != p[n]) return 0;
  return n;
}

struct TFlacFile {
  QByteArray StreamInfo;  // 34 bytes
  QList<QByteArray> Blocks;  // other metadata blocks (type byte without the last flag, then the body)
  qint64 FramesAt = 0;
  int BlockSize = 0;
  int64_t Samples = 0;
  int Channels = 0, Bits = 0;
};

inline bool ReadFlacHead(QFile& f, TFlacFile& h) {
  if (f.read(4) != "fLaC") return false;
  for (;;) {
    const QByteArray bh = f.read(4);
    if (bh.size() != 4) return false;
    const auto* b = reinterpret_cast<const uint8_t*>(bh.constData());
    const int type = b[0] & 0x7F;
    const qint64 len = static_cast<qint64>(Be(b + 1, 3));
    const QByteArray body = f.read(len);
    if (body.size() != len) return false;
    if (type == kStreamInfo) {
      if (len != 34) return false;
      h.StreamInfo = body;
    } else if (type != kSeekTable) {
      h.Blocks << QByteArray(1, static_cast<char>(type)) + body;
    }
    if (b[0] & 0x80) break;
  }
  if (h.StreamInfo.size() != 34) return false;
  const auto* s = reinterpret_cast<const uint8_t*>(h.StreamInfo.constData());
  const int minBs = static_cast<int>(Be(s, 2)), maxBs = static_cast<int>(Be(s + 2, 2));
  if (maxBs == 0) return false;
  // A fixed block size (frames numbered): what a segment is. A joined stream may vary.
  h.BlockSize = minBs == maxBs ? minBs : 0;
  const uint64_t packed = Be(s + 10, 8);
  h.Channels = static_cast<int>((packed >> 41) & 0x7) + 1;
  h.Bits = static_cast<int>((packed >> 36) & 0x1F) + 1;
  h.Samples = static_cast<int64_t>(packed & ((uint64_t{1} << 36) - 1));
  h.FramesAt = f.pos();
  return true;
}

// The head of a joined stream: "fLaC", STREAMINFO (its body at kJoinedStreamInfoAt), a seek
// table of seekTable's size (its body at seekTableAt), then the first segment's other blocks.
constexpr qsizetype kJoinedStreamInfoAt = 8;
inline QByteArray JoinedHead(const TFlacFile& first, const QByteArray& seekTable, qsizetype& seekTableAt) {
  QByteArray meta("fLaC");
  const auto addBlock = [&meta](int type, const QByteArray& body, bool bLast) {
    uint8_t h[4];
    h[0] = static_cast<uint8_t>(type | (bLast ? 0x80 : 0));
    PutBe(h + 1, 3, static_cast<uint64_t>(body.size()));
    meta.append(reinterpret_cast<const char*>(h), 4);
    meta.append(body);
  };
  addBlock(kStreamInfo, first.StreamInfo, false);
  addBlock(kSeekTable, seekTable, first.Blocks.isEmpty());
  seekTableAt = meta.size() - seekTable.size();
  for (qsizetype i = 0; i < first.Blocks.size(); ++i)
    addBlock(static_cast<uint8_t>(first.Blocks[i][0]), first.Blocks[i].mid(1), i + 1 == first.Blocks.size());
  return meta;
}

// STREAMINFO made to describe a joined stream: block sizes (a variable-blocksize stream's
// smallest and largest), frame sizes, total samples and the MD5 of all samples.
inline void DescribeJoined(QByteArray& streamInfo, bool bVariable, int64_t minBlock, int64_t maxBlock,
                           uint32_t minFrame, uint32_t maxFrame, int64_t samples, const QByteArray& md5) {
  auto* si = reinterpret_cast<uint8_t*>(streamInfo.data());
  if (bVariable) {
    PutBe(si, 2, static_cast<uint64_t>(std::min(minBlock, maxBlock)));
    PutBe(si + 2, 2, static_cast<uint64_t>(maxBlock));
  }
  PutBe(si + 4, 3, minFrame);
  PutBe(si + 7, 3, maxFrame);
  const uint64_t packed = Be(si + 10, 8);
  PutBe(si + 10, 8, (packed & ~((uint64_t{1} << 36) - 1)) | static_cast<uint64_t>(samples));
  std::memcpy(si + 18, md5.constData(), 16);
}

// CRC-16 is linear: the CRC of H followed by B is the CRC of B (from 0) plus H's CRC carried
// through |B| zero bytes. Carrying through 2^k zero bytes is a 16x16 bit matrix, kept as its
// 16 columns; so a frame whose header changed costs one pass over its body for both the check
// of its old CRC and the new one.
class TCrc16Shift {
 public:
  TCrc16Shift() {
    for (int i = 0; i < 16; ++i) FPow[0][i] = Crc16Step(static_cast<uint16_t>(1u << i), 0);
    for (int k = 1; k < kLevels; ++k)
      for (int i = 0; i < 16; ++i) FPow[k][i] = Apply(FPow[k - 1], FPow[k - 1][i]);
  }
  // crc carried through n zero bytes.
  uint16_t Shift(uint16_t crc, uint64_t n) const {
    for (int k = 0; n != 0 && k < kLevels; ++k, n >>= 1)
      if (n & 1) crc = Apply(FPow[k], crc);
    return crc;
  }

 private:
  static constexpr int kLevels = 40;
  static uint16_t Apply(const std::array<uint16_t, 16>& m, uint16_t v) {
    uint16_t r = 0;
    for (int i = 0; v != 0; ++i, v >>= 1)
      if (v & 1) r ^= m[static_cast<size_t>(i)];
    return r;
  }
  std::array<std::array<uint16_t, 16>, kLevels> FPow{};
};

// The number of samples a frame header (of HeaderLength's) announces.
inline int HeaderBlockSize(const uint8_t* p) {
  const int bs = p[2] >> 4;
  const uint8_t* extra = p + 4 + CodedLength(p[4]);
  if (bs == 1) return 192;
  if (bs >= 2 && bs <= 5) return 576 << (bs - 2);
  if (bs == 6) return extra[0] + 1;
  if (bs == 7) return (extra[0] << 8 | extra[1]) + 1;
  return 256 << (bs - 8);
}

}  // namespace sonarvo::flacio
