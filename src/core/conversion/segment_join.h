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

// One RIFF file at output: the first segment's header (format, tags), every segment's data
// in order, the RIFF and data sizes of the whole. False with errorText when a segment is not a
// PCM WAV of the first one's format or the output cannot be written (nothing is left then).
bool JoinWavSegments(const QStringList& segments, const QString& output, QString* errorText);

// One FLAC stream at output: the first segment's metadata with STREAMINFO made to describe
// the whole (total samples, smallest and largest frame, the MD5 of rawPcm, the segments' PCM
// in order), a seek table, then every segment's frames with their frame numbers rewritten and
// both CRCs recomputed. Every segment but the last must end on a whole block. False with
// errorText otherwise, or when the output cannot be written (nothing is left then).
// rawMd5, when given, supplies the MD5 of rawPcm once the frames are written (a hash made while
// the segments ran); empty from it fails the join.
bool JoinFlacSegments(const QStringList& segments, const QStringList& rawPcm, const QString& output,
                      QString* errorText, const std::function<QByteArray()>& rawMd5 = {});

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
// is left empty), mjFailed with errorText when a segment is not an MPEG-1 layer III stream of the
// first one's format or the output cannot be written (the output is removed).
TMp3JoinResult JoinMp3Segments(const QList<TMp3Part>& parts, const QString& output, QString* errorText);

}  // namespace sonarvo
