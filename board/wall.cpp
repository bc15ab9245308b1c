#include "board/wall.h"

#include "board/board_manager.h"
#include "board/slot.h"
#include "data/map_board_data.h"
#include "engine/core/game_object.h"

namespace oak {

void Wall::Initialize() {
  BoardManager* bm = BoardManager::main.Get();
  if (!bm || !bm->boardData) return;
  const MapBoardData& d = *bm->boardData;
  auto cut = [](Slot* s, Side side) {
    if (s) s->SetWall(side);
  };
  const bool ok = h ? d.GetSlot(x, y) && d.GetSlot(x, y + 1) : d.GetSlot(x, y) && d.GetSlot(x + 1, y);
  if (!ok) {
    bm->ForgetWall(this);
    engine::GameObject::Destroy(gameObject());
    return;
  }
  if (h) {
    cut(bm->GetNearSlot(x, y, Side::Top), Side::Bottom);
    cut(bm->GetSlot(x, y), Side::Top);
    cut(bm->GetNearSlot(x, y, Side::TopLeft), Side::BottomRight);
    cut(bm->GetNearSlot(x, y, Side::TopRight), Side::BottomLeft);
  } else {
    cut(bm->GetNearSlot(x, y, Side::Right), Side::Left);
    cut(bm->GetSlot(x, y), Side::Right);
    cut(bm->GetNearSlot(x, y, Side::Top), Side::BottomRight);
    cut(bm->GetNearSlot(x, y, Side::Bottom), Side::TopRight);
  }
}

}  // namespace oak
