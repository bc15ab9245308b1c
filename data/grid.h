#pragma once
// Grids of a board, indexed [x][y] (x the column from the left, y the row from the bottom).
#include <array>
#include <vector>

#include "data/map_limits.h"

namespace oak {

template <class T>
using Grid = std::array<std::array<T, kMaxHeight>, kMaxWidth>;

template <class T>
Grid<T> MakeGrid(const T& value) {
  Grid<T> g;
  for (auto& column : g) column.fill(value);
  return g;
}

// A grid whose size is known only at run time (the joined digging grid). Reads outside give the
// default value and writes outside are dropped, so a stale size never touches foreign memory.
template <class T>
class DynGrid {
 public:
  DynGrid() = default;
  DynGrid(int width, int height, T value = T{}) { Reset(width, height, value); }

  void Reset(int width, int height, T value = T{}) {
    width_ = width > 0 ? width : 0;
    height_ = height > 0 ? height : 0;
    cells_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), value);
  }
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Inside(int x, int y) const { return x >= 0 && x < width_ && y >= 0 && y < height_; }
  T Get(int x, int y) const { return Inside(x, y) ? cells_[Index(x, y)] : T{}; }
  void Set(int x, int y, T value) {
    if (Inside(x, y)) cells_[Index(x, y)] = value;
  }
  bool operator==(const DynGrid&) const = default;

 private:
  size_t Index(int x, int y) const { return static_cast<size_t>(x) * height_ + y; }
  int width_ = 0;
  int height_ = 0;
  std::vector<T> cells_;
};

}  // namespace oak
