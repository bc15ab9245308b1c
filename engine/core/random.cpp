/*
 * Draws all numbers by stepping one 64-bit state, so an added or dropped call shifts every later
 * result. An empty range returns without a draw.
 */
#include "engine/core/random.h"

namespace engine {

void Random::Seed(uint64_t seed) {
  state_ = 0;
  NextU32();
  state_ += seed;
  NextU32();
}

uint32_t Random::NextU32() {
  // The output comes from the state before the step.
  uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + kInc;
  uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  uint32_t rot = static_cast<uint32_t>(old >> 59u);
  // The mask keeps the left shift below 32 when rot is 0.
  return (xorshifted >> rot) | (xorshifted << ((-rot) & 31));
}

int Random::Next(int n) {
  if (n <= 1) return 0;
  uint32_t bound = static_cast<uint32_t>(n);
  // This is 2^32 mod bound. For 10 it is 6: rejecting 0 to 5 leaves 4294967290 values, a multiple
  // of 10.
  uint32_t threshold = (0u - bound) % bound;
  for (;;) {
    uint32_t r = NextU32();
    if (r >= threshold) return static_cast<int>(r % bound);
  }
}

int Random::Range(int min, int max) {
  if (min >= max) return min;
  int64_t span = static_cast<int64_t>(max) - min;
  if (span > 0x7fffffff) {
    // Rare wide ranges: combine two draws.
    uint64_t r = (static_cast<uint64_t>(NextU32()) << 32) | NextU32();
    return static_cast<int>(min + static_cast<int64_t>(r % static_cast<uint64_t>(span)));
  }
  return min + Next(static_cast<int>(span));
}

float Random::Value() {
  // 24 bits give every float in [0, 1) on an even grid.
  return static_cast<float>(NextU32() >> 8) * (1.0f / 16777216.0f);
}

float Random::Range(float min, float max) {
  // Written as a negation so that a NaN bound also returns min.
  if (!(min < max)) return min;
  float t = static_cast<float>(NextU32() >> 8) * (1.0f / 16777215.0f);  // [0, 1] inclusive
  return min + (max - min) * t;
}

Random& Random::Global() {
  static Random instance;
  return instance;
}

}  // namespace engine
