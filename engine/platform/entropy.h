#pragma once
// Unpredictable bits from the operating system, for masks, nonces and the device id. Not the
// game's random source: nothing here may change game behaviour, so it need not be seedable.
#include <cstddef>
#include <cstdint>

namespace engine {

class Entropy {
 public:
  // Never fails: falls back to a time/address mix when the kernel source is unavailable.
  static uint64_t Next64();
  static void Fill(void* out, size_t size);
  // SplitMix64 finaliser: a cheap, well-spread 64-bit mix of a counter or seed.
  static constexpr uint64_t Mix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
  }
};

}  // namespace engine
