/*
 * Derives a turning square's cells from its centre and side to test hits, check its bounds and
 * write it as text.
 */
#include "data/map_data_rotation_slot.h"

#include "data/map_limits.h"

namespace oak {

bool MapDataRotationSlot::Covers(int x, int y) const {
  int left = Left();
  int top = Top();
  // Centre (4, 4) with size 2 and isGrid set gives left 3 and top 4, so columns 3-4 and rows 3-4.
  return left <= x && x < left + size && top - size < y && y <= top;
}

void MapDataRotationSlot::CheckTriggerCrushSlot(int slotX, int slotY) {
  if (Covers(slotX, slotY)) isTrigger = true;
}

bool MapDataRotationSlot::IsInsideBoard() const {
  return size >= 1 && size <= kMaxWidth && InBoard(centerX, centerY) && Left() >= 0 && Left() + size <= kMaxWidth &&
         Top() < kMaxHeight && Top() - size + 1 >= 0;
}

std::string MapDataRotationSlot::GetJsonFormat() const {
  return std::to_string(centerX) + std::to_string(centerY) + ":" + std::to_string(size) + (isClockwork ? "C" : "R");
}

}  // namespace oak
