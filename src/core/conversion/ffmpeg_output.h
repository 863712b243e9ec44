#pragma once
// Reading FFmpeg's console while it converts: the progress line's time, size, bitrate and
// speed, the job's percentage, and the removal of banner lines and harmless noise before
// the output goes into the error log.
#include <QString>
#include <QStringList>
#include <cstdint>

namespace sonarvo {

struct TFFmpegProgress {
  bool bFrozen = false;  // a "Multiple frames in a packet" line stops the display update
  bool bFound = false;   // a progress line was found
  QString SpeedText;
  QString BitrateText;
  QString SizeText;
  QString TimeText;
  int64_t ElapsedSec = -1;  // -1: no time was read
  int Percent = 0;          // 0 to 100
};

// Scans the collected lines from the last to the first, as FFmpeg 5.1 writes them:
//   size=     512kB time=00:00:32.65 bitrate= 128.5kbits/s speed=65.3x
//   size=N/A time=00:00:01.20 bitrate=N/A speed=2.4x
// When several progress lines are present the one nearest the start supplies the values.
TFFmpegProgress ParseFFmpegProgress(const QStringList& console, int64_t durationSec);

// One progress line's fields into p (time, size, bitrate, speed).
void ParseProgressLine(const QString& line, TFFmpegProgress& p);

// Whether FFmpeg reported that writing its output failed. FFmpeg 5.1 prints, and exits with 0
// when the disk filled up only while it finished the file:
//   av_interleaved_write_frame(): No space left on device
//   Error writing trailer of /out/.a.part.mp3: No space left on device
//   Error closing file /out/.a.part.mp3: No space left on device
bool OutputWriteFailed(const QStringList& console);

// Removes blank entries and known banner and noise lines, in place. FFmpeg's reason for
// rejecting an input ("/a/x.wma: Invalid data found when processing input") is kept.
void FilterConsoleOutput(QStringList& console);

}  // namespace sonarvo
