#pragma once
// The one seedable random source of the game. The algorithm is fixed (PCG32, XSH-RR output,
// 64-bit state, default stream) because seeded shuffles and the play benchmark's signature depend
// on its exact sequence: changing it changes game behaviour.
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 0x853c49e6748fea9bULL) { Seed(seed); }
  void Seed(uint64_t seed);

  uint32_t NextU32();
  // [0, n); n <= 0 gives 0. Unbiased (rejection).
  int Next(int n);
  // Integer range [min, max): max exclusive, as game code expects. min >= max gives min.
  int Range(int min, int max);
  // Float range [min, max], both ends inclusive.
  float Range(float min, float max);
  // [0, 1).
  float Value();

  // For n from the count down to 2: k = Next(n), swap n - 1 and k.
  template <class T>
  void Shuffle(std::vector<T>& list) {
    for (int n = static_cast<int>(list.size()); n > 1; --n) {
      int k = Next(n);
      std::swap(list[n - 1], list[k]);
    }
  }

  // The engine's shared instance (injectable: tests reseed or replace it).
  static Random& Global();

 private:
  uint64_t state_ = 0;
  static constexpr uint64_t kInc = 1442695040888963407ULL;
};

}  // namespace engine
