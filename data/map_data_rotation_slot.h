#pragma once
// A square of cells that turns about its centre; an even side turns about a grid corner.
#include <string>

namespace oak {

struct MapDataRotationSlot {
  int centerX = 0;
  int centerY = 0;
  bool isClockwork = true;
  bool isGrid = false;
  bool isTrigger = false;
  int size = 0;

  MapDataRotationSlot() = default;
  MapDataRotationSlot(bool grid, int cx, int cy, int side, bool clockwise)
      : centerX(cx), centerY(cy), isClockwork(clockwise), isGrid(grid), size(side) {}

  void InitForGamePlay() { isTrigger = false; }
  void TurnStartGamePlay() { isTrigger = false; }
  void MoveEndGamePlay() {}
  bool IsTriggerOnGamePlay() const { return isTrigger; }
  void CheckTriggerCrushSlot(int slotX, int slotY);
  bool Covers(int x, int y) const;

  // Column of the square's left edge and row of its top edge.
  int Left() const { return centerX - size / 2; }
  int Top() const { return centerY + size / 2 - (isGrid ? 1 : 0); }
  bool IsInsideBoard() const;
  // "{cx}{cy}:{size}" and "C" when clockwise, "R" otherwise.
  std::string GetJsonFormat() const;

  bool operator==(const MapDataRotationSlot& o) const {
    return centerX == o.centerX && centerY == o.centerY && isClockwork == o.isClockwork && isGrid == o.isGrid &&
           size == o.size;
  }
};

}  // namespace oak
