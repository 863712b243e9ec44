#include "conversion/segment_join.h"

#include <QCryptographicHash>
#include <QFile>
#include <QList>
#include <array>
#include <cstring>
#include <vector>

namespace sonarvo {

namespace {

constexpr qint64 kCopyBlock = 1 << 20;

uint32_t Le32(const char* p) {
  return static_cast<uint32_t>(static_cast<uint8_t>(p[0])) | static_cast<uint32_t>(static_cast<uint8_t>(p[1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(p[2])) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(p[3])) << 24;
}

void PutLe32(char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

uint64_t Be(const uint8_t* p, int n) {
  uint64_t v = 0;
  for (int i = 0; i < n; ++i) v = v << 8 | p[i];
  return v;
}

void PutBe(uint8_t* p, int n, uint64_t v) {
  for (int i = n - 1; i >= 0; --i, v >>= 8) p[i] = static_cast<uint8_t>(v & 0xFF);
}

bool Fail(QString* errorText, const QString& text) {
  if (errorText) *errorText = text;
  return false;
}

// Where a WAV's samples are: the bytes before them (RIFF header, fmt and other chunks) and
// their length.
struct TWavLayout {
  QByteArray Header;  // up to and including the data chunk's size field
  QByteArray Format;  // the fmt chunk's body
  qint64 DataSize = -1;
};

bool ReadWavLayout(QFile& f, TWavLayout& w) {
  const QByteArray head = f.read(12);
  if (head.size() != 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE") return false;
  w.Header = head;
  const qint64 fileSize = f.size();
  for (;;) {
    const QByteArray ch = f.read(8);
    if (ch.size() != 8) return false;
    const uint32_t size = Le32(ch.constData() + 4);
    w.Header += ch;
    if (ch.startsWith("data")) {
      const qint64 rest = fileSize - f.pos();
      // A size FFmpeg could not fill in (an unseekable output) runs to the end of the file.
      w.DataSize = size == 0xFFFFFFFFu || size > rest ? rest : size;
      return !w.Format.isEmpty();
    }
    const qint64 padded = size + (size & 1);
    const QByteArray body = f.read(padded);
    if (body.size() != padded) return false;
    if (ch.startsWith("fmt ")) w.Format = body.left(size);
    w.Header += body;
  }
}

int WavFrameBytes(const QByteArray& fmt) {
  if (fmt.size() < 16) return 0;
  return static_cast<uint8_t>(fmt[12]) | static_cast<uint8_t>(fmt[13]) << 8;  // block align
}

bool CopyBytes(QFile& from, QFile& to, qint64 count, QCryptographicHash* hash = nullptr) {
  QByteArray buf;
  while (count > 0) {
    buf = from.read(std::min(count, kCopyBlock));
    if (buf.isEmpty()) return false;
    if (hash) hash->addData(buf);
    if (to.write(buf) != buf.size()) return false;
    count -= buf.size();
  }
  return true;
}

// --- FLAC ---

constexpr int kStreamInfo = 0, kSeekTable = 3;
constexpr int kSeekPointBytes = 18;
constexpr int kSeekIntervalSec = 10;

const std::array<uint8_t, 256>& Crc8Table() {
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

const std::array<uint16_t, 256>& Crc16Table() {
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

uint8_t Crc8(const uint8_t* p, size_t n) {
  uint8_t c = 0;
  for (size_t i = 0; i < n; ++i) c = Crc8Table()[c ^ p[i]];
  return c;
}

uint16_t Crc16Step(uint16_t c, uint8_t b) { return static_cast<uint16_t>((c << 8) ^ Crc16Table()[(c >> 8) ^ b]); }

// Eight bytes per step: table k holds a byte's CRC carried through k more zero bytes.
const std::array<std::array<uint16_t, 256>, 8>& Crc16Slices() {
  static const std::array<std::array<uint16_t, 256>, 8> t = [] {
    std::array<std::array<uint16_t, 256>, 8> r{};
    r[0] = Crc16Table();
    for (size_t k = 1; k < 8; ++k)
      for (size_t i = 0; i < 256; ++i) r[k][i] = Crc16Step(r[k - 1][i], 0);
    return r;
  }();
  return t;
}

uint16_t Crc16(const uint8_t* p, size_t n, uint16_t c = 0) {
  const auto& t = Crc16Slices();
  for (; n >= 8; n -= 8, p += 8)
    c = t[7][(c >> 8) ^ p[0]] ^ t[6][(c & 0xFF) ^ p[1]] ^ t[5][p[2]] ^ t[4][p[3]] ^ t[3][p[4]] ^ t[2][p[5]] ^
        t[1][p[6]] ^ t[0][p[7]];
  for (size_t i = 0; i < n; ++i) c = Crc16Step(c, p[i]);
  return c;
}

// The frame header's coded number: 1 to 6 bytes of UTF-8.
int CodedLength(uint8_t lead) {
  if (lead < 0x80) return 1;
  for (int n = 2; n <= 7; ++n)
    if ((lead & (0xFF << (7 - n)) & 0xFF) == ((0xFF << (8 - n)) & 0xFF)) return n;
  return 0;
}

QByteArray CodeNumber(uint64_t v) {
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

uint64_t DecodeNumber(const uint8_t* p, int n) {
  if (n == 1) return p[0];
  uint64_t v = p[0] & (0xFF >> (n + 1));
  for (int i = 1; i < n; ++i) v = v << 6 | (p[i] & 0x3F);
  return v;
}

// The header's length up to its CRC-8 (exclusive), or 0 when bytes is no fixed-block frame header.
int HeaderLength(const uint8_t* p, qsizetype avail) {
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

bool ReadFlacHead(QFile& f, TFlacFile& h) {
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
  if (minBs != maxBs || minBs == 0) return false;  // a fixed block size: frames are numbered
  h.BlockSize = minBs;
  const uint64_t packed = Be(s + 10, 8);
  h.Channels = static_cast<int>((packed >> 41) & 0x7) + 1;
  h.Bits = static_cast<int>((packed >> 36) & 0x1F) + 1;
  h.Samples = static_cast<int64_t>(packed & ((uint64_t{1} << 36) - 1));
  h.FramesAt = f.pos();
  return true;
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

// Reads a segment's frames one by one. A frame ends where the header of the next frame (the
// next number, the same rate and depth codes, a valid CRC-8) begins, or at the end of the
// file; the caller checks its CRC-16.
class TFrameReader {
 public:
  explicit TFrameReader(QFile& f) : FFile(f), FBuf(2 * kCopyBlock) {}
  // The frame numbered number (its bytes stay valid until the next call), false at the end or
  // on a damaged stream (bDamaged).
  bool Next(uint64_t number, const uint8_t*& frame, qsizetype& size) {
    Fill(kLookAhead);
    const qsizetype have = FLen - FPos;
    if (have == 0) return false;
    const int hl = HeaderLength(Data(), have);
    if (hl == 0 || DecodeNumber(Data() + 4, CodedLength(Data()[4])) != number) {
      bDamaged = true;
      return false;
    }
    const QByteArray next = CodeNumber(number + 1);
    // The sample rate and depth codes stay; the channel coding changes from frame to frame, and
    // the block size code for the last frame.
    const uint8_t codes[2] = {Data()[2], Data()[3]};
    for (qsizetype off = hl + 1;;) {
      qsizetype avail = FLen - FPos;
      if (off + kLookAhead > avail) avail = Fill(off + kCopyBlock);
      if (off >= avail) {
        // The last frame runs to the end of the file.
        return Take(avail, frame, size);
      }
      const void* hit = std::memchr(Data() + off, 0xFF, static_cast<size_t>(avail - off));
      if (!hit) {
        off = avail;
        continue;
      }
      const qsizetype q = static_cast<const uint8_t*>(hit) - Data();
      if (q + kLookAhead > avail) avail = Fill(q + kLookAhead);
      const uint8_t* h = Data() + q;
      const qsizetype rest = avail - q;
      if (rest >= 4 + next.size() && h[1] == 0xF8 && (h[2] & 0x0F) == (codes[0] & 0x0F) &&
          (h[3] & 0x0F) == (codes[1] & 0x0F) &&
          std::memcmp(h + 4, next.constData(), static_cast<size_t>(next.size())) == 0 && HeaderLength(h, rest) > 0)
        return Take(q, frame, size);
      off = q + 1;
    }
  }
  bool bDamaged = false;

 private:
  static constexpr qsizetype kLookAhead = 24;  // more than the longest frame header
  const uint8_t* Data() const { return FBuf.data() + FPos; }
  bool Take(qsizetype n, const uint8_t*& frame, qsizetype& size) {
    frame = Data();
    size = n;
    FPos += n;
    return true;
  }
  // At least want bytes from FPos in the buffer, as far as the file has them; returns how many
  // there are. What was handed out before is dropped first: a frame's bytes stay valid only
  // until the next frame is asked for.
  qsizetype Fill(qsizetype want) {
    if (FPos > 0 && FLen - FPos < want) {
      std::memmove(FBuf.data(), FBuf.data() + FPos, static_cast<size_t>(FLen - FPos));
      FLen -= FPos;
      FPos = 0;
    }
    while (FLen - FPos < want) {
      if (static_cast<qsizetype>(FBuf.size()) < FLen + kCopyBlock) FBuf.resize(static_cast<size_t>(FLen + kCopyBlock));
      const qint64 got = FFile.read(reinterpret_cast<char*>(FBuf.data()) + FLen, kCopyBlock);
      if (got <= 0) break;
      FLen += got;
    }
    return FLen - FPos;
  }
  QFile& FFile;
  std::vector<uint8_t> FBuf;
  qsizetype FLen = 0;  // bytes of FBuf read from the file
  qsizetype FPos = 0;  // where the next frame begins
};

}  // namespace

int64_t WavSampleCount(const QString& path) {
  QFile f(path);
  TWavLayout w;
  if (!f.open(QIODevice::ReadOnly) || !ReadWavLayout(f, w)) return -1;
  const int frame = WavFrameBytes(w.Format);
  return frame > 0 ? w.DataSize / frame : -1;
}

int64_t FlacSampleCount(const QString& path) {
  QFile f(path);
  TFlacFile h;
  if (!f.open(QIODevice::ReadOnly) || !ReadFlacHead(f, h)) return -1;
  return h.Samples;
}

bool JoinWavSegments(const QStringList& segments, const QString& output, QString* errorText) {
  if (segments.isEmpty()) return Fail(errorText, QStringLiteral("no segments"));
  QList<TWavLayout> layouts;
  qint64 total = 0;
  for (const QString& s : segments) {
    QFile f(s);
    TWavLayout w;
    if (!f.open(QIODevice::ReadOnly) || !ReadWavLayout(f, w)) return Fail(errorText, s + QStringLiteral(": not a WAV file"));
    if (!layouts.isEmpty() && w.Format != layouts.first().Format)
      return Fail(errorText, s + QStringLiteral(": another sample format"));
    total += w.DataSize;
    layouts << w;
  }
  QByteArray header = layouts.first().Header;
  const qint64 fileSize = header.size() + total + (total & 1);
  if (fileSize - 8 > 0xFFFFFFFFLL) return Fail(errorText, QStringLiteral("too large for a RIFF file"));
  PutLe32(header.data() + 4, static_cast<uint32_t>(fileSize - 8));
  PutLe32(header.data() + header.size() - 4, static_cast<uint32_t>(total));

  QFile out(output);
  bool ok = out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(header) == header.size();
  for (qsizetype i = 0; ok && i < segments.size(); ++i) {
    QFile in(segments[i]);
    ok = in.open(QIODevice::ReadOnly) && in.seek(layouts[i].Header.size()) &&
         CopyBytes(in, out, layouts[i].DataSize);
  }
  if (ok && (total & 1)) ok = out.write(QByteArray(1, '\0')) == 1;
  ok = ok && out.flush();
  const QString why = out.errorString();
  out.close();
  if (!ok) {
    QFile::remove(output);
    return Fail(errorText, why);
  }
  return true;
}

bool JoinFlacSegments(const QStringList& segments, const QStringList& rawPcm, const QString& output,
                      QString* errorText, const std::function<QByteArray()>& rawMd5) {
  if (segments.isEmpty() || rawPcm.size() != segments.size()) return Fail(errorText, QStringLiteral("no segments"));
  QList<TFlacFile> heads;
  int64_t total = 0;
  for (qsizetype i = 0; i < segments.size(); ++i) {
    QFile f(segments[i]);
    TFlacFile h;
    if (!f.open(QIODevice::ReadOnly) || !ReadFlacHead(f, h))
      return Fail(errorText, segments[i] + QStringLiteral(": not a FLAC stream of fixed blocks"));
    if (!heads.isEmpty()) {
      const TFlacFile& first = heads.first();
      if (h.BlockSize != first.BlockSize || h.Channels != first.Channels || h.Bits != first.Bits ||
          h.StreamInfo.mid(10, 3) != first.StreamInfo.mid(10, 3))
        return Fail(errorText, segments[i] + QStringLiteral(": another stream format"));
    }
    // A short block may only end the stream.
    if (i + 1 < segments.size() && h.Samples % h.BlockSize != 0)
      return Fail(errorText, segments[i] + QStringLiteral(": does not end on a whole block"));
    const qint64 rawSize = h.Samples * h.Channels * ((h.Bits + 7) / 8);
    if (QFile(rawPcm[i]).size() != rawSize) return Fail(errorText, rawPcm[i] + QStringLiteral(": wrong length"));
    total += h.Samples;
    heads << h;
  }
  const TFlacFile& first = heads.first();
  const int64_t rate = static_cast<int64_t>(Be(reinterpret_cast<const uint8_t*>(first.StreamInfo.constData()) + 10, 3) >> 4);
  if (rate <= 0 || total >= (int64_t{1} << 36)) return Fail(errorText, QStringLiteral("unsupported stream"));

  // The seek table's size is fixed before the frames are written: one point per interval.
  const int64_t interval = rate * kSeekIntervalSec;
  const int points = static_cast<int>((total + interval - 1) / interval);
  QByteArray seekTable(points * kSeekPointBytes, '\0');

  QCryptographicHash md5(QCryptographicHash::Md5);
  for (const QString& r : rawMd5 ? QStringList() : rawPcm) {
    QFile f(r);
    if (!f.open(QIODevice::ReadOnly)) return Fail(errorText, r + QStringLiteral(": ") + f.errorString());
    QByteArray buf;
    while (!(buf = f.read(kCopyBlock)).isEmpty()) md5.addData(buf);
  }

  QByteArray meta;
  const auto addBlock = [&meta](int type, const QByteArray& body, bool bLast) {
    uint8_t h[4];
    h[0] = static_cast<uint8_t>(type | (bLast ? 0x80 : 0));
    PutBe(h + 1, 3, static_cast<uint64_t>(body.size()));
    meta.append(reinterpret_cast<const char*>(h), 4);
    meta.append(body);
  };
  QByteArray streamInfo = first.StreamInfo;
  addBlock(kStreamInfo, streamInfo, false);
  const qsizetype streamInfoAt = 4 + 4;
  addBlock(kSeekTable, seekTable, first.Blocks.isEmpty());
  const qsizetype seekTableAt = meta.size() - seekTable.size() + 4;
  for (qsizetype i = 0; i < first.Blocks.size(); ++i)
    addBlock(static_cast<uint8_t>(first.Blocks[i][0]), first.Blocks[i].mid(1), i + 1 == first.Blocks.size());
  meta.prepend("fLaC");

  QFile out(output);
  bool ok = out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(meta) == meta.size();
  QString why;
  const TCrc16Shift shift;
  uint64_t frameNo = 0;
  qint64 frameBytes = 0;  // from the first frame
  uint32_t minFrame = UINT32_MAX, maxFrame = 0;
  int nextPoint = 0;
  for (qsizetype i = 0; ok && i < segments.size(); ++i) {
    QFile in(segments[i]);
    ok = in.open(QIODevice::ReadOnly) && in.seek(heads[i].FramesAt);
    if (!ok) break;
    TFrameReader reader(in);
    const int64_t frames = (heads[i].Samples + first.BlockSize - 1) / first.BlockSize;
    for (int64_t n = 0; ok && n < frames; ++n, ++frameNo) {
      const uint8_t* p = nullptr;
      qsizetype frameSize = 0;
      if (!reader.Next(static_cast<uint64_t>(n), p, frameSize) || frameSize < 8) {
        why = segments[i] + QStringLiteral(": damaged frame");
        ok = false;
        break;
      }
      const int hl = HeaderLength(p, frameSize);
      const int coded = CodedLength(p[4]);
      // The body: after the header's CRC-8, before the frame's CRC-16.
      const auto* body = p + hl + 1;
      const uint64_t bodySize = static_cast<uint64_t>(frameSize - hl - 3);
      const uint16_t bodyCrc = Crc16(body, bodySize);
      const uint16_t stored = static_cast<uint16_t>(p[frameSize - 2] << 8 | p[frameSize - 1]);
      if ((bodyCrc ^ shift.Shift(Crc16(p, static_cast<size_t>(hl + 1)), bodySize)) != stored) {
        why = segments[i] + QStringLiteral(": damaged frame");
        ok = false;
        break;
      }
      QByteArray header = QByteArray(reinterpret_cast<const char*>(p), 4) + CodeNumber(frameNo) +
                          QByteArray(reinterpret_cast<const char*>(p) + 4 + coded, hl - 4 - coded);
      header.append(static_cast<char>(Crc8(reinterpret_cast<const uint8_t*>(header.constData()), header.size())));
      const uint16_t crc =
          bodyCrc ^ shift.Shift(Crc16(reinterpret_cast<const uint8_t*>(header.constData()), header.size()), bodySize);
      const uint8_t footer[2] = {static_cast<uint8_t>(crc >> 8), static_cast<uint8_t>(crc & 0xFF)};
      const qint64 size = header.size() + static_cast<qint64>(bodySize) + 2;
      ok = out.write(header) == header.size() &&
           out.write(reinterpret_cast<const char*>(body), static_cast<qint64>(bodySize)) == static_cast<qint64>(bodySize) &&
           out.write(reinterpret_cast<const char*>(footer), 2) == 2;

      const int64_t firstSample = static_cast<int64_t>(frameNo) * first.BlockSize;
      while (nextPoint < points && nextPoint * interval < firstSample + first.BlockSize) {
        auto* sp = reinterpret_cast<uint8_t*>(seekTable.data()) + nextPoint * kSeekPointBytes;
        PutBe(sp, 8, static_cast<uint64_t>(firstSample));
        PutBe(sp + 8, 8, static_cast<uint64_t>(frameBytes));
        PutBe(sp + 16, 2, static_cast<uint64_t>(std::min<int64_t>(first.BlockSize, total - firstSample)));
        ++nextPoint;
      }
      minFrame = std::min<uint32_t>(minFrame, static_cast<uint32_t>(size));
      maxFrame = std::max<uint32_t>(maxFrame, static_cast<uint32_t>(size));
      frameBytes += size;
    }
  }
  if (ok) {
    // Points that found no frame of their own (none should) are placeholders.
    for (int k = nextPoint; k < points; ++k) {
      auto* sp = reinterpret_cast<uint8_t*>(seekTable.data()) + k * kSeekPointBytes;
      std::memset(sp, 0, kSeekPointBytes);
      PutBe(sp, 8, UINT64_MAX);
    }
    auto* s = reinterpret_cast<uint8_t*>(streamInfo.data());
    PutBe(s + 4, 3, minFrame);
    PutBe(s + 7, 3, maxFrame);
    uint64_t packed = Be(s + 10, 8);
    packed = (packed & ~((uint64_t{1} << 36) - 1)) | static_cast<uint64_t>(total);
    PutBe(s + 10, 8, packed);
    const QByteArray digest = rawMd5 ? rawMd5() : md5.result();
    if (digest.size() == 16) {
      std::memcpy(s + 18, digest.constData(), 16);
      meta.replace(streamInfoAt, streamInfo.size(), streamInfo);
      meta.replace(seekTableAt, seekTable.size(), seekTable);
      ok = out.seek(0) && out.write(meta) == meta.size() && out.flush();
    } else {
      ok = false;
      why = QStringLiteral("the samples could not be read");
    }
  }
  if (why.isEmpty()) why = out.errorString();
  out.close();
  if (!ok) {
    QFile::remove(output);
    return Fail(errorText, why);
  }
  return true;
}

}  // namespace sonarvo
