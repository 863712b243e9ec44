#include "media/number_text.h"

#include <cmath>
#include <limits>

namespace sonarvo {

bool TryToolTextToFloat(const QString& text, double& value) {
  QString t = text.trimmed();
  if (t.isEmpty() || t.size() > 64) return false;
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  // QString::toDouble reads the C locale's form, independent of the process locale.
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok || !std::isfinite(v)) return false;
  value = v;
  return true;
}

namespace {
bool ParseDecimal(const QString& text, int64_t lo, int64_t hi, int64_t& value) {
  if (text.isEmpty() || text.size() > 24) return false;
  qsizetype i = 0;
  const bool neg = text[0] == QLatin1Char('-');
  if (neg || text[0] == QLatin1Char('+')) ++i;
  if (i >= text.size()) return false;
  // Accumulate as a negative number so that the most negative value fits.
  int64_t v = 0;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c < u'0' || c > u'9') return false;
    const int d = c - u'0';
    if (v < (std::numeric_limits<int64_t>::min() + d) / 10) return false;
    v = v * 10 - d;
  }
  if (!neg) {
    if (v == std::numeric_limits<int64_t>::min()) return false;
    v = -v;
  }
  if (v < lo || v > hi) return false;
  value = v;
  return true;
}
}  // namespace

bool TryToolTextToInt(const QString& text, int32_t& value) {
  int64_t v = 0;
  if (!ParseDecimal(text, INT32_MIN, INT32_MAX, v)) return false;
  value = static_cast<int32_t>(v);
  return true;
}

bool TryToolTextToInt64(const QString& text, int64_t& value) {
  return ParseDecimal(text, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), value);
}

int64_t RoundHalfEven(double v) {
  if (std::isnan(v)) return 0;
  // 2^63 is exactly representable; anything at or beyond it saturates.
  constexpr double kLimit = 9223372036854775808.0;
  if (v >= kLimit) return std::numeric_limits<int64_t>::max();
  if (v < -kLimit) return std::numeric_limits<int64_t>::min();
  const double r = std::nearbyint(v);  // the default rounding mode: to nearest, ties to even
  if (r >= kLimit) return std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(r);
}

int32_t RoundToInt32(double v) {
  const int64_t r = RoundHalfEven(v);
  return static_cast<int32_t>(r < INT32_MIN ? INT32_MIN : (r > INT32_MAX ? INT32_MAX : r));
}

uint32_t RoundToUInt32(double v) { return ClampTo<uint32_t>(RoundHalfEven(v)); }

}  // namespace sonarvo
