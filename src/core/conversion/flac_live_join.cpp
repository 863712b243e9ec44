#include "conversion/flac_live_join.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <cstring>
#include <vector>

#include "conversion/flac_stream.h"
#include "conversion/segment_join.h"
#include "conversion/split_plan.h"

namespace sonarvo {

using namespace flacio;

namespace {

constexpr auto kWait = std::chrono::milliseconds(10);
constexpr int kMinBlock = 16;  // FLAC's smallest block (but the last)

// The frames of a FLAC file that FFmpeg is still writing, one by one. A frame ends where the
// next frame's header begins; the last one at the end of the file once the writer has ended.
class TFrameFollower {
 public:
  enum TNext { fnFrame, fnWait, fnEnd, fnDamaged };
  bool Open(const QString& path, qint64 at) {
    FFile.setFileName(path);
    return FFile.open(QIODevice::ReadOnly | QIODevice::Unbuffered) && FFile.seek(at);
  }
  // The frame numbered number (its bytes valid until the next call). bEnded: the writer had
  // ended before this call, so the end of the file is the stream's.
  TNext Next(uint64_t number, bool bEnded, const uint8_t*& frame, qsizetype& size) {
    // What is buffered first, a read only when it holds no whole frame: only a read tells
    // that the file ends (bEof), and only one made after the writer ended that the stream does.
    for (bool bEof = FLen - FPos >= 2 * kLookAhead ? false : Read();; bEof = Read()) {
      const bool bFinal = bEnded && bEof;
      const qsizetype have = FLen - FPos;
      if (have < kLookAhead && !bFinal) {
        if (!bEof) continue;
        return fnWait;
      }
      if (have == 0) return fnEnd;
      const uint8_t* d = Data();
      const int hl = HeaderLength(d, have);
      if (hl == 0 || DecodeNumber(d + 4, CodedLength(d[4])) != number) return fnDamaged;
      const QByteArray next = CodeNumber(number + 1);
      bool bShort = false;
      for (qsizetype off = std::max<qsizetype>(hl + 1, FScan); off < have;) {
        const void* hit = std::memchr(d + off, 0xFF, static_cast<size_t>(have - off));
        if (!hit) break;
        const qsizetype q = static_cast<const uint8_t*>(hit) - d;
        const qsizetype rest = have - q;
        if (rest < kLookAhead && !bFinal) {
          FScan = q;  // judged once the rest of the header is there
          bShort = true;
          break;
        }
        if (rest >= 4 + next.size() && d[q + 1] == 0xF8 && (d[q + 2] & 0x0F) == (d[2] & 0x0F) &&
            (d[q + 3] & 0x0F) == (d[3] & 0x0F) &&
            std::memcmp(d + q + 4, next.constData(), static_cast<size_t>(next.size())) == 0 &&
            HeaderLength(d + q, rest) > 0)
          return Take(q, frame, size);
        off = q + 1;
      }
      if (!bShort) FScan = have;
      if (!bEof) continue;  // read on
      if (!bFinal) return fnWait;
      return Take(have, frame, size);  // the last frame runs to the end
    }
  }

 private:
  static constexpr qsizetype kLookAhead = 24;  // more than the longest frame header
  const uint8_t* Data() const { return FBuf.data() + FPos; }
  TNext Take(qsizetype n, const uint8_t*& frame, qsizetype& size) {
    frame = Data();
    size = n;
    FPos += n;
    FScan = 0;
    return fnFrame;
  }
  // Reads what the file holds now, a block at a time past what is buffered; true at its end.
  bool Read() {
    // What was handed out goes once it is most of the buffer.
    if (FPos > kCopyBlock) {
      std::memmove(FBuf.data(), FBuf.data() + FPos, static_cast<size_t>(FLen - FPos));
      FLen -= FPos;
      FPos = 0;
    }
    if (static_cast<qsizetype>(FBuf.size()) < FLen + kCopyBlock) FBuf.resize(static_cast<size_t>(FLen + kCopyBlock));
    const qint64 got = FFile.read(reinterpret_cast<char*>(FBuf.data()) + FLen, kCopyBlock);
    if (got > 0) FLen += got;
    return got < kCopyBlock;
  }
  QFile FFile;
  std::vector<uint8_t> FBuf;
  qsizetype FLen = 0, FPos = 0;
  qsizetype FScan = 0;  // from FPos: no next header before it
};

// A segment's raw PCM copy while FFmpeg writes it: a file, or a named pipe (the first
// segment's, read as it comes, so that its samples never go to the disk). A pipe is opened for
// reading and writing, so that its opening never waits and FFmpeg's never waits for it; its
// end is the writer's (Ended) and an empty pipe then.
class TRawFollower {
 public:
  TRawFollower() = default;
  TRawFollower(const TRawFollower&) = delete;
  TRawFollower& operator=(const TRawFollower&) = delete;
  ~TRawFollower() { Close(); }
  bool Open(const QString& path, qint64 at) {
    Close();
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    FPipe = ::stat(name.constData(), &st) == 0 && S_ISFIFO(st.st_mode);
    FFd = ::open(name.constData(), (FPipe ? O_RDWR | O_NONBLOCK : O_RDONLY) | O_CLOEXEC);
    if (FFd < 0) return false;
    // A larger pipe: FFmpeg writes on while the join is busy elsewhere (the system may refuse).
    FBigPipe = FPipe && ::fcntl(FFd, F_SETPIPE_SZ, kBigPipe) >= kBigPipe;
    if (FPipe) return Skip(at);
    return ::lseek(FFd, at, SEEK_SET) == at;
  }
  bool IsOpen() const { return FFd >= 0; }
  bool IsPipe() const { return FPipe; }
  // Waits a little: kWait for a file; for a pipe less than it takes FFmpeg to fill it (a wait
  // until it holds something would wake the join for every write of FFmpeg's, a few KiB).
  void Wait() {
    if (FFd < 0 || !FPipe) {
      std::this_thread::sleep_for(kWait);
    } else if (FBigPipe) {
      std::this_thread::sleep_for(std::chrono::milliseconds(3));  // 1 MiB: 20 ms of FFmpeg's FLAC
    } else {
      pollfd p{FFd, POLLIN, 0};
      ::poll(&p, 1, static_cast<int>(kWait.count()));
    }
  }
  // Takes what a pipe holds now into memory: FFmpeg writes its outputs in turn, and one that
  // waits for the pipe keeps back the frames the join waits for.
  void Pump() {
    if (FFd < 0 || !FPipe) return;
    char buf[65536];
    for (qint64 r; (r = ReadFd(buf, sizeof buf)) > 0;) FPending.append(buf, r);
  }
  // Up to n bytes there are now (0: none yet, or the end); -1 on an error.
  qint64 Read(char* p, qint64 n) {
    if (FPendingAt < FPending.size()) {
      const qint64 k = std::min<qint64>(n, FPending.size() - FPendingAt);
      std::memcpy(p, FPending.constData() + FPendingAt, static_cast<size_t>(k));
      FPendingAt += k;
      // What was read goes once it is most of what is held.
      if (FPendingAt == FPending.size() || FPendingAt > kCopyBlock) {
        FPending.remove(0, FPendingAt);
        FPendingAt = 0;
      }
      return k;
    }
    return ReadFd(p, n);
  }
  qint64 ReadFd(char* p, qint64 n) {
    for (;;) {
      const ssize_t r = ::read(FFd, p, static_cast<size_t>(n));
      if (r >= 0) return r;
      if (errno == EINTR) continue;
      return errno == EAGAIN ? 0 : -1;
    }
  }
  // Everything there is now.
  QByteArray ReadAll() {
    QByteArray all, buf(static_cast<qsizetype>(kCopyBlock), Qt::Uninitialized);
    for (qint64 r; (r = Read(buf.data(), buf.size())) > 0;) all.append(buf.constData(), r);
    return all;
  }
  // Reads and drops what a writer still sends, until it ends (a pipe whose reader stopped
  // would hold FFmpeg forever).
  void Drain(const std::function<bool()>& bDone) {
    if (FFd < 0 || !FPipe) return;
    QByteArray buf(static_cast<qsizetype>(kCopyBlock), Qt::Uninitialized);
    for (;;) {
      const bool bLast = bDone();
      while (Read(buf.data(), buf.size()) > 0) {
      }
      if (bLast) return;
      std::this_thread::sleep_for(kWait);
    }
  }
  void Close() {
    if (FFd >= 0) ::close(FFd);
    FFd = -1;
  }

 private:
  bool Skip(qint64 n) { return n == 0; }
  static constexpr int kBigPipe = 1 << 20;
  bool FBigPipe = false;
  QByteArray FPending;  // taken from the pipe, not read yet from FPendingAt on
  qsizetype FPendingAt = 0;
  int FFd = -1;
  bool FPipe = false;
};

// The MD5 of the samples on a thread of its own: the join passes it blocks in order and goes on
// with the frames, so that after the segment before has ended the two catch up with the next
// segment side by side. At most kHashQueue bytes wait (more would only add to the peak memory).
class THashThread {
 public:
  THashThread() : FThread([this] { Run(); }) {}
  THashThread(const THashThread&) = delete;
  THashThread& operator=(const THashThread&) = delete;
  ~THashThread() {
    {
      std::lock_guard<std::mutex> lock(FMutex);
      FClosed = true;
    }
    FChanged.notify_all();
    if (FThread.joinable()) FThread.join();
  }
  void Add(QByteArray block) {
    if (block.isEmpty()) return;
    std::unique_lock<std::mutex> lock(FMutex);
    FChanged.wait(lock, [this] { return FQueued < kHashQueue; });
    FQueued += block.size();
    FBlocks.push_back(std::move(block));
    lock.unlock();
    FChanged.notify_all();
  }
  // A block to fill for Add: one hashed already (its memory reused: a new block of this size
  // costs the system a page fault for every 4 KiB), or an empty one.
  QByteArray Spare() {
    std::lock_guard<std::mutex> lock(FMutex);
    if (FSpare.empty()) return {};
    QByteArray b = std::move(FSpare.back());
    FSpare.pop_back();
    return b;
  }
  // Waits for every block added.
  QByteArray Result() {
    {
      std::lock_guard<std::mutex> lock(FMutex);
      FClosed = true;
    }
    FChanged.notify_all();
    if (FThread.joinable()) FThread.join();
    return FHash.result();
  }

 private:
  static constexpr qsizetype kHashQueue = 16 << 20;
  void Run() {
    for (;;) {
      std::unique_lock<std::mutex> lock(FMutex);
      FChanged.wait(lock, [this] { return !FBlocks.empty() || FClosed; });
      if (FBlocks.empty()) return;
      QByteArray block = std::move(FBlocks.front());
      FBlocks.pop_front();
      lock.unlock();
      FHash.addData(block);
      lock.lock();
      FQueued -= block.size();
      if (FSpare.size() < 4) FSpare.push_back(std::move(block));
      lock.unlock();
      FChanged.notify_all();
    }
  }
  std::mutex FMutex;
  std::condition_variable FChanged;
  std::deque<QByteArray> FBlocks;
  std::vector<QByteArray> FSpare;
  qsizetype FQueued = 0;
  bool FClosed = false;
  QCryptographicHash FHash{QCryptographicHash::Md5};
  std::thread FThread;
};

}  // namespace

TFlacLiveJoin::TFlacLiveJoin(QList<TLivePart> parts, QString output, int64_t plannedSamples)
    : FParts(std::move(parts)),
      FOutput(std::move(output)),
      FPlanned(plannedSamples),
      FEnded(new std::atomic<bool>[static_cast<size_t>(FParts.size())]) {
  for (qsizetype k = 0; k < FParts.size(); ++k) FEnded[static_cast<size_t>(k)] = false;
  FThread = std::thread([this] { Run(); });
}

TFlacLiveJoin::~TFlacLiveJoin() {
  FStop = true;
  if (FThread.joinable()) FThread.join();
}

void TFlacLiveJoin::Ended(int k) {
  if (k >= 0 && k < FParts.size()) FEnded[static_cast<size_t>(k)] = true;
}

TFlacLiveJoin::TResult TFlacLiveJoin::Result(QString* why) {
  if (FThread.joinable()) FThread.join();
  if (why) *why = FWhy;
  return FResult;
}

void TFlacLiveJoin::Run() {
  // The first segment's raw copy at once: FFmpeg's opening of a pipe waits for its reader.
  TRawFollower firstRaw, laterRaw;
  if (!FParts.isEmpty()) firstRaw.Open(FParts[0].Raw, 0);
  // However the join ends, the pipe's writer goes on to its end.
  struct TDrain {
    TRawFollower& Raw;
    std::function<bool()> bDone;
    ~TDrain() { Raw.Drain(bDone); }
  } drain{firstRaw, [this] { return FEnded[0].load() || FStop.load(); }};
  const auto ended = [this](qsizetype k) { return FEnded[static_cast<size_t>(k)].load(); };
  // Waiting for a segment: the first one's pipe is read as soon as it holds something, so that
  // FFmpeg never waits for it.
  const auto idle = [&firstRaw] {
    firstRaw.Wait();
    firstRaw.Pump();
  };
  const auto fail = [this](const QString& why, TResult r = ljFailed) {
    FWhy = why;
    FResult = r;
  };
  // A segment's head, once FFmpeg has written it (or the segment's end without one).
  const auto head = [&](qsizetype k, TFlacFile& h) {
    for (;;) {
      const bool bEnded = ended(k);
      QFile f(FParts[k].File);
      h = TFlacFile();
      if (f.open(QIODevice::ReadOnly) && ReadFlacHead(f, h) && h.BlockSize > 0) return true;
      if (bEnded || FStop) return false;
      idle();
    }
  };
  if (FParts.isEmpty()) return fail(QStringLiteral("no segments"));
  TFlacFile first;
  if (!head(0, first)) return fail(FParts[0].File + QStringLiteral(": not a FLAC stream of fixed blocks"));
  const int64_t block = first.BlockSize;
  const int fb = first.Channels * ((first.Bits + 7) / 8);
  const int64_t rate = static_cast<int64_t>(Be(reinterpret_cast<const uint8_t*>(first.StreamInfo.constData()) + 10, 3) >> 4);
  if (rate <= 0 || (first.Bits != 16 && first.Bits != 24)) return fail(QStringLiteral("unsupported stream"));
  // Segments that start on the block grid keep the stream's fixed blocks; matched ones pass
  // through frames of other sizes.
  bool bVariable = false;
  for (const TLivePart& p : FParts) bVariable = bVariable || p.Start < 0 || p.Start % block != 0;

  // The seek table's size is fixed before the frames are written: a point per interval of the
  // planned range and some more (the last segment may run longer); unused ones are placeholders.
  const int64_t interval = rate * 10;
  const int points = static_cast<int>((FPlanned + FPlanned / 50 + rate + interval - 1) / interval);
  QByteArray seekTable(points * 18, '\0');
  for (int i = 0; i < points; ++i) PutBe(reinterpret_cast<uint8_t*>(seekTable.data()) + i * 18, 8, UINT64_MAX);
  QByteArray streamInfo = first.StreamInfo;
  qsizetype seekTableAt = 0;
  QByteArray meta = JoinedHead(first, seekTable, seekTableAt);

  QFile out(FOutput);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered) || out.write(meta) != meta.size())
    return fail(out.errorString());
  TBlockWriter writer(out);
  const auto writeFailed = [&] { fail(out.errorString()); };
  THashThread md5;
  const TCrc16Shift shift;
  int64_t written = 0;  // samples
  qint64 bytes = 0;     // of the frames
  uint32_t minFrame = UINT32_MAX, maxFrame = 0;
  int64_t minBlock = INT64_MAX, maxBlock = 0;
  int nextPoint = 0;
  int64_t lastBlock = -1;  // the frame written last: the stream's last may be shorter than any block
  // A frame of samples and size bytes has been written.
  const auto account = [&](int64_t samples, qint64 size) {
    while (nextPoint < points && nextPoint * interval < written + samples) {
      auto* sp = reinterpret_cast<uint8_t*>(seekTable.data()) + nextPoint * 18;
      PutBe(sp, 8, static_cast<uint64_t>(written));
      PutBe(sp + 8, 8, static_cast<uint64_t>(bytes));
      PutBe(sp + 16, 2, static_cast<uint64_t>(samples));
      ++nextPoint;
    }
    if (lastBlock >= 0) minBlock = std::min(minBlock, lastBlock);
    lastBlock = samples;
    maxBlock = std::max(maxBlock, samples);
    minFrame = std::min<uint32_t>(minFrame, static_cast<uint32_t>(size));
    maxFrame = std::max<uint32_t>(maxFrame, static_cast<uint32_t>(size));
    bytes += size;
    written += samples;
  };
  // Copies one of a segment's frames with its number (or first sample) of the output and both CRCs made again.
  const auto copyFrame = [&](const QString& file, const uint8_t* p, qsizetype frameSize) {
    const int hl = HeaderLength(p, frameSize);
    if (frameSize < hl + 3) {
      fail(file + QStringLiteral(": damaged frame"));
      return false;
    }
    const int coded = CodedLength(p[4]);
    const auto* body = p + hl + 1;
    const uint64_t bodySize = static_cast<uint64_t>(frameSize - hl - 3);
    const uint16_t bodyCrc = Crc16(body, bodySize);
    const uint16_t stored = static_cast<uint16_t>(p[frameSize - 2] << 8 | p[frameSize - 1]);
    if ((bodyCrc ^ shift.Shift(Crc16(p, static_cast<size_t>(hl + 1)), bodySize)) != stored) {
      fail(file + QStringLiteral(": damaged frame"));
      return false;
    }
    const int64_t samples = HeaderBlockSize(p);
    QByteArray header = QByteArray(reinterpret_cast<const char*>(p), 4) +
                        CodeNumber(static_cast<uint64_t>(bVariable ? written : written / block)) +
                        QByteArray(reinterpret_cast<const char*>(p) + 4 + coded, hl - 4 - coded);
    if (bVariable) header[1] = static_cast<char>(0xF9);
    header.append(static_cast<char>(Crc8(reinterpret_cast<const uint8_t*>(header.constData()), header.size())));
    const uint16_t crc =
        bodyCrc ^ shift.Shift(Crc16(reinterpret_cast<const uint8_t*>(header.constData()), header.size()), bodySize);
    const char footer[2] = {static_cast<char>(crc >> 8), static_cast<char>(crc & 0xFF)};
    if (!writer.Write(header) || !writer.Write(reinterpret_cast<const char*>(body), static_cast<qint64>(bodySize)) ||
        !writer.Write(footer, 2)) {
      writeFailed();
      return false;
    }
    account(samples, header.size() + static_cast<qint64>(bodySize) + 2);
    return true;
  };

  // Where the segment being followed lies: its first sample's place in the range, its first
  // frame and first sample that the output takes.
  int64_t start = 0, fromFrame = 0, fromSample = 0;
  FStarts = {0};
  for (qsizetype k = 0; k < FParts.size(); ++k) {
    const TLivePart& part = FParts[k];
    const bool bLast = k + 1 == FParts.size();
    TFlacFile h;
    if (!head(k, h)) return fail(part.File + QStringLiteral(": not a FLAC stream of fixed blocks"));
    if (h.BlockSize != block || h.Channels != first.Channels || h.Bits != first.Bits ||
        h.StreamInfo.mid(10, 3) != first.StreamInfo.mid(10, 3))
      return fail(part.File + QStringLiteral(": another stream format"));
    TFrameFollower frames;
    TRawFollower& raw = k == 0 ? firstRaw : laterRaw;
    if (!frames.Open(part.File, h.FramesAt) || (!raw.IsOpen() && !raw.Open(part.Raw, fromSample * fb)))
      return fail(part.File + QStringLiteral(": cannot be read"));
    // What is certainly kept before the next seam is known (whatever the match finds): frames
    // up to a block before the next cut. The samples from where the next segment's seek may
    // have landed on are kept in memory for the match and the frames between the segments.
    const int64_t keepFrames = bLast ? INT64_MAX : std::max(fromFrame, (FParts[k + 1].Cut - start) / block - 1);
    const int64_t keepSamples =
        bLast ? INT64_MAX
              : std::max(fromSample, std::min(FParts[k + 1].Cut - 2 * block, FParts[k + 1].Asked - 2 * SPLIT_SEEK_SLACK) - start);
    int64_t frame = 0;
    int64_t hashed = fromSample * fb;  // bytes: a read may end inside a sample
    const int64_t writtenBefore = written;
    QByteArray like;  // a frame header of this segment: the codes of the frames between segments
    bool bFramesDone = false, bRawDone = false;
    QByteArray buf;
    while (!bFramesDone || !bRawDone) {
      if (FStop) return fail(QStringLiteral("stopped"));
      if (bRawDone) firstRaw.Pump();
      const bool bEnded = ended(k);
      bool bProgress = false;
      while (!bFramesDone) {
        if (frame >= keepFrames) {
          bFramesDone = true;
          break;
        }
        const uint8_t* p = nullptr;
        qsizetype size = 0;
        const TFrameFollower::TNext r = frames.Next(static_cast<uint64_t>(frame), bEnded, p, size);
        if (r == TFrameFollower::fnWait) break;
        if (r == TFrameFollower::fnDamaged) return fail(part.File + QStringLiteral(": damaged frame"));
        if (r == TFrameFollower::fnEnd) {
          if (!bLast) return fail(part.File + QStringLiteral(": ends before its seam"));
          bFramesDone = true;
          break;
        }
        if (like.isEmpty()) like = QByteArray(reinterpret_cast<const char*>(p), std::min<qsizetype>(size, 24));
        if (frame >= fromFrame && !copyFrame(part.File, p, size)) return;
        ++frame;
        bProgress = true;
      }
      while (!bRawDone) {
        const qint64 want = bLast ? kCopyBlock : std::min<int64_t>(kCopyBlock, keepSamples * fb - hashed);
        if (want <= 0) {
          bRawDone = true;
          break;
        }
        buf.resize(want);
        const qint64 got = raw.Read(buf.data(), want);
        if (got < 0) return fail(part.Raw + QStringLiteral(": cannot be read"));
        buf.truncate(got);
        if (buf.isEmpty()) {
          if (bEnded && bLast) bRawDone = true;
          break;
        }
        hashed += buf.size();
        md5.Add(std::move(buf));
        buf = md5.Spare();
        bProgress = true;
      }
      if (!bProgress && (!bFramesDone || !bRawDone)) idle();
    }
    // The segment's own count, as FFmpeg wrote it at its end.
    const auto counted = [&](qsizetype j) {
      QFile f(FParts[j].File);
      TFlacFile hj;
      return f.open(QIODevice::ReadOnly) && ReadFlacHead(f, hj) ? hj.Samples : -1;
    };
    if (bLast) {
      const int64_t samples = counted(k);
      if (samples < 0 || hashed != samples * fb) return fail(part.Raw + QStringLiteral(": wrong length"));
      if (written - writtenBefore != samples - fromFrame * block) return fail(part.File + QStringLiteral(": frames lost"));
      break;
    }

    // The seam: once this segment has ended its overlap is complete, and the next one's first
    // samples tell where its seek landed.
    while (!ended(k)) {
      if (FStop) return fail(QStringLiteral("stopped"));
      idle();
    }
    const int64_t samples = counted(k);
    QByteArray tail = raw.ReadAll();  // from keepSamples on
    raw.Close();
    if (samples < 0 || (keepSamples + tail.size() / fb) != samples || tail.size() % fb != 0)
      return fail(part.Raw + QStringLiteral(": wrong length"));
    const int64_t tailAt = start + keepSamples;  // the range's sample that tail begins with
    const TLivePart& next = FParts[k + 1];
    int64_t nextStart = next.Start;
    if (nextStart < 0) {
      QFile nextRaw(next.Raw);
      const qint64 want = SegmentMatchSpan() * fb;
      // Enough of the next segment's first samples, or all it has.
      for (;;) {
        const bool bNextEnded = ended(k + 1);
        if (QFileInfo(next.Raw).size() >= want || bNextEnded) break;
        if (FStop) return fail(QStringLiteral("stopped"));
        idle();
      }
      if (!nextRaw.open(QIODevice::ReadOnly)) return fail(next.Raw + QStringLiteral(": cannot be read"));
      QString why;
      nextStart = FindSegmentStart(tail, tailAt, nextRaw.read(want), fb, next.Asked, &why);
      if (nextStart < 0) return fail(why, ljNoMatch);
    }
    // The next segment's first frame at or after its cut, and the frames of this one up to it.
    const int64_t n = (next.Cut - nextStart + block - 1) / block;
    const int64_t seam = nextStart + n * block;
    int64_t m = (seam - start) / block;
    int64_t bridge = seam - start - m * block;
    if (bridge > 0 && bridge < kMinBlock) {
      --m;
      bridge += block;
    }
    if (next.Cut < nextStart || seam > start + samples || m < frame || seam - bridge < tailAt ||
        (!bVariable && bridge > 0))
      return fail(next.File + QStringLiteral(": the segments do not overlap at the seam"), ljNoMatch);
    for (; frame < m; ++frame) {
      const uint8_t* p = nullptr;
      qsizetype size = 0;
      if (frames.Next(static_cast<uint64_t>(frame), true, p, size) != TFrameFollower::fnFrame)
        return fail(part.File + QStringLiteral(": damaged frame"));
      if (frame >= fromFrame && !copyFrame(part.File, p, size)) return;
    }
    // Frames of VERBATIM subframes for the samples between the two segments' frames.
    for (int64_t at = seam - bridge; at < seam;) {
      const int64_t count = at == seam - bridge && bridge > block ? bridge / 2 : seam - at;
      const QByteArray f = FlacVerbatimFrame(reinterpret_cast<const uint8_t*>(like.constData()), like.size(),
                                             tail.constData() + (at - tailAt) * fb, static_cast<int>(count),
                                             first.Channels, first.Bits, static_cast<uint64_t>(written));
      if (f.isEmpty()) return fail(part.File + QStringLiteral(": no frame to pass to the next segment"));
      if (!writer.Write(f)) return writeFailed();
      account(count, f.size());
      at += count;
    }
    md5.Add(tail.left((seam - tailAt) * fb));
    start = nextStart;
    FStarts << start;
    fromFrame = n;
    fromSample = seam - nextStart;
  }
  if (!writer.Flush()) return writeFailed();
  DescribeJoined(streamInfo, bVariable, minBlock, maxBlock, minFrame, maxFrame, written, md5.Result());
  meta.replace(kJoinedStreamInfoAt, streamInfo.size(), streamInfo);
  meta.replace(seekTableAt, seekTable.size(), seekTable);
  if (!out.seek(0) || out.write(meta) != meta.size() || !out.flush()) return writeFailed();
  out.close();
  FResult = ljJoined;
}

}  // namespace sonarvo
