#pragma once
// Shuffling with a random source the caller owns, so a seeded source repeats the order (the
// board's seeded shuffle).
#include <vector>

#include "engine/core/random.h"

namespace oak {

class RandomExtensions {
 public:
  // For n from the count down to 2: k = random.Next(n), then n - 1 and k swap.
  template <class T>
  static void Shuffle(engine::Random& random, std::vector<T>& list) {
    random.Shuffle(list);
  }
};

}  // namespace oak
