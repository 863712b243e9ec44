#pragma once
// The output of a quick question to a tool ("ffmpeg -version", "ffmpeg -encoders"), kept per
// program file (path, size, modification time) and arguments for the life of the process, and
// startable ahead, in the background, so that the answer is there when a run needs it.
#include <QString>
#include <QStringList>

namespace sonarvo {

struct TToolOutput {
  uint32_t ExitCode = 0;
  QStringList Lines;
};

// Starts program with args beside whatever this process does, unless its answer is known or
// on its way. A program that cannot be started is asked again, in the foreground, by ToolOutput.
void PrefetchToolOutput(const QString& program, const QStringList& args);

// The answer: kept, or waited for when prefetched, or asked now.
TToolOutput ToolOutput(const QString& program, const QStringList& args);

}  // namespace sonarvo
