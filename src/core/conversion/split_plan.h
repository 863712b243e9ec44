#pragma once
// When one long file is cut into segments that several FFmpeg processes encode at once, and
// the arguments of each segment. A segment is cut by sample counts (atrim), never by times,
// so that the joined output holds exactly the samples a single process would have written.
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "config/encoder_controls.h"
#include "conversion/encoding_params.h"
#include "media/video_file_info.h"

namespace sonarvo {

// The outputs whose segments can be joined: PCM in RIFF, and FLAC, whose frames are
// independent, exactly; MP3 (MPEG layer III) on its frame grid, each segment encoding some
// frames before and after its share that the join drops. (AAC, Opus and Vorbis are not split.)
enum TSplitKind { skNone, skWAV, skFLAC, skMP3 };

// A range shorter than this is converted by one process.
constexpr int64_t SPLIT_MIN_RANGE_MS = 10 * 60 * 1000;

// Segment starts are multiples of this many samples: every FLAC block size FFmpeg picks
// (192 to 32768 samples) divides it, so every segment but the last is made of whole blocks.
constexpr int64_t SPLIT_SAMPLE_GRID = 294912;

// Samples of an MPEG-1 layer III frame (SPLIT_SAMPLE_GRID is 256 of them) ...
constexpr int64_t MP3_FRAME_SAMPLES = 1152;
// ... and of a frame at the rate's MPEG version: half as many at 8 to 24 kHz (MPEG-2 and 2.5).
constexpr int64_t Mp3FrameSamples(int rate) { return rate >= 32000 ? MP3_FRAME_SAMPLES : MP3_FRAME_SAMPLES / 2; }
// Frames an MP3 segment encodes before its share: the encoder's start (filter bank, psychoacoustic
// state) and its empty bit reservoir (filled after 20 to 30 frames) lie in them.
constexpr int MP3_PREROLL_FRAMES = 40;
// Frames an MP3 segment encodes after its share: the encoder's look-ahead and its flush at the end
// of its input lie in them.
constexpr int MP3_POSTROLL_FRAMES = 8;
// The frames around a cut where the join may pass from one segment to the next: from this many
// before the cut ...
constexpr int MP3_SEAM_BEFORE = 8;
// ... to this many after it (both segments' frames there are encoded as one process's would be).
constexpr int MP3_SEAM_AFTER = 4;

// A source that does not seek exactly (WMA ...) to WAV or FLAC: a later segment is sought at least
// this many samples before its cut (to a whole second) and decodes from where the seek lands ...
constexpr int64_t SPLIT_SEEK_LEAD = 49152;
// ... which lies within this many samples of the asked one (measured for ASF/WMA: 1,226 to 4,097
// before it) ...
constexpr int64_t SPLIT_SEEK_SLACK = 16384;
// ... and the segment before runs this far past the cut: the join finds where the later segment's
// samples begin by matching them against the earlier one's in this overlap.
constexpr int64_t SPLIT_OVERLAP = 98304;

struct TSplitSegment {
  int64_t StartSample = 0;  // of the range, counted from its first sample
  int64_t EndSample = -1;   // exclusive; -1: to the end of the range (the last segment)
  // What the segment's encoder is given (MP3: a few frames more on either side; else the same).
  int64_t EncodeStart = 0;
  int64_t EncodeEnd = -1;
  QStringList Args;         // FFmpeg's arguments; OutputName and RawName are placeholders
  QString Filters;          // the encoded output's -af chain: the trim to EncodeStart..EncodeEnd first
};

struct TSplitPlan {
  TSplitKind Kind = skNone;
  int SampleRate = 0;         // of the decoded source (the atrim counts)
  int64_t PlannedSamples = 0; // the range by the analysed duration (the last segment may differ)
  bool bRangeEnd = false;     // the range ends before the file does (exactly for a source that seeks exactly;
                              // any other is ended by time, as "-t" ends it, its last segment with it)
  bool bRawCopy = false;      // each segment also writes its PCM, for the joined FLAC's MD5
  // Later segments start where their seek lands (EncodeStart is the sample asked for) and run
  // on from there; the join finds their first sample by matching (a source that does not seek
  // exactly, to WAV or FLAC).
  bool bMatchSeams = false;
  QList<TSplitSegment> Segments;
  bool IsSplit() const { return Kind != skNone && Segments.size() > 1; }
};

// Placeholders in TSplitSegment::Args for the segment's encoded and raw outputs.
inline const QString SPLIT_OUT_MARK = QStringLiteral("\x01out");
inline const QString SPLIT_RAW_MARK = QStringLiteral("\x01raw");

struct TSplitInputs {
  const TEncodingParams* Params = nullptr;  // the job's, as built for one process
  const TEncoderControls* Controls = nullptr;
  const TVideoFileInfo* Info = nullptr;
  int Processes = 1;                        // how many FFmpeg processes the job may use
  int64_t MinRangeMs = SPLIT_MIN_RANGE_MS;  // lowered by tests
};

// The plan for one job: Kind skNone (one process) unless the format can be joined exactly,
// the range is longer than MinRangeMs, its duration is known, more than one process is
// allowed and the source is not resampled. A range that starts later (a "Start" time, a chapter
// row) is decoded from its start as the one process decodes it, or sought exactly.
TSplitPlan PlanSplit(const TSplitInputs& in);

// The argument vector of segment k with its placeholders filled.
QStringList SegmentArgs(const TSplitPlan& plan, int k, const QString& output, const QString& raw);

}  // namespace sonarvo
