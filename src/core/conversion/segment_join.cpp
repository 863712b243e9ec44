#include "conversion/segment_join.h"

#include "conversion/flac_stream.h"
#include "conversion/split_plan.h"

#include <QCryptographicHash>
#include <QFile>
#include <QList>
#include <array>
#include <cstring>
#include <deque>
#include <vector>

namespace sonarvo {

using namespace flacio;

namespace {

uint32_t Le32(const char* p) {
  return static_cast<uint32_t>(static_cast<uint8_t>(p[0])) | static_cast<uint32_t>(static_cast<uint8_t>(p[1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(p[2])) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(p[3])) << 24;
}

void PutLe32(char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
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
    if (!WriteAll(to, buf.constData(), buf.size())) return false;
    count -= buf.size();
  }
  return true;
}

// --- FLAC ---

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


// --- MP3 ---

// How far back a frame's main data may begin: main_data_begin has 9 bits in MPEG-1, 8 in
// MPEG-2 and 2.5 (the lower rates, one granule a frame).
constexpr int kMp3MaxBack = 511;
constexpr int kMp3LsfMaxBack = 255;
constexpr int kXingTocSize = 100;
constexpr int kLameDelayAt = 141;  // from the "Xing"/"Info" tag
constexpr int kLameMusicLengthAt = 148;
constexpr int kLameMusicCrcAt = 152;
constexpr int kLameTagCrcAt = 154;
constexpr int kLameTagEnd = 156;
// Bytes of the frame the tag CRC covers (FFmpeg's muxer counts zeros past a shorter frame).
constexpr int kLameTagCrcSpan = 190;

// CRC-16 as the LAME tag keeps it (polynomial 0x8005, bits reflected, from 0).
const std::array<uint16_t, 256>& Crc16LeTable() {
  static const std::array<uint16_t, 256> t = [] {
    std::array<uint16_t, 256> r{};
    for (int i = 0; i < 256; ++i) {
      uint16_t c = static_cast<uint16_t>(i);
      for (int b = 0; b < 8; ++b) c = static_cast<uint16_t>((c & 1) ? (c >> 1) ^ 0xA001 : c >> 1);
      r[static_cast<size_t>(i)] = c;
    }
    return r;
  }();
  return t;
}

uint16_t Crc16Le(const char* p, qsizetype n, uint16_t c = 0) {
  const auto& t = Crc16LeTable();
  for (qsizetype i = 0; i < n; ++i) c = static_cast<uint16_t>((c >> 8) ^ t[(c ^ static_cast<uint8_t>(p[i])) & 0xFF]);
  return c;
}

struct TMp3Header {
  int Size = 0;     // the whole frame
  int HeadLen = 0;  // header and side information: where the frame's body begins
  int Rate = 0;
  int Bitrate = 0;  // the index
  bool bMono = false;
  bool bLsf = false;  // MPEG-2 or 2.5: one granule of 576 samples, an 8-bit main_data_begin
};

// The bytes of a layer III frame at a bitrate index (1 to 14) without its padding byte.
int Mp3FrameBytes(bool bLsf, int bitrate, int rate) {
  static const int kKbps[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
  static const int kLsfKbps[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
  return (bLsf ? 72000 * kLsfKbps[bitrate & 15] : 144000 * kKbps[bitrate & 15]) / rate;
}

// An MPEG-1, 2 or 2.5 layer III frame header without a CRC (what FFmpeg's LAME encoder writes).
bool ParseMp3Header(const uint8_t* p, TMp3Header& h) {
  static const int kRates[4] = {44100, 48000, 32000, 0};
  if (p[0] != 0xFF || (p[1] != 0xFB && p[1] != 0xF3 && p[1] != 0xE3)) return false;
  const int br = p[2] >> 4, sr = (p[2] >> 2) & 3;
  if (br == 0 || br == 15 || sr == 3) return false;
  h.bLsf = p[1] != 0xFB;
  h.Rate = kRates[sr] / (p[1] == 0xFB ? 1 : p[1] == 0xF3 ? 2 : 4);
  h.Bitrate = br;
  h.bMono = (p[3] >> 6) == 3;
  h.Size = Mp3FrameBytes(h.bLsf, br, h.Rate) + ((p[2] >> 1) & 1);
  h.HeadLen = 4 + (h.bLsf ? (h.bMono ? 9 : 17) : (h.bMono ? 17 : 32));
  return true;
}

uint32_t Bits(const uint8_t* p, int at, int n) {
  uint32_t v = 0;
  for (int i = 0; i < n; ++i, ++at) v = v << 1 | ((p[at >> 3] >> (7 - (at & 7))) & 1);
  return v;
}

// One frame of a segment: where it is, its reservoir pointer and the length of its main data
// (its granules' part2_3_length, in whole bytes).
struct TMp3Frame {
  qint64 Pos = 0;
  uint16_t Size = 0;
  uint16_t BodyLen = 0;
  uint16_t MdBegin = 0;
  uint16_t DataLen = 0;
  uint8_t HeadLen = 0;
  uint8_t Bitrate = 0;
};

// Reads a file front to back: the bytes at pos, as long as positions only grow.
class TForwardReader {
 public:
  explicit TForwardReader(QFile& f) : FFile(f) {}
  // n bytes at pos (valid until the next call), or nullptr past the end or on an error.
  const uint8_t* At(qint64 pos, qsizetype n) {
    if (pos < FBase) return nullptr;
    if (pos + n > FBase + static_cast<qint64>(FBuf.size())) {
      const qint64 keep = std::max<qint64>(0, FBase + static_cast<qint64>(FBuf.size()) - pos);
      std::vector<uint8_t> next(static_cast<size_t>(keep));
      if (keep > 0) std::memcpy(next.data(), FBuf.data() + (pos - FBase), static_cast<size_t>(keep));
      FBuf.swap(next);
      FBase = pos;
      if (keep == 0 && FFile.pos() != pos && !FFile.seek(pos)) return nullptr;
      const qint64 want = std::max<qint64>(n - keep, kCopyBlock);
      const size_t had = FBuf.size();
      FBuf.resize(had + static_cast<size_t>(want));
      const qint64 got = FFile.read(reinterpret_cast<char*>(FBuf.data() + had), want);
      FBuf.resize(had + static_cast<size_t>(std::max<qint64>(got, 0)));
      if (pos + n > FBase + static_cast<qint64>(FBuf.size())) return nullptr;
    }
    return FBuf.data() + (pos - FBase);
  }

 private:
  QFile& FFile;
  std::vector<uint8_t> FBuf;
  qint64 FBase = 0;
};

// A segment as FFmpeg wrote it: an ID3v2 tag, the Xing/Info frame with its LAME tag, the frames,
// perhaps an ID3v1 tag.
struct TMp3Scan {
  QByteArray Id3;
  QByteArray Xing;  // the whole frame
  int TagAt = 0;    // where "Xing"/"Info" is in it
  std::vector<TMp3Frame> Frames;
  QByteArray Trailer;
  int Rate = 0;
  bool bMono = false;
  bool bLsf = false;
  int Delay = 0, Padding = 0;
  uint32_t TagFrames = 0;
};

qint64 Id3v2Size(const uint8_t* p) {
  if (std::memcmp(p, "ID3", 3) != 0) return 0;
  const qint64 body = (p[6] & 0x7F) << 21 | (p[7] & 0x7F) << 14 | (p[8] & 0x7F) << 7 | (p[9] & 0x7F);
  return 10 + body + ((p[5] & 0x10) ? 10 : 0);
}

// The head (ID3v2, the Xing frame and its LAME tag); with bFrames every frame after it too.
bool ScanMp3(const QString& path, TMp3Scan& s, bool bFrames, QString* why) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return Fail(why, path + QStringLiteral(": ") + f.errorString());
  const qint64 size = f.size();
  TForwardReader r(f);
  const auto bad = [&](const QString& what) { return Fail(why, path + QStringLiteral(": ") + what); };
  const uint8_t* p = r.At(0, 10);
  if (!p) return bad(QStringLiteral("too short"));
  qint64 pos = Id3v2Size(p);
  if (pos > 0) {
    const uint8_t* tag = r.At(0, pos);
    if (!tag) return bad(QStringLiteral("a damaged ID3v2 tag"));
    s.Id3 = QByteArray(reinterpret_cast<const char*>(tag), pos);
  }
  TMp3Header h;
  p = r.At(pos, 4);
  if (!p || !ParseMp3Header(p, h)) return bad(QStringLiteral("not an MPEG layer III stream"));
  s.Rate = h.Rate;
  s.bMono = h.bMono;
  s.bLsf = h.bLsf;
  p = r.At(pos, h.Size);
  if (!p) return bad(QStringLiteral("a damaged frame"));
  s.Xing = QByteArray(reinterpret_cast<const char*>(p), h.Size);
  s.TagAt = h.HeadLen;
  const char* tag = s.Xing.constData() + s.TagAt;
  if (s.TagAt + kLameTagEnd > s.Xing.size() ||
      (std::memcmp(tag, "Xing", 4) != 0 && std::memcmp(tag, "Info", 4) != 0) || (static_cast<uint8_t>(tag[7]) & 0x07) != 0x07)
    return bad(QStringLiteral("no Xing/Info frame with frames, bytes and a seek table"));
  s.TagFrames = static_cast<uint32_t>(Be(reinterpret_cast<const uint8_t*>(tag) + 8, 4));
  const uint64_t dp = Be(reinterpret_cast<const uint8_t*>(tag) + kLameDelayAt, 3);
  s.Delay = static_cast<int>(dp >> 12);
  s.Padding = static_cast<int>(dp & 0xFFF);
  pos += h.Size;
  if (!bFrames) return true;
  while (pos < size) {
    p = r.At(pos, std::min<qint64>(4, size - pos));
    if (p && size - pos == 128 && std::memcmp(p, "TAG", 3) == 0) {
      p = r.At(pos, 128);
      if (!p) return bad(QStringLiteral("a damaged ID3v1 tag"));
      s.Trailer = QByteArray(reinterpret_cast<const char*>(p), 128);
      break;
    }
    if (!p || size - pos < 4 || !ParseMp3Header(p, h) || h.Rate != s.Rate || h.bMono != s.bMono)
      return bad(QStringLiteral("a damaged frame"));
    p = r.At(pos, h.Size);
    if (!p) return bad(QStringLiteral("a damaged frame"));
    TMp3Frame fr;
    fr.Pos = pos;
    fr.Size = static_cast<uint16_t>(h.Size);
    fr.HeadLen = static_cast<uint8_t>(h.HeadLen);
    fr.BodyLen = static_cast<uint16_t>(h.Size - h.HeadLen);
    fr.Bitrate = static_cast<uint8_t>(h.Bitrate);
    const uint8_t* si = p + 4;
    const int channels = h.bMono ? 1 : 2;
    int at = 0, bits = 0;
    if (h.bLsf) {
      // main_data_begin, private bits; one granule of 63 bits a channel (no scfsi, no preflag,
      // a 9-bit scalefac_compress).
      fr.MdBegin = static_cast<uint16_t>(Bits(si, 0, 8));
      at = 8 + (h.bMono ? 1 : 2);
      for (int c = 0; c < channels; ++c, at += 63) bits += static_cast<int>(Bits(si, at, 12));
    } else {
      // main_data_begin, private bits, scfsi; two granules of 59 bits a channel.
      fr.MdBegin = static_cast<uint16_t>(Bits(si, 0, 9));
      at = 9 + (h.bMono ? 5 : 3) + 4 * channels;
      for (int g = 0; g < 2; ++g)
        for (int c = 0; c < channels; ++c, at += 59) bits += static_cast<int>(Bits(si, at, 12));
    }
    fr.DataLen = static_cast<uint16_t>((bits + 7) / 8);
    s.Frames.push_back(fr);
    pos += h.Size;
  }
  return true;
}

// Where the main data of the frames goes when every frame's data is laid as early as the
// reservoir (MaxBack bytes) and the data before it allow. Positions count the bytes of the
// frames' bodies (what follows header and side information) from the first frame's.
struct TMp3Layout {
  int MaxBack = kMp3MaxBack;
  int64_t Body = 0;  // where the next frame's body begins
  int64_t End = 0;   // where the data laid so far ends
  // Lays one frame's data: its main_data_begin, or -1 when the data does not fit.
  int Place(int bodyLen, int dataLen) {
    const int64_t at = std::max(End, Body - MaxBack);
    if (at + dataLen > Body + bodyLen) return -1;
    const int mdb = static_cast<int>(Body - at);
    End = at + dataLen;
    Body += bodyLen;
    return mdb;
  }
};

// Writes frames whose main data is laid by TMp3Layout: a frame goes out once no later frame's
// data can reach its body.
class TMp3Writer {
 public:
  TMp3Writer(TBlockWriter& out, const std::vector<int64_t>& tocFrames, bool bLsf)
      : FOut(out), FTocFrames(tocFrames), FLsf(bLsf) {
    FLayout.MaxBack = bLsf ? kMp3LsfMaxBack : kMp3MaxBack;
  }
  bool Add(const uint8_t* head, int headLen, int bodyLen, const char* data, int dataLen) {
    const int64_t body = FLayout.Body;
    const int mdb = FLayout.Place(bodyLen, dataLen);
    if (mdb < 0) return false;
    TPending f;
    f.Bytes = QByteArray(reinterpret_cast<const char*>(head), headLen) + QByteArray(bodyLen, '\0');
    if (FLsf) {
      f.Bytes[4] = static_cast<char>(mdb);
    } else {
      f.Bytes[4] = static_cast<char>(mdb >> 1);
      f.Bytes[5] = static_cast<char>((static_cast<uint8_t>(f.Bytes[5]) & 0x7F) | ((mdb & 1) << 7));
    }
    f.BodyAt = body;
    f.HeadLen = headLen;
    FPending.push_back(std::move(f));
    int64_t at = FLayout.End - dataLen;
    for (TPending& p : FPending) {
      const int64_t bodyEnd = p.BodyAt + (p.Bytes.size() - p.HeadLen);
      if (bodyEnd <= at || dataLen == 0) continue;
      const int n = static_cast<int>(std::min<int64_t>(bodyEnd - at, dataLen));
      std::memcpy(p.Bytes.data() + p.HeadLen + (at - p.BodyAt), data, static_cast<size_t>(n));
      data += n;
      dataLen -= n;
      at += n;
    }
    // Later data starts at the end of this one's or the reservoir's reach before the next body,
    // whichever is later.
    const int64_t reach = std::max(FLayout.End, FLayout.Body - FLayout.MaxBack);
    while (!FPending.empty() && FPending.front().BodyAt + (FPending.front().Bytes.size() - FPending.front().HeadLen) <= reach)
      if (!Flush()) return false;
    return true;
  }
  bool Finish() {
    while (!FPending.empty())
      if (!Flush()) return false;
    return true;
  }
  qint64 Bytes = 0;  // of the frames written
  uint16_t Crc = 0;
  int64_t Frames = 0;
  bool bVariable = false;
  std::vector<qint64> TocBytes;  // the bytes before each seek table frame

 private:
  struct TPending {
    QByteArray Bytes;
    int64_t BodyAt = 0;
    int HeadLen = 0;
  };
  bool Flush() {
    const QByteArray& b = FPending.front().Bytes;
    const int bitrate = static_cast<uint8_t>(b[2]) >> 4;
    if (FBitrate >= 0 && bitrate != FBitrate) bVariable = true;
    FBitrate = bitrate;
    while (TocBytes.size() < FTocFrames.size() && FTocFrames[TocBytes.size()] <= Frames) TocBytes.push_back(Bytes);
    if (!FOut.Write(b)) return false;
    Crc = Crc16Le(b.constData(), b.size(), Crc);
    Bytes += b.size();
    ++Frames;
    FPending.pop_front();
    return true;
  }
  TBlockWriter& FOut;
  const std::vector<int64_t>& FTocFrames;
  bool FLsf = false;
  TMp3Layout FLayout;
  std::deque<TPending> FPending;
  int FBitrate = -1;
};

// The segment's frames [from, to) laid after layout's; false when one does not fit. Stops with
// true as soon as a frame's data begins no later (relative to its frame) than the segment's own
// layout had it: every frame after it fits then, as it did in the segment.
// extraFirst: bytes more in the first frame's body (a higher bitrate than its encoder gave it).
bool FramesFit(TMp3Layout layout, const std::vector<TMp3Frame>& frames, size_t from, size_t to, bool bUntilCaughtUp,
               int extraFirst = 0) {
  for (size_t m = from; m < to; ++m) {
    const int mdb = layout.Place(frames[m].BodyLen + (m == from ? extraFirst : 0), frames[m].DataLen);
    if (mdb < 0) return false;
    if (bUntilCaughtUp && mdb >= frames[m].MdBegin) return true;
  }
  return true;
}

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

namespace {

// The decoder's start after a seek: this many of a later segment's samples are never compared.
constexpr int64_t kMatchSkip = 8192;
// A stretch of this many samples must match at one place only ...
constexpr int64_t kMatchWindow = 4096;
// ... and then at least this many samples both segments hold must be equal.
constexpr int64_t kMatchLeast = 32768;
// Enough of both segments for the overlap however the seek landed (a bound on what is read).
constexpr int64_t kMatchSpan = 4 * SPLIT_SEEK_SLACK + SPLIT_SEEK_LEAD + 2 * SPLIT_OVERLAP;
// FLAC's smallest block (but the last).
constexpr int kFlacMinBlock = 16;

// Up to count samples of src from sample from on.
QByteArray ReadPcm(const TPcmSource& src, int64_t from, int64_t count) {
  QFile f(src.File);
  if (src.FrameBytes <= 0 || from < 0 || !f.open(QIODevice::ReadOnly) || !f.seek(src.Offset + from * src.FrameBytes))
    return {};
  QByteArray b = f.read(count * src.FrameBytes);
  b.truncate(b.size() - b.size() % src.FrameBytes);
  return b;
}

}  // namespace

int64_t SegmentMatchSpan() { return kMatchSpan; }

TPcmSource WavPcm(const QString& path) {
  QFile f(path);
  TWavLayout w;
  TPcmSource s;
  s.File = path;
  if (f.open(QIODevice::ReadOnly) && ReadWavLayout(f, w)) {
    s.Offset = w.Header.size();
    s.FrameBytes = WavFrameBytes(w.Format);
  }
  return s;
}

TPcmSource FlacRawPcm(const QString& flac, const QString& raw) {
  QFile f(flac);
  TFlacFile h;
  TPcmSource s;
  s.File = raw;
  if (f.open(QIODevice::ReadOnly) && ReadFlacHead(f, h)) s.FrameBytes = h.Channels * ((h.Bits + 7) / 8);
  return s;
}

int64_t FindSegmentStart(const TPcmSource& earlier, int64_t earlierStart, const TPcmSource& later, int64_t asked,
                         QString* why) {
  if (earlier.FrameBytes <= 0 || later.FrameBytes != earlier.FrameBytes) {
    Fail(why, QStringLiteral("the segments' samples differ in format"));
    return -1;
  }
  const int64_t a0 = std::max(asked - SPLIT_SEEK_SLACK, earlierStart);
  return FindSegmentStart(ReadPcm(earlier, a0 - earlierStart, kMatchSpan), a0, ReadPcm(later, 0, kMatchSpan),
                          earlier.FrameBytes, asked, why);
}

int64_t FindSegmentStart(const QByteArray& a, int64_t a0, const QByteArray& b, int fb, int64_t asked, QString* why) {
  if (fb <= 0) {
    Fail(why, QStringLiteral("the segments' samples differ in format"));
    return -1;
  }
  const int64_t nA = a.size() / fb, nB = b.size() / fb;
  const auto same = [&](int64_t atA, int64_t atB, int64_t n) {
    return std::memcmp(a.constData() + atA * fb, b.constData() + atB * fb, static_cast<size_t>(n * fb)) == 0;
  };
  bool bAmbiguous = false;
  const int64_t lo = asked - SPLIT_SEEK_SLACK, hi = asked + SPLIT_SEEK_SLACK;
  for (int64_t key = kMatchSkip; key + kMatchWindow <= nB; key += kMatchWindow) {
    // Only a stretch that every possible start puts within earlier's samples tells one start.
    if (lo + key - a0 < 0) continue;
    if (hi + key - a0 + kMatchWindow > nA) break;
    int found = 0;
    int64_t start = -1;
    for (int64_t l = lo; l <= hi && found < 2; ++l) {
      if (same(l + key - a0, key, kMatchWindow)) {
        ++found;
        start = l;
      }
    }
    if (found == 0) continue;
    if (found > 1) {
      // Silence or a signal that repeats: a later stretch may tell.
      bAmbiguous = true;
      continue;
    }
    // Everything both hold after the decoder's start must be the same samples.
    const int64_t from = std::max(start + kMatchSkip, a0);
    const int64_t common = std::min(nA - (from - a0), nB - (from - start));
    if (common < kMatchLeast || !same(from - a0, from - start, common)) {
      Fail(why, QStringLiteral("the segments' samples differ where they overlap"));
      return -1;
    }
    return start;
  }
  Fail(why, bAmbiguous ? QStringLiteral("the samples around the cut match at more than one place")
                       : QStringLiteral("the segments' samples do not match where they overlap"));
  return -1;
}

QByteArray FlacVerbatimFrame(const uint8_t* likeHeader, qsizetype likeSize, const char* pcm, int samples,
                             int channels, int bits, uint64_t number, bool bFixed) {
  const int hl = HeaderLength(likeHeader, likeSize);
  if (hl == 0 || samples < kFlacMinBlock || samples > 65536 || (bits != 16 && bits != 24) || channels < 1 ||
      channels > 8)
    return {};
  const uint8_t* like = likeHeader;
  const int likeBsExtra = (like[2] >> 4) == 6 ? 1 : (like[2] >> 4) == 7 ? 2 : 0;
  const int rateCode = like[2] & 0x0F;
  const int rateExtra = rateCode == 12 ? 1 : (rateCode == 13 || rateCode == 14) ? 2 : 0;
  const uint8_t* rateBytes = like + 4 + CodedLength(like[4]) + likeBsExtra;
  QByteArray f;
  f.append(static_cast<char>(0xFF));
  f.append(static_cast<char>(bFixed ? 0xF8 : 0xF9));
  const bool bShort = samples <= 256;
  f.append(static_cast<char>((bShort ? 6 : 7) << 4 | rateCode));
  // Independent channels: each subframe holds its channel as it is.
  f.append(static_cast<char>((channels - 1) << 4 | (like[3] & 0x0F)));
  f.append(CodeNumber(number));
  if (bShort) {
    f.append(static_cast<char>(samples - 1));
  } else {
    f.append(static_cast<char>((samples - 1) >> 8));
    f.append(static_cast<char>((samples - 1) & 0xFF));
  }
  f.append(reinterpret_cast<const char*>(rateBytes), rateExtra);
  f.append(static_cast<char>(Crc8(reinterpret_cast<const uint8_t*>(f.constData()), static_cast<size_t>(f.size()))));
  const int bytes = bits / 8;
  const qsizetype at = f.size();
  f.resize(at + static_cast<qsizetype>(channels) * (1 + static_cast<qsizetype>(samples) * bytes));
  char* out = f.data() + at;
  for (int c = 0; c < channels; ++c) {
    *out++ = 0x02;  // a zero bit, VERBATIM (000001), no wasted bits
    // Two's complement little-endian to big-endian: the bytes reversed.
    for (int i = 0; i < samples; ++i) {
      const char* s = pcm + (static_cast<qsizetype>(i) * channels + c) * bytes;
      for (int k = bytes - 1; k >= 0; --k) *out++ = s[k];
    }
  }
  const uint16_t crc = Crc16(reinterpret_cast<const uint8_t*>(f.constData()), static_cast<size_t>(f.size()));
  f.append(static_cast<char>(crc >> 8));
  f.append(static_cast<char>(crc & 0xFF));
  return f;
}

bool JoinWavSegments(const QStringList& segments, const QString& output, QString* errorText) {
  QList<TJoinPart> parts;
  int64_t at = 0;
  for (const QString& s : segments) {
    parts.append(TJoinPart{s, QString(), at, at});
    at += std::max<int64_t>(WavSampleCount(s), 0);
  }
  return JoinWavSegments(parts, output, errorText);
}

bool JoinWavSegments(const QList<TJoinPart>& parts, const QString& output, QString* errorText) {
  if (parts.isEmpty()) return Fail(errorText, QStringLiteral("no segments"));
  QList<TWavLayout> layouts;
  // Each part's data from ... to (bytes of its data).
  QList<qint64> from, to;
  qint64 total = 0;
  for (qsizetype k = 0; k < parts.size(); ++k) {
    const QString& s = parts[k].File;
    QFile f(s);
    TWavLayout w;
    if (!f.open(QIODevice::ReadOnly) || !ReadWavLayout(f, w)) return Fail(errorText, s + QStringLiteral(": not a WAV file"));
    if (!layouts.isEmpty() && w.Format != layouts.first().Format)
      return Fail(errorText, s + QStringLiteral(": another sample format"));
    const int fb = WavFrameBytes(w.Format);
    if (fb <= 0) return Fail(errorText, s + QStringLiteral(": not a WAV file"));
    const int64_t samples = w.DataSize / fb;
    const int64_t first = parts[k].Seam - parts[k].Start;
    const int64_t last = k + 1 < parts.size() ? parts[k + 1].Seam - parts[k].Start : samples;
    if (first < 0 || last > samples || last < first)
      return Fail(errorText, s + QStringLiteral(": does not reach its seam"));
    from << first * fb;
    to << (k + 1 < parts.size() ? last * fb : w.DataSize);
    total += to.last() - from.last();
    layouts << w;
  }
  QByteArray header = layouts.first().Header;
  const qint64 fileSize = header.size() + total + (total & 1);
  if (fileSize - 8 > 0xFFFFFFFFLL) return Fail(errorText, QStringLiteral("too large for a RIFF file"));
  PutLe32(header.data() + 4, static_cast<uint32_t>(fileSize - 8));
  PutLe32(header.data() + header.size() - 4, static_cast<uint32_t>(total));

  QFile out(output);
  bool ok = out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered) &&
            out.write(header) == header.size();
  for (qsizetype i = 0; ok && i < parts.size(); ++i) {
    QFile in(parts[i].File);
    ok = in.open(QIODevice::ReadOnly) && in.seek(layouts[i].Header.size() + from[i]) &&
         CopyBytes(in, out, to[i] - from[i]);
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
  QList<TJoinPart> parts;
  int64_t at = 0;
  for (qsizetype i = 0; i < segments.size(); ++i) {
    parts.append(TJoinPart{segments[i], rawPcm[i], at, at});
    at += std::max<int64_t>(FlacSampleCount(segments[i]), 0);
  }
  return JoinFlacSegments(parts, output, errorText, rawMd5);
}

bool JoinFlacSegments(const QList<TJoinPart>& parts, const QString& output, QString* errorText,
                      const std::function<QByteArray()>& rawMd5) {
  if (parts.isEmpty()) return Fail(errorText, QStringLiteral("no segments"));
  QList<TFlacFile> heads;
  for (const TJoinPart& part : parts) {
    QFile f(part.File);
    TFlacFile h;
    if (!f.open(QIODevice::ReadOnly) || !ReadFlacHead(f, h) || h.BlockSize == 0)
      return Fail(errorText, part.File + QStringLiteral(": not a FLAC stream of fixed blocks"));
    if (!heads.isEmpty()) {
      const TFlacFile& first = heads.first();
      if (h.BlockSize != first.BlockSize || h.Channels != first.Channels || h.Bits != first.Bits ||
          h.StreamInfo.mid(10, 3) != first.StreamInfo.mid(10, 3))
        return Fail(errorText, part.File + QStringLiteral(": another stream format"));
    }
    const qint64 rawSize = h.Samples * h.Channels * ((h.Bits + 7) / 8);
    if (QFile(part.Raw).size() != rawSize) return Fail(errorText, part.Raw + QStringLiteral(": wrong length"));
    heads << h;
  }
  const TFlacFile& first = heads.first();
  const int64_t block = first.BlockSize;
  const int frameBytes = first.Channels * ((first.Bits + 7) / 8);
  const int64_t rate = static_cast<int64_t>(Be(reinterpret_cast<const uint8_t*>(first.StreamInfo.constData()) + 10, 3) >> 4);
  if (rate <= 0 || (first.Bits != 16 && first.Bits != 24)) return Fail(errorText, QStringLiteral("unsupported stream"));

  // What each part gives: its frames [From, To), then the samples [BridgeAt, BridgeEnd) (of the
  // range) as frames of their own, up to the next part's first frame.
  struct TKeep {
    int64_t From = 0, To = 0;
    int64_t BridgeAt = 0, BridgeEnd = 0;
  };
  QList<TKeep> keep(parts.size());
  bool bVariable = false;
  for (qsizetype k = 1; k < parts.size(); ++k) {
    const TJoinPart& prev = parts[k - 1];
    const TJoinPart& part = parts[k];
    const int64_t n = (part.Seam - part.Start + block - 1) / block;
    const int64_t seam = part.Start + n * block;
    int64_t m = (seam - prev.Start) / block;
    int64_t bridge = seam - prev.Start - m * block;
    // Too few samples for a frame of their own: a block more, in two frames.
    if (bridge > 0 && bridge < kFlacMinBlock) {
      --m;
      bridge += block;
    }
    if (part.Seam < part.Start || n * block >= heads[k].Samples || seam > prev.Start + heads[k - 1].Samples ||
        m < keep[k - 1].From || prev.Start > seam)
      return Fail(errorText, part.File + QStringLiteral(": the segments do not overlap at the seam"));
    keep[k - 1].To = m;
    keep[k - 1].BridgeAt = seam - bridge;
    keep[k - 1].BridgeEnd = seam;
    keep[k].From = n;
    if (bridge > 0 || seam % block != 0) bVariable = true;
  }
  keep.last().To = (heads.last().Samples + block - 1) / block;
  int64_t total = 0;
  for (qsizetype k = 0; k < parts.size(); ++k) {
    const int64_t from = parts[k].Start + keep[k].From * block;
    const int64_t to = k + 1 < parts.size() ? keep[k].BridgeEnd : parts[k].Start + heads[k].Samples;
    total += to - from;
  }
  if (total <= 0 || total >= (int64_t{1} << 36)) return Fail(errorText, QStringLiteral("unsupported stream"));

  // The seek table's size is fixed before the frames are written: one point per interval.
  const int64_t interval = rate * kSeekIntervalSec;
  const int points = static_cast<int>((total + interval - 1) / interval);
  QByteArray seekTable(points * kSeekPointBytes, '\0');

  QCryptographicHash md5(QCryptographicHash::Md5);
  if (!rawMd5) {
    for (qsizetype k = 0; k < parts.size(); ++k) {
      QFile f(parts[k].Raw);
      int64_t left = (k + 1 < parts.size() ? keep[k].BridgeEnd : parts[k].Start + heads[k].Samples) -
                     (parts[k].Start + keep[k].From * block);
      if (!f.open(QIODevice::ReadOnly) || !f.seek(keep[k].From * block * frameBytes))
        return Fail(errorText, parts[k].Raw + QStringLiteral(": ") + f.errorString());
      for (left *= frameBytes; left > 0;) {
        const QByteArray buf = f.read(std::min<qint64>(left, kCopyBlock));
        if (buf.isEmpty()) return Fail(errorText, parts[k].Raw + QStringLiteral(": wrong length"));
        md5.addData(buf);
        left -= buf.size();
      }
    }
  }

  QByteArray streamInfo = first.StreamInfo;
  qsizetype seekTableAt = 0;
  QByteArray meta = JoinedHead(first, seekTable, seekTableAt);

  QFile out(output);
  bool ok = out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered) &&
            out.write(meta) == meta.size();
  TBlockWriter frameWriter(out);
  QString why;
  const TCrc16Shift shift;
  qint64 frameBytesOut = 0;  // from the first frame
  uint32_t minFrame = UINT32_MAX, maxFrame = 0;
  int64_t minBlock = INT64_MAX, maxBlock = 0;
  int nextPoint = 0;
  // Sizes and the seek table, for each frame written: its first sample (of the output), samples, bytes.
  const auto account = [&](int64_t firstSample, int64_t samples, qint64 size) {
    while (nextPoint < points && nextPoint * interval < firstSample + samples) {
      auto* sp = reinterpret_cast<uint8_t*>(seekTable.data()) + nextPoint * kSeekPointBytes;
      PutBe(sp, 8, static_cast<uint64_t>(firstSample));
      PutBe(sp + 8, 8, static_cast<uint64_t>(frameBytesOut));
      PutBe(sp + 16, 2, static_cast<uint64_t>(samples));
      ++nextPoint;
    }
    // The last frame may be shorter than any block.
    if (firstSample + samples < total) minBlock = std::min(minBlock, samples);
    maxBlock = std::max(maxBlock, samples);
    minFrame = std::min<uint32_t>(minFrame, static_cast<uint32_t>(size));
    maxFrame = std::max<uint32_t>(maxFrame, static_cast<uint32_t>(size));
    frameBytesOut += size;
  };
  int64_t written = 0;  // samples
  for (qsizetype i = 0; ok && i < parts.size(); ++i) {
    QFile in(parts[i].File);
    ok = in.open(QIODevice::ReadOnly) && in.seek(heads[i].FramesAt);
    if (!ok) break;
    TFrameReader reader(in);
    QByteArray like;  // a header of this part, for the bridge's codes
    for (int64_t n = 0; ok && n < keep[i].To; ++n) {
      const uint8_t* p = nullptr;
      qsizetype frameSize = 0;
      if (!reader.Next(static_cast<uint64_t>(n), p, frameSize) || frameSize < 8) {
        why = parts[i].File + QStringLiteral(": damaged frame");
        ok = false;
        break;
      }
      const int hl = HeaderLength(p, frameSize);
      if (like.isEmpty()) like = QByteArray(reinterpret_cast<const char*>(p), hl + 1);
      if (n < keep[i].From) continue;
      const int coded = CodedLength(p[4]);
      // The body: after the header's CRC-8, before the frame's CRC-16.
      const auto* body = p + hl + 1;
      const uint64_t bodySize = static_cast<uint64_t>(frameSize - hl - 3);
      const uint16_t bodyCrc = Crc16(body, bodySize);
      const uint16_t stored = static_cast<uint16_t>(p[frameSize - 2] << 8 | p[frameSize - 1]);
      if ((bodyCrc ^ shift.Shift(Crc16(p, static_cast<size_t>(hl + 1)), bodySize)) != stored) {
        why = parts[i].File + QStringLiteral(": damaged frame");
        ok = false;
        break;
      }
      const int64_t samples = std::min(block, heads[i].Samples - n * block);
      QByteArray header = QByteArray(reinterpret_cast<const char*>(p), 4) +
                          CodeNumber(static_cast<uint64_t>(bVariable ? written : written / block)) +
                          QByteArray(reinterpret_cast<const char*>(p) + 4 + coded, hl - 4 - coded);
      if (bVariable) header[1] = static_cast<char>(0xF9);
      header.append(static_cast<char>(Crc8(reinterpret_cast<const uint8_t*>(header.constData()), header.size())));
      const uint16_t crc =
          bodyCrc ^ shift.Shift(Crc16(reinterpret_cast<const uint8_t*>(header.constData()), header.size()), bodySize);
      const uint8_t footer[2] = {static_cast<uint8_t>(crc >> 8), static_cast<uint8_t>(crc & 0xFF)};
      const qint64 size = header.size() + static_cast<qint64>(bodySize) + 2;
      ok = frameWriter.Write(header) && frameWriter.Write(reinterpret_cast<const char*>(body), static_cast<qint64>(bodySize)) &&
           frameWriter.Write(reinterpret_cast<const char*>(footer), 2);
      account(written, samples, size);
      written += samples;
    }
    // The bridge to the next part: the samples between this part's frames and the next's.
    const int64_t bridge = keep[i].BridgeEnd - keep[i].BridgeAt;
    if (ok && bridge > 0) {
      const QByteArray pcm = ReadPcm(TPcmSource{parts[i].Raw, 0, frameBytes}, keep[i].BridgeAt - parts[i].Start, bridge);
      const int64_t firstPart = bridge > block ? bridge / 2 : bridge;
      for (int64_t at = 0; ok && at < bridge;) {
        const int64_t n = at == 0 ? firstPart : bridge - at;
        const QByteArray f =
            pcm.size() == bridge * frameBytes
                ? FlacVerbatimFrame(reinterpret_cast<const uint8_t*>(like.constData()), like.size(),
                                    pcm.constData() + at * frameBytes, static_cast<int>(n), first.Channels, first.Bits,
                                    static_cast<uint64_t>(written))
                : QByteArray();
        if (f.isEmpty()) {
          why = parts[i].Raw + QStringLiteral(": wrong length");
          ok = false;
          break;
        }
        ok = frameWriter.Write(f);
        account(written, n, f.size());
        written += n;
        at += n;
      }
    }
  }
  ok = ok && frameWriter.Flush();
  if (ok && written != total) {
    ok = false;
    why = QStringLiteral("samples lost in the join");
  }
  if (ok) {
    // Points that found no frame of their own (none should) are placeholders.
    for (int k = nextPoint; k < points; ++k) {
      auto* sp = reinterpret_cast<uint8_t*>(seekTable.data()) + k * kSeekPointBytes;
      std::memset(sp, 0, kSeekPointBytes);
      PutBe(sp, 8, UINT64_MAX);
    }
    const QByteArray digest = rawMd5 ? rawMd5() : md5.result();
    if (digest.size() == 16) {
      DescribeJoined(streamInfo, bVariable, minBlock, maxBlock, minFrame, maxFrame, total, digest);
      meta.replace(kJoinedStreamInfoAt, streamInfo.size(), streamInfo);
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


int64_t Mp3SampleCount(const QString& path) {
  TMp3Scan s;
  if (!ScanMp3(path, s, false, nullptr)) return -1;
  return static_cast<int64_t>(s.TagFrames) * Mp3FrameSamples(s.Rate) - s.Delay - s.Padding;
}

TMp3JoinResult JoinMp3Segments(const QList<TMp3Part>& parts, const QString& output, QString* errorText) {
  if (parts.isEmpty()) {
    Fail(errorText, QStringLiteral("no segments"));
    return mjFailed;
  }
  std::vector<TMp3Scan> scans(static_cast<size_t>(parts.size()));
  for (qsizetype k = 0; k < parts.size(); ++k) {
    TMp3Scan& s = scans[static_cast<size_t>(k)];
    // A stream the join does not take (damaged, another layout) is encoded again by one process.
    if (!ScanMp3(parts[k].File, s, true, errorText)) return mjNoSeam;
    const TMp3Scan& first = scans.front();
    if (s.Rate != first.Rate || s.bMono != first.bMono || s.Delay != first.Delay || s.Frames.empty() ||
        (k > 0 && (parts[k].FirstFrame <= parts[k - 1].FirstFrame || parts[k].SeamFrom > parts[k].SeamTo))) {
      Fail(errorText, parts[k].File + QStringLiteral(": another stream format"));
      return mjNoSeam;
    }
  }

  // Which frames of each segment are kept: [From, To) of its own.
  std::vector<size_t> from(scans.size(), 0), to(scans.size(), 0);
  // A later segment's encoder may hold a few bytes more in its reservoir than the one before
  // left (an ABR or VBR encoder's reservoir need not come back to one process's after its
  // start). In a stream of varying bitrates the first frame kept of it may then be raised by
  // this many bitrate steps: its body gives the missing room, its main data stays as it is.
  std::vector<int> raise(scans.size(), 0);
  const bool bVaryingRates = std::memcmp(scans.front().Xing.constData() + scans.front().TagAt, "Xing", 4) == 0;
  const int maxBack = scans.front().bLsf ? kMp3LsfMaxBack : kMp3MaxBack;
  TMp3Layout layout;
  layout.MaxBack = maxBack;
  for (size_t k = 0; k + 1 < scans.size(); ++k) {
    const std::vector<TMp3Frame>& a = scans[k].Frames;
    const std::vector<TMp3Frame>& b = scans[k + 1].Frames;
    const TMp3Part& next = parts[static_cast<qsizetype>(k + 1)];
    const int64_t firstA = parts[static_cast<qsizetype>(k)].FirstFrame;
    // The layout up to the seam range's start.
    const int64_t lo = std::clamp<int64_t>(next.SeamFrom - firstA, static_cast<int64_t>(from[k]) + 1,
                                           static_cast<int64_t>(a.size()));
    const int extraFirst = raise[k] > 0 ? Mp3FrameBytes(scans[k].bLsf, a[from[k]].Bitrate + raise[k], scans[k].Rate) -
                                              Mp3FrameBytes(scans[k].bLsf, a[from[k]].Bitrate, scans[k].Rate)
                                        : 0;
    for (size_t m = from[k]; m < static_cast<size_t>(lo); ++m)
      if (layout.Place(a[m].BodyLen + (m == from[k] ? extraFirst : 0), a[m].DataLen) < 0) {
        Fail(errorText, QStringLiteral("a frame's main data does not fit"));
        return mjNoSeam;
      }
    // The seam's frames from the middle of the range outwards.
    std::vector<int64_t> seams;
    const int64_t mid = (next.SeamFrom + next.SeamTo) / 2;
    for (int64_t d = 0; d <= next.SeamTo - next.SeamFrom; ++d) {
      if (mid + d <= next.SeamTo) seams.push_back(mid + d);
      if (d > 0 && mid - d >= next.SeamFrom) seams.push_back(mid - d);
    }
    // Segment k's frames up to j, then segment k+1's from j with its first frame raised by r
    // bitrate steps: whether they fit, and if so they are taken.
    const TMp3Scan& sb = scans[k + 1];
    const auto takeAt = [&](int64_t j, int r) {
      const int64_t endA = j - firstA, startB = j - next.FirstFrame;
      if (endA < lo || endA > static_cast<int64_t>(a.size()) || startB < 0 || startB >= static_cast<int64_t>(b.size()))
        return false;
      const TMp3Frame& f = b[static_cast<size_t>(startB)];
      if (f.Bitrate + r > 14) return false;
      const int extra = Mp3FrameBytes(sb.bLsf, f.Bitrate + r, sb.Rate) - Mp3FrameBytes(sb.bLsf, f.Bitrate, sb.Rate);
      TMp3Layout l = layout;
      if (!FramesFit(l, a, static_cast<size_t>(lo), static_cast<size_t>(endA), false)) return false;
      for (size_t m = static_cast<size_t>(lo); m < static_cast<size_t>(endA); ++m) l.Place(a[m].BodyLen, a[m].DataLen);
      if (!FramesFit(l, b, static_cast<size_t>(startB), b.size(), true, extra)) return false;
      layout = l;
      to[k] = static_cast<size_t>(endA);
      from[k + 1] = static_cast<size_t>(startB);
      raise[k + 1] = r;
      return true;
    };
    // The smallest raise (none at a constant bitrate), at the seam nearest the cut.
    bool bFound = false;
    for (int r = 0; !bFound && r <= (bVaryingRates ? 13 : 0); ++r)
      for (size_t n = 0; !bFound && n < seams.size(); ++n) bFound = takeAt(seams[n], r);
    if (!bFound) {
      Fail(errorText, QStringLiteral("no frame near the cut takes the next segment's main data"));
      return mjNoSeam;
    }
  }
  to.back() = scans.back().Frames.size();
  int64_t total = 0;
  for (size_t k = 0; k < scans.size(); ++k) total += static_cast<int64_t>(to[k] - from[k]);
  if (total <= 0 || total > UINT32_MAX / 2) {
    Fail(errorText, QStringLiteral("unsupported stream"));
    return mjNoSeam;
  }
  std::vector<int64_t> tocFrames(kXingTocSize);
  for (int i = 0; i < kXingTocSize; ++i) tocFrames[static_cast<size_t>(i)] = total * i / kXingTocSize;

  const TMp3Scan& first = scans.front();
  QFile out(output);
  TBlockWriter block(out);
  bool ok = out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered) && block.Write(first.Id3) &&
            block.Write(first.Xing);
  QString why;
  TMp3Writer writer(block, tocFrames, first.bLsf);
  for (size_t k = 0; ok && k < scans.size(); ++k) {
    const std::vector<TMp3Frame>& frames = scans[k].Frames;
    QFile in(parts[static_cast<qsizetype>(k)].File);
    ok = in.open(QIODevice::ReadOnly);
    if (!ok) {
      why = in.errorString();
      break;
    }
    TForwardReader reader(in);
    // The bodies from a few frames back: the first kept frame's data may begin in them.
    size_t m = from[k];
    for (int back = 0; m > 0 && back < maxBack;) back += frames[--m].BodyLen;
    QByteArray bodies;  // the segment's bodies, the first at bodiesAt
    int64_t bodiesAt = 0, bodyAt = 0;
    for (; ok && m < to[k]; ++m) {
      const TMp3Frame& fr = frames[m];
      const uint8_t* p = reader.At(fr.Pos, fr.Size);
      const int64_t dataAt = bodyAt - fr.MdBegin;
      if (!p || (m >= from[k] && (dataAt < bodiesAt || fr.MdBegin + fr.BodyLen < fr.DataLen))) {
        why = parts[static_cast<qsizetype>(k)].File + QStringLiteral(": damaged main data");
        ok = false;
        break;
      }
      bodies.append(reinterpret_cast<const char*>(p) + fr.HeadLen, fr.BodyLen);
      if (m == from[k] && raise[k] > 0) {
        // The seam frame at its raised bitrate: the same header and side information but for
        // the bitrate index, a larger body.
        std::array<uint8_t, 36> head{};
        std::memcpy(head.data(), p, fr.HeadLen);
        head[2] = static_cast<uint8_t>((head[2] & 0x0F) | ((fr.Bitrate + raise[k]) << 4));
        const int extra = Mp3FrameBytes(scans[k].bLsf, fr.Bitrate + raise[k], scans[k].Rate) -
                          Mp3FrameBytes(scans[k].bLsf, fr.Bitrate, scans[k].Rate);
        ok = writer.Add(head.data(), fr.HeadLen, fr.BodyLen + extra, bodies.constData() + (dataAt - bodiesAt), fr.DataLen);
        if (!ok) why = out.error() != QFileDevice::NoError ? out.errorString() : QStringLiteral("a frame's main data does not fit");
      } else if (m >= from[k]) {
        ok = writer.Add(p, fr.HeadLen, fr.BodyLen, bodies.constData() + (dataAt - bodiesAt), fr.DataLen);
        if (!ok) why = out.error() != QFileDevice::NoError ? out.errorString() : QStringLiteral("a frame's main data does not fit");
      }
      bodyAt += fr.BodyLen;
      // No later frame reaches further back than the reservoir before its own body.
      const qsizetype drop = static_cast<qsizetype>(bodyAt - maxBack - bodiesAt);
      if (drop > 4 * maxBack) {
        bodies.remove(0, drop);
        bodiesAt += drop;
      }
    }
  }
  ok = ok && writer.Finish();
  if (ok && writer.Frames != total) {
    ok = false;
    why = QStringLiteral("frames lost in the join");
  }
  ok = ok && block.Write(scans.back().Trailer) && block.Flush();
  if (ok) {
    QByteArray xing = first.Xing;
    char* tag = xing.data() + first.TagAt;
    const uint64_t bytes = static_cast<uint64_t>(xing.size() + writer.Bytes);
    if (writer.bVariable) std::memcpy(tag, "Xing", 4);
    auto* t = reinterpret_cast<uint8_t*>(tag);
    PutBe(t + 8, 4, static_cast<uint64_t>(total));
    PutBe(t + 12, 4, bytes);
    for (int i = 0; i < kXingTocSize; ++i) {
      const qint64 at = i == 0 ? 0 : xing.size() + writer.TocBytes[static_cast<size_t>(i)];
      t[16 + i] = static_cast<uint8_t>(std::min<uint64_t>(255, 256 * static_cast<uint64_t>(at) / bytes));
    }
    const int padding = scans.back().Padding;
    PutBe(t + kLameDelayAt, 3, static_cast<uint64_t>(first.Delay) << 12 | static_cast<uint64_t>(padding));
    PutBe(t + kLameMusicLengthAt, 4, bytes);
    PutBe(t + kLameMusicCrcAt, 2, writer.Crc);
    PutBe(t + kLameTagCrcAt, 2, 0);
    // Over 190 bytes, with zeros past a shorter frame's end.
    QByteArray span = xing.left(kLameTagCrcSpan);
    span.resize(kLameTagCrcSpan, '\0');
    PutBe(t + kLameTagCrcAt, 2, Crc16Le(span.constData(), kLameTagCrcSpan));
    ok = out.seek(first.Id3.size()) && out.write(xing) == xing.size() && out.flush();
  }
  if (why.isEmpty()) why = out.errorString();
  out.close();
  if (!ok) {
    QFile::remove(output);
    Fail(errorText, why);
    return mjFailed;
  }
  return mjJoined;
}

}  // namespace sonarvo
