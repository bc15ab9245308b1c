#pragma once
// Integer sums that stop at the ends of int instead of wrapping: scores and counts that a
// misbehaving level (or a hostile level file) could otherwise drive past them.
#include <algorithm>
#include <cstdint>
#include <limits>

namespace oak {

inline int SaturatingAdd(int a, int64_t b) {
  constexpr int64_t lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
  // |b| above the int range already saturates; clamping it first keeps the sum in int64_t.
  const int64_t sum = static_cast<int64_t>(a) + std::clamp(b, 2 * lo, 2 * hi);
  return static_cast<int>(std::clamp(sum, lo, hi));
}

}  // namespace oak
