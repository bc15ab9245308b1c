/*
 * Tests which cells a moving rectangle covers, arms it when a cell inside is hit, and checks and
 * writes its two places.
 */
#include "data/map_data_moving_slot.h"

#include "data/map_limits.h"

namespace oak {

bool MapDataMovingSlot::Covers(int x, int y) const {
  int rx = isMoveReverse ? targetX : startX;
  int ry = isMoveReverse ? targetY : startY;
  // Rows count downward from the top: with ry 5 and height 3, rows 5, 4 and 3 are covered.
  return rx <= x && x < rx + width && ry - height < y && y <= ry;
}

void MapDataMovingSlot::CheckTriggerCrushSlot(int slotX, int slotY) {
  if (Covers(slotX, slotY)) isTrigger = true;
}

bool MapDataMovingSlot::IsInsideBoard() const {
  auto inside = [&](int x, int y) { return InBoard(x, y) && x + width <= kMaxWidth && y - height + 1 >= 0; };
  return width >= 1 && height >= 1 && inside(startX, startY) && inside(targetX, targetY);
}

std::string MapDataMovingSlot::GetJsonFormat() const {
  return std::to_string(startX) + std::to_string(startY) + std::to_string(targetX) + std::to_string(targetY) + ":" +
         std::to_string(width) + std::to_string(height);
}

}  // namespace oak
