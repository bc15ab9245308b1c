#pragma once
// The 27 names of a generator's special-drop table, in table order. The level editor owns the
// list; the level model reads and writes the table through it.
#include <array>
#include <string_view>

#include "data/map_limits.h"

namespace oak {

inline constexpr std::array<std::string_view, kMaxDropProbList> kSpecialDropNames = {
    "N1",  "N2",  "N3",  "N4",  "N5",  "N6",   //
    "N1H", "N2H", "N3H", "N4H", "N5H", "N6H",  //
    "N1V", "N2V", "N3V", "N4V", "N5V", "N6V",  //
    "N1B", "N2B", "N3B", "N4B", "N5B", "N6B",  //
    "N0W", "N0L", "N0R"};

// Index of `name` in the list, -1 when it is not there.
inline int GetGeneratorSpecialBlockIndex(std::string_view name) {
  for (size_t i = 0; i < kSpecialDropNames.size(); ++i) {
    if (kSpecialDropNames[i] == name) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace oak
