// Where cells are and what stands in them.
#include "board/board_manager.h"
#include "board/slot.h"
#include "engine/core/game_object.h"
#include "pieces/block_interface.h"
#include "shell/utils.h"

namespace oak {

// Translates between board coordinates, cells, the blocks in them and world positions. The lookups
// return null when there is no cell.
Slot* BoardManager::GetNearSlot(int x, int y, Side side) const {
  return GetSlot(x + Utils::SideOffsetX(side), y + Utils::SideOffsetY(side));
}

BlockInterface* BoardManager::GetBlock(int x, int y) const {
  Slot* s = GetSlot(x, y);
  return s ? s->GetBlock() : nullptr;
}

// Centres the board on slotGroup: with width 9 and slotoffset 1, column 0 lies at -4, column 4 at
// 0 and column 8 at 4. Coordinates off the board also give a position.
engine::Vector3 BoardManager::GetSlotPosition(int x, int y) const {
  engine::Vector3 root{};
  if (engine::GameObject* g = slotGroup.Get()) root = g->transform()->position();
  const float w = boardData ? static_cast<float>(boardData->width) : kMaxWidth;
  const float h = boardData ? static_cast<float>(boardData->height) : kMaxHeight;
  return root + engine::Vector3{(x - (w - 1) / 2) * slotoffset, (y - (h - 1) / 2) * slotoffset, 0};
}

// Compares the coordinates stored in each cell, not its place in the table.
Slot* BoardManager::GetSlotFromSlotPosition(int x, int y) const {
  for (int i = 0; i < kMaxWidth; ++i) {
    for (int j = 0; j < kMaxHeight; ++j) {
      Slot* s = GetSlot(i, j);
      if (s && s->x == x && s->y == y) return s;
    }
  }
  return nullptr;
}

// Returns true for coordinates on the board, whatever the name suggests, and false without board
// data.
bool BoardManager::IsInvalidCoordi(int x, int y) const {
  return boardData && x >= 0 && x < boardData->width && y >= 0 && y < boardData->height;
}

}  // namespace oak
