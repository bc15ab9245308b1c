#pragma once
// The older set of random and array helpers.
#include <algorithm>
#include <vector>

#include "shell/utils.h"

namespace oak::fernwick {

class Util {
 public:
  // [_min, _max) from the engine's random source; _min when the range holds one value or none.
  static int RandomRange(int _min, int _max);
  // Between both, both ends included (the order of the two does not matter).
  static float RandomRange(float _min, float _max);

  template <class T>
  static void Shuffle(std::vector<T>& _list) {
    Utils::Shuffle(_list);
  }

  // A rows x cols array with the overlapping top-left block of the given one copied and the
  // rest default. Ragged input rows copy what they have; negative sizes read as 0.
  template <class T>
  static std::vector<std::vector<T>> ResizeArray(const std::vector<std::vector<T>>& original, int rows, int cols) {
    rows = std::max(rows, 0);
    cols = std::max(cols, 0);
    std::vector<std::vector<T>> out(static_cast<size_t>(rows), std::vector<T>(static_cast<size_t>(cols)));
    size_t r = std::min(out.size(), original.size());
    for (size_t i = 0; i < r; ++i) {
      size_t c = std::min(static_cast<size_t>(cols), original[i].size());
      std::copy_n(original[i].begin(), c, out[i].begin());
    }
    return out;
  }
};

}  // namespace oak::fernwick
