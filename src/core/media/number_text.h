#pragma once
// Numbers as the analysis tools print them. FFmpeg, FFprobe and MediaInfo write "." as the
// decimal mark, some builds and locales ","; both are accepted whatever the process locale.
// Rounding is to the nearest integer with a half going to the even neighbour.
#include <QString>
#include <cstdint>

namespace sonarvo {

// A whole text that is a finite decimal number, "." or "," as the decimal mark
// ("1.5", "1,5", " 2 ", "-0.25", "1e3"). False for "", "1.2.3", "nan", "inf", "12 kb".
bool TryToolTextToFloat(const QString& text, double& value);

// A whole text that is a signed 32-bit decimal integer (no blanks, no decimal mark).
bool TryToolTextToInt(const QString& text, int32_t& value);
// The same for signed 64-bit integers.
bool TryToolTextToInt64(const QString& text, int64_t& value);

// Round half to even, clamped into the target range (NaN gives 0).
int64_t RoundHalfEven(double v);
int32_t RoundToInt32(double v);
uint32_t RoundToUInt32(double v);

// Clamps a wide integer into a narrow unsigned field.
template <typename T>
T ClampTo(int64_t v) {
  constexpr int64_t lo = 0;
  constexpr int64_t hi = static_cast<int64_t>(static_cast<T>(-1));
  return static_cast<T>(v < lo ? lo : (v > hi ? hi : v));
}

}  // namespace sonarvo
