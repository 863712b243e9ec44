#pragma once
#include <cmath>
#include <cstdint>

namespace sonarvo {

// Nearest integer, a half going to the even neighbour (2.5 -> 2, 3.5 -> 4).
inline int64_t RoundHalfEven(double v) {
  if (!std::isfinite(v)) return 0;
  const double r = std::nearbyint(v);  // the default rounding mode is to nearest, ties to even
  if (r >= 9.2e18) return INT64_MAX;
  if (r <= -9.2e18) return INT64_MIN;
  return static_cast<int64_t>(r);
}

}  // namespace sonarvo
