#pragma once
// Joining the segments of a split job into one file, exactly as one process would have
// written it: the samples of every segment in order, behind one header that describes them all.
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace sonarvo {

// Samples per channel in a WAV or FLAC file that FFmpeg wrote (-1 when it cannot be read).
int64_t WavSampleCount(const QString& path);
int64_t FlacSampleCount(const QString& path);
// Samples per channel an MP3 file that FFmpeg wrote decodes to, by its LAME tag (frames less
// the encoder's delay and the end's padding; -1 without one).
int64_t Mp3SampleCount(const QString& path);

// One segment of a join and where it lies in the range. Segments that follow each other
// exactly have Start == Seam; a later segment that starts before its cut (where a seek
// landed) overlaps the one before, and the output passes to it at its Seam.
struct TJoinPart {
  QString File;
  QString Raw;         // FLAC: the segment's samples as raw PCM (for the MD5 and bridge frames)
  int64_t Start = 0;   // the range's sample that the segment's first sample is
  int64_t Seam = 0;    // from here on the output takes this segment's samples (the first: 0).
                       // FLAC passes at the first of its frames from there on.
};

// Where raw PCM samples lie in a file: from Offset, FrameBytes a sample of all channels.
struct TPcmSource {
  QString File;
  qint64 Offset = 0;
  int FrameBytes = 0;
};

// The range's sample that later's first sample is, found by matching later's samples (skipping
// its decoder's start) against earlier's, which starts at earlierStart and runs past the cut.
// asked: where later's seek was asked to land; it landed within SPLIT_SEEK_SLACK samples of it.
// A stretch of later must match exactly at one place only, and then all samples both hold from
// there on must be equal; -1 with why otherwise (silence or a periodic signal around the cut,
// a decode that differs).
int64_t FindSegmentStart(const TPcmSource& earlier, int64_t earlierStart, const TPcmSource& later, int64_t asked,
                         QString* why);
// The same on samples in memory: a from the range's sample a0 on (to the end of earlier), b
// from later's first sample, fb bytes a sample (of all channels).
int64_t FindSegmentStart(const QByteArray& a, int64_t a0, const QByteArray& b, int fb, int64_t asked, QString* why);
// How many of later's first samples FindSegmentStart compares at most.
int64_t SegmentMatchSpan();
// The samples of a WAV file that FFmpeg wrote, as a TPcmSource (FrameBytes 0 when it is none).
TPcmSource WavPcm(const QString& path);
// The raw PCM copy of a FLAC segment, as a TPcmSource (FrameBytes 0 when flac cannot be read).
TPcmSource FlacRawPcm(const QString& flac, const QString& raw);

// A FLAC frame of VERBATIM subframes holding pcm (samples interleaved, little-endian, 2 bytes
// each for 16 bits, 3 for 24): the rate and depth codes are likeHeader's (a frame header of the
// same stream), the coded number firstSample (a variable-blocksize frame), or the frame number
// when bFixed. Empty when samples is out of 16..65536 or the depth is not 16 or 24.
QByteArray FlacVerbatimFrame(const uint8_t* likeHeader, qsizetype likeSize, const char* pcm, int samples,
                             int channels, int bits, uint64_t number, bool bFixed = false);

// One RIFF file at output: the first segment's header (format, tags), every segment's data
// in order, the RIFF and data sizes of the whole. False with errorText when a segment is not a
// PCM WAV of the first one's format or the output cannot be written (nothing is left then).
bool JoinWavSegments(const QStringList& segments, const QString& output, QString* errorText);
// The same from each part's Seam to the next part's.
bool JoinWavSegments(const QList<TJoinPart>& parts, const QString& output, QString* errorText);

// One FLAC stream at output: the first segment's metadata with STREAMINFO made to describe
// the whole (total samples, smallest and largest frame, the MD5 of rawPcm, the segments' PCM
// in order), a seek table, then every segment's frames with their frame numbers rewritten and
// both CRCs recomputed. Every segment but the last must end on a whole block. False with
// errorText otherwise, or when the output cannot be written (nothing is left then).
// rawMd5, when given, supplies the MD5 of rawPcm once the frames are written (a hash made while
// the segments ran); empty from it fails the join.
bool JoinFlacSegments(const QStringList& segments, const QStringList& rawPcm, const QString& output,
                      QString* errorText, const std::function<QByteArray()>& rawMd5 = {});
// The same for parts that overlap: a later part's frames lie on a grid of their own, from where
// its seek landed. At each seam the output takes the earlier part's frames up to a block before
// the later part's first frame at or after its Seam, then one or two frames of VERBATIM
// subframes (16 to one block of samples, from the earlier part's raw PCM) up to that frame,
// then the later part's frames; the stream then has variable block sizes (frames numbered by
// their first sample). The MD5 is made of the samples the output holds.
bool JoinFlacSegments(const QList<TJoinPart>& parts, const QString& output, QString* errorText,
                      const std::function<QByteArray()>& rawMd5 = {});

// One MP3 segment: its file and where its frames sit on the grid of the whole stream.
struct TMp3Part {
  QString File;
  int64_t FirstFrame = 0;  // the whole stream's frame that the segment's first frame is
  // The frames (of the whole stream) where the join may pass from the segment before to this
  // one: the first frame taken from this segment is one of SeamFrom..SeamTo (ignored for the first).
  int64_t SeamFrom = 0, SeamTo = 0;
};

enum TMp3JoinResult { mjJoined, mjNoSeam, mjFailed };

// One MP3 stream at output: the first segment's ID3v2 tag and Xing/Info frame, made to describe
// the whole (frames, bytes, seek table, the LAME tag's delay and padding, music length and CRC,
// tag CRC), then each segment's frames from its seam to the next one's, every frame's main data
// laid again as early as the bit reservoir allows. At each seam the first frame within its range
// whose main data fits behind the frames before is taken. mjNoSeam when no frame fits (the output
// is left empty), mjFailed with errorText when a segment is not an MPEG layer III stream of the
// first one's format or the output cannot be written (the output is removed).
TMp3JoinResult JoinMp3Segments(const QList<TMp3Part>& parts, const QString& output, QString* errorText);

}  // namespace sonarvo
