#pragma once
// Footprint of a rescue friend on the board; the name gives width x height in cells.
namespace oak {

enum class RescueGingerManSize {
  Null = 0,
  Size1x2 = 1,
  Size2x1 = 2,
  Size2x4 = 3,
  Size4x2 = 4,
  Size3x6 = 5,
  Size6x3 = 6,
  Size4x8 = 7,
  Size8x4 = 8,
};

}  // namespace oak
