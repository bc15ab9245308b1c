/*
 * Walls become missing links between cells. FollowCell turns the wall's place in the scene into x,
 * y and h, and Initialize reads those three to cut the links, so they must be right before it
 * runs.
 */
#include "board/wall.h"

#include <cmath>

#include "board/board_manager.h"
#include "board/slot.h"
#include "data/map_board_data.h"
#include "engine/core/game_object.h"

namespace oak {

bool Wall::FollowCell() {
  engine::Transform* parent = transform()->parent();
  const Slot* cell = parent ? parent->gameObject()->Get<Slot>() : nullptr;
  if (!cell) return false;
  const engine::Vector3 d = transform()->position() - parent->position();
  // The wall stands half a cell off its cell's centre, on one of its four edges.
  if (std::abs(d.x) > std::abs(d.y)) {
    h = false;
    // A wall is stored as a right edge, so one on the left of cell 3 is kept as x = 2.
    x = d.x > 0 ? cell->x : cell->x - 1;
    y = cell->y;
  } else {
    h = true;
    x = cell->x;
    y = d.y > 0 ? cell->y : cell->y - 1;
  }
  return true;
}

void Wall::Initialize() {
  BoardManager* bm = BoardManager::main.Get();
  if (!bm || !bm->boardData) return;
  const MapBoardData& d = *bm->boardData;
  auto cut = [](Slot* s, Side side) {
    if (s) s->SetWall(side);
  };
  // The cells on both sides of the edge must exist in the board data.
  const bool ok = h ? d.GetSlot(x, y) && d.GetSlot(x, y + 1) : d.GetSlot(x, y) && d.GetSlot(x + 1, y);
  if (!ok) {
    bm->ForgetWall(this);
    engine::GameObject::Destroy(gameObject());
    return;
  }
  if (h) {
    cut(bm->GetNearSlot(x, y, Side::Top), Side::Bottom);
    cut(bm->GetSlot(x, y), Side::Top);
    // The two diagonals that come down into (x, y) from the row above cross this edge too.
    cut(bm->GetNearSlot(x, y, Side::TopLeft), Side::BottomRight);
    cut(bm->GetNearSlot(x, y, Side::TopRight), Side::BottomLeft);
  } else {
    cut(bm->GetNearSlot(x, y, Side::Right), Side::Left);
    cut(bm->GetSlot(x, y), Side::Right);
    // For a vertical wall these are the diagonals that enter (x + 1, y) from the column of x.
    cut(bm->GetNearSlot(x, y, Side::Top), Side::BottomRight);
    cut(bm->GetNearSlot(x, y, Side::Bottom), Side::TopRight);
  }
}

}  // namespace oak
