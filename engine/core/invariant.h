#pragma once
// OAK_INVARIANT(cond, what): a condition the code relies on and never expects to be false. In the
// debug and sanitizer builds (cmake -DOAK_INVARIANTS) a broken one is logged with its place and the
// program aborts, so a test run stops at the fault; release builds compile it away and keep the
// code's own safe fallback that follows the check.
#include <string_view>

#include "config/invariants.h"

namespace engine {
[[noreturn]] void InvariantBroken(std::string_view condition, std::string_view what, const char* file, int line);
}  // namespace engine

#if OAK_CHECK_INVARIANTS
#define OAK_INVARIANT(cond, what) \
  ((cond) ? static_cast<void>(0) : ::engine::InvariantBroken(#cond, (what), __FILE__, __LINE__))
#else
#define OAK_INVARIANT(cond, what) static_cast<void>(sizeof(static_cast<bool>(cond)))
#endif
