// Arbitrary bytes as an ffprobe INI report, through the filter, the section readers, the
// chapter reader and the text report.
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>

#include "media/ffprobe_report.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  sonarvo::TVideoFileInfo vfi;
  sonarvo::ParseMediaChapters(text, vfi);
  QStringList lines = text.split(QLatin1Char('\n'));
  sonarvo::FilterFFprobeReportLines(lines);
  const QString filtered = lines.join(QStringLiteral("\r\n"));
  sonarvo::TFFProbe probe;
  probe.Format.ParseIniString(filtered);
  probe.Streams.ParseIniString(filtered);
  probe.Chapters.ParseIniString(filtered);
  probe.AsText(QStringLiteral("  "));
  sonarvo::FFUnescape(text);
  return 0;
}
