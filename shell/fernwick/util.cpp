/*
 * Draws random whole numbers and floats from the engine's global source.
 */
#include "shell/fernwick/util.h"

#include <cstdint>
#include <utility>

#include "engine/core/random.h"

namespace oak::fernwick {

int Util::RandomRange(int _min, int _max) {
  // A one-value range returns without a draw; the 64-bit sum keeps _min + 1 from overflowing at
  // the largest int.
  if (static_cast<int64_t>(_max) == static_cast<int64_t>(_min) + 1) return _min;
  return engine::Random::Global().Range(_min, _max);
}

float Util::RandomRange(float _min, float _max) {
  if (_max < _min) std::swap(_min, _max);  // "between both", whichever is given first
  return engine::Random::Global().Range(_min, _max);
}

}  // namespace oak::fernwick
