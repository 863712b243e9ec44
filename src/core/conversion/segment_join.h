#pragma once
// Joining the segments of a split job into one file, exactly as one process would have
// written it: the samples of every segment in order, behind one header that describes them all.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace sonarvo {

// Samples per channel in a WAV or FLAC file that FFmpeg wrote (-1 when it cannot be read).
int64_t WavSampleCount(const QString& path);
int64_t FlacSampleCount(const QString& path);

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

}  // namespace sonarvo
