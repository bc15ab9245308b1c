#include "engine/platform/obscured.h"

#include "engine/platform/entropy.h"

namespace engine::detail {

uint64_t NextObscureKey() {
  static const uint64_t runMask = Entropy::Next64();
  static uint64_t counter = 0;
  uint64_t k = Entropy::Mix(runMask + ++counter);
  // A zero key would store the value as is.
  return k ? k : 0x5bd1e995u;
}

}  // namespace engine::detail
