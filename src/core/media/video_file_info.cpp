/*
 * Clears a file record and turns byte counts, millisecond durations and integers into display
 * text; each function stands alone and keeps no state.
 */
#include "media/video_file_info.h"

#include <cstdlib>

namespace sonarvo {

void ClearVideoFileInfo(TVideoFileInfo& vfi) {
  // A default-constructed record is the cleared state (chapter times -1, everything else empty).
  vfi = TVideoFileInfo{};
}

QString FileSizeToStr(int64_t size) {
  const bool neg = size < 0;
  // The magnitude as unsigned so that INT64_MIN does not overflow.
  const uint64_t a = neg ? 0 - static_cast<uint64_t>(size) : static_cast<uint64_t>(size);
  QString s;
  // Each unit starts where the next smaller one reaches 1024, so 3407872 bytes fall in the MB
  // branch and print as "3.25 MB".
  if (a < 1024ULL)
    s = QStringLiteral("%1 bytes").arg(static_cast<qulonglong>(a), 2);
  else if (a < 1048576ULL)
    s = QString::number(static_cast<double>(a) / 1024.0, 'f', 2) + QStringLiteral(" KB");
  else if (a < 1073741824ULL)
    s = QString::number(static_cast<double>(a) / 1048576.0, 'f', 2) + QStringLiteral(" MB");
  else
    s = QString::number(static_cast<double>(a) / 1073741824.0, 'f', 2) + QStringLiteral(" GB");
  // The sign is added after the magnitude is formatted, so -2048 gives "-2.00 KB".
  return neg ? QLatin1Char('-') + s : s;
}

QString MsToTimeStr(int64_t ms, bool bShort) {
  // Zero and negative durations both give the all-zero text.
  if (ms <= 0) return bShort ? QStringLiteral("00:00:00") : QStringLiteral("00:00:00.000");
  int64_t total = ms;
  if (bShort) total = (total + 500) / 1000 * 1000;  // a rounded-up 59.5 s carries into the minute
  // 3723500 ms gives "01:02:03.500"; with bShort it first rounds to 3724000 and gives "01:02:04".
  const int64_t h = total / 3600000;
  const int64_t m = (total % 3600000) / 60000;
  const int64_t s = (total % 60000) / 1000;
  const int64_t z = total % 1000;
  QString t = QStringLiteral("%1:%2:%3")
                  .arg(h, 2, 10, QLatin1Char('0'))
                  .arg(m, 2, 10, QLatin1Char('0'))
                  .arg(s, 2, 10, QLatin1Char('0'));
  if (!bShort) t += QStringLiteral(".%1").arg(z, 3, 10, QLatin1Char('0'));
  return t;
}

QString IntToStrEx(int64_t value, QChar sep) {
  const QString digits = QString::number(value);
  const bool neg = digits.startsWith(QLatin1Char('-'));
  const QString body = neg ? digits.mid(1) : digits;
  QString out;
  for (qsizetype i = 0; i < body.size(); ++i) {
    // sep goes before a digit when the digits left from it number a multiple of three: "1234567"
    // becomes "1 234 567".
    if (i > 0 && (body.size() - i) % 3 == 0) out += sep;
    out += body[i];
  }
  if (neg) out.prepend(QLatin1Char('-'));
  return out.trimmed();
}

}  // namespace sonarvo
