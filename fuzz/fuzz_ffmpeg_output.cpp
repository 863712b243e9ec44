// Arbitrary bytes as FFmpeg's console: the line rules, the progress parsing and the noise
// filter must neither crash nor hang, and the percentage stays within 0..100.
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "conversion/console_runner.h"
#include "conversion/ffmpeg_output.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QStringList lines;
  sonarvo::TConsoleLineSplitter splitter(&lines, {});
  splitter.Feed(reinterpret_cast<const char*>(data), size);
  splitter.Finish();
  const int64_t duration = size > 0 ? data[0] : 0;
  const sonarvo::TFFmpegProgress p = sonarvo::ParseFFmpegProgress(lines, duration);
  if (p.Percent < 0 || p.Percent > 100) std::abort();
  sonarvo::FilterConsoleOutput(lines);
  return 0;
}
