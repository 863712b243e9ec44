// Arbitrary bytes as an ffprobe INI report. The first byte picks what reads the rest, as the
// program hands each report to one reader: the format, streams or chapters section readers
// (after the line filter, then the text report), the chapter reader of the file list, or the
// unescaping of a value. One reader per input keeps each run short.
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>

#include "media/ffprobe_report.h"
#include "media/video_file_info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
  const int reader = data[0] % 5;
  if (reader == 3) {
    sonarvo::TVideoFileInfo vfi;
    sonarvo::ParseMediaChapters(text, vfi);
    return 0;
  }
  if (reader == 4) {
    sonarvo::FFUnescape(text);
    return 0;
  }
  QStringList lines = text.split(QLatin1Char('\n'));
  sonarvo::FilterFFprobeReportLines(lines);
  const QString filtered = lines.join(QStringLiteral("\r\n"));
  sonarvo::TFFProbe probe;
  if (reader == 0) probe.Format.ParseIniString(filtered);
  if (reader == 1) probe.Streams.ParseIniString(filtered);
  if (reader == 2) probe.Chapters.ParseIniString(filtered);
  probe.AsText(QStringLiteral("  "));
  return 0;
}
