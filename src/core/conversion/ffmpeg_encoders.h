#pragma once
// Which encoders an FFmpeg build has, from its own list: a run asks before its first job, so
// that a format whose encoder is missing (an FFmpeg built without libopus) fails every job
// with a clear entry instead of leaving broken outputs.
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

namespace sonarvo {

class TConsoleGroup;

// The encoder names of "ffmpeg -hide_banner -encoders" output.
QSet<QString> ParseEncoderList(const QStringList& lines);

// Whether the FFmpeg at ffmpegPath lists codec among its encoders. Its list is read once per
// program file (path, size and modification time) and kept. An FFmpeg whose list cannot be
// read is taken to have every encoder: the job itself then says what is wrong.
bool FFmpegHasEncoder(const QString& ffmpegPath, const QString& codec);

// The same question with the list read in the background: Start at the beginning of a run,
// Has when the first job needs the answer, so that reading the list costs no wall time.
class TEncoderProbe {
 public:
  TEncoderProbe();
  ~TEncoderProbe();
  // Starts "ffmpeg -encoders" unless the list of this program file is known already.
  void Start(const QString& ffmpegPath);
  // Waits for the list if it is still being read; true also when no list could be had.
  bool Has(const QString& codec);

 private:
  std::unique_ptr<TConsoleGroup> FGroup;
  QString FPath;
  QString FKey;
  QStringList FLines;
  int FId = 0;
};

}  // namespace sonarvo
