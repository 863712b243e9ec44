#pragma once
// Which encoders an FFmpeg build has, from its own list: a run asks before its first job, so
// that a format whose encoder is missing (an FFmpeg built without libopus) fails every job
// with a clear entry instead of leaving broken outputs.
#include <QSet>
#include <QString>
#include <QStringList>

namespace sonarvo {

// The encoder names of "ffmpeg -hide_banner -encoders" output.
QSet<QString> ParseEncoderList(const QStringList& lines);

// Whether the FFmpeg at ffmpegPath lists codec among its encoders. Its list is read once per
// program file (path, size and modification time) and kept (ToolOutput). An FFmpeg whose list cannot be
// read is taken to have every encoder: the job itself then says what is wrong.
bool FFmpegHasEncoder(const QString& ffmpegPath, const QString& codec);

// Starts reading the list in the background, so that FFmpegHasEncoder need not wait for it.
void PrefetchEncoderList(const QString& ffmpegPath);

}  // namespace sonarvo
