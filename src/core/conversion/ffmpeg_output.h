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

// Removes blank entries and known banner and noise lines, in place.
void FilterConsoleOutput(QStringList& console);

}  // namespace sonarvo
