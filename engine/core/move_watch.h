#pragma once
// What the UI layout needs to hear from the core's objects, kept out of the core's headers.
#include <cstdint>

namespace engine {

class Transform;

// Counts the changes that can move UI rectangles anywhere: an object put under another parent,
// made active or inactive or given another kind of transform, a canvas turned on or off. A canvas
// lays itself out again only after one of these or a change inside it.
class UiLayoutEpoch {
 public:
  static uint64_t value() { return value_; }
  static void Bump() { ++value_; }

 private:
  static inline uint64_t value_ = 0;
};

// Set by the UI. Told of every move of a transform it watches (moved: its local position was
// written) and asked, for a transform just put on an object (moved false), whether it watches it;
// a watched transform stays watched while this answers true.
using TransformWatcher = bool (*)(Transform* transform, bool moved);
inline TransformWatcher gTransformWatcher = nullptr;

}  // namespace engine
