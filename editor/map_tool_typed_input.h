#pragma once
// The numbers a designer types into the editor's level settings. A text is read as a whole
// number (blanks around it and a leading '+' allowed, as the level reader reads the level text)
// within the field's range; anything else is refused with the reason and the level keeps the
// value it had, so a typo never turns a setting into 0.
#include <optional>
#include <string>
#include <string_view>

namespace oak {

struct TypedRange {
  int min;
  int max;
};
inline constexpr TypedRange kPercentRange{0, 100};
inline constexpr TypedRange kCountRange{0, 1'000'000'000};

// The number, or none with `why` set (naming `what` and the text).
std::optional<int> ReadTypedWhole(std::string_view text, TypedRange range, std::string_view what, std::string* why);

}  // namespace oak
