#pragma once
// The eight neighbour directions of a board cell. x grows to the right, y grows upward.
// The numbers are stored in level data and used as table indexes: keep them.
namespace oak {

enum class Side {
  Null = 0,
  Top = 1,
  Bottom = 2,
  Right = 3,
  Left = 4,
  TopRight = 5,
  TopLeft = 6,
  BottomRight = 7,
  BottomLeft = 8,
};

}  // namespace oak
