/*
 * Parses the text first and checks the range second; each refusal returns no value and explains
 * itself through `why`, which may be null.
 */
#include "editor/map_tool_typed_input.h"

#include "data/level_text_util.h"

namespace oak {

std::optional<int> ReadTypedWhole(std::string_view text, TypedRange range, std::string_view what, std::string* why) {
  int v = 0;
  // Limits the quoted text to 24 bytes, so a long entry cannot flood the message.
  std::string shown(text.substr(0, 24));
  if (!leveltext::ParseInt(text, v)) {
    if (why) *why = std::string(what) + ": '" + shown + "' is not a whole number; kept as it was";
    return std::nullopt;
  }
  if (v < range.min || v > range.max) {
    if (why)
      *why = std::string(what) + ": " + std::to_string(v) + " is outside " + std::to_string(range.min) + " to " +
             std::to_string(range.max) + "; kept as it was";
    return std::nullopt;
  }
  return v;
}

}  // namespace oak
