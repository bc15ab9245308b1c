/*
 * Flags a block as being destroyed and empties its grid entry if the slot, board and data exist
 * and the position is in range.
 */
#include "pieces/block_interface.h"

#include "board/board_manager.h"
#include "board/slot.h"
#include "data/map_board_data.h"

namespace oak {

void BlockInterface::Crush() {
  destroying = true;
  Slot* s = slot.Get();
  BoardManager* bm = BoardManager::main.Get();
  if (s && bm && bm->boardData && InBoard(s->x, s->y)) bm->boardData->blocks[s->x][s->y] = IBlockType::None;
}

}  // namespace oak
