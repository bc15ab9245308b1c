// Boards that move: cells sliding to new places and the pieces that follow them.
#include <cmath>

#include "board/board_manager.h"
#include "board/chip.h"
#include "board/slot.h"
#include "board/slot_gravity.h"
#include "engine/core/game_object.h"
#include "engine/tween/tweens.h"
#include "shell/utils.h"

namespace oak {

// Moves cells to new coordinates and brings the board's links and pieces into line with them.
// MoveSlot changes the cell table and the map data at once while the visible slide still runs, and
// returns the slide's duration for the caller to wait on. It leaves the neighbour links alone, so
// RefreshNearSlots has to run after the moves. The last two methods place a piece behind the one
// it follows and pulse an object's scale.
float BoardManager::MoveSlot(int fromX, int fromY, int targetX, int targetY, float movingTime, engine::Ease easeType) {
  Slot* cell = GetSlot(fromX, fromY);
  if (!cell || !boardData || !InBoard(targetX, targetY)) return movingTime;
  // The table is stored column by column, y + x * kMaxHeight. Source and target must differ, as
  // the source entry is cleared last. A cell already at the target loses its entry, so in a chain
  // of moves it has to move on first.
  slots_[targetY + targetX * kMaxHeight] = cell;
  slots_[fromY + fromX * kMaxHeight].Reset();
  MapBoardData& d = *boardData;
  d.slots[targetX][targetY] = true;
  d.slots[fromX][fromY] = false;
  d.chips[targetX][targetY] = d.chips[fromX][fromY];
  d.chips[fromX][fromY] = -1;
  d.blocks[targetX][targetY] = d.blocks[fromX][fromY];
  d.blocks[fromX][fromY] = IBlockType::None;
  d.tunnel[targetX][targetY] = d.tunnel[fromX][fromY];
  d.tunnel[fromX][fromY] = 0;
  d.safeObsSlot[targetX][targetY] = d.safeObsSlot[fromX][fromY];
  cell->x = targetX;
  cell->y = targetY;
  const engine::Vector3 to = GetSlotPosition(targetX, targetY);
  const float dist = engine::Vector3::Distance(cell->transform()->position(), to);
  // Time grows with the cube root of the distance: one cell takes movingTime, eight cells take
  // only twice that.
  const float duration = movingTime * std::pow(dist / slotoffset, 1.0f / 3.0f);
  engine::Tweens::Move(cell->transform(), to, duration).SetEase(easeType);
  return duration;
}

void BoardManager::RefreshNearSlots() {
  if (!boardData) return;
  for (int x = 0; x < boardData->width; ++x) {
    for (int y = 0; y < boardData->height; ++y) {
      Slot* s = GetSlot(x, y);
      if (!s) continue;
      // A side without a neighbouring cell gets null, which also wipes links left from before a
      // move.
      for (Side side : Utils::allSides) s->nearSlot[Slot::Index(side)] = GetNearSlot(x, y, side);
    }
  }
  // Dig blanks wall themselves in when made; the links just restored would open them again.
  for (int x = 0; x < boardData->width; ++x) {
    for (int y = 0; y < boardData->height; ++y) {
      Slot* s = GetSlot(x, y);
      if (!s || boardData->blocks[x][y] != IBlockType::DiggingBlank) continue;
      for (Side side : {Side::Top, Side::Bottom, Side::Left, Side::Right}) s->SetWall(side);
    }
  }
  SlotGravity::Relink(*this);
  RefreshTunnelWall();
  RefreshWall();
  SlotGravity::Reshading();
}

// Puts the piece exactly one cell behind the piece ahead of it, against the drop direction: for
// Down, one slotoffset above. It does nothing unless the piece ahead is moving. Sharing its
// velocity keeps the gap from changing at the start.
void BoardManager::SetChipPositionNextDownChip(int x, int y) {
  Slot* s = GetSlot(x, y);
  Chip* piece = s ? s->GetChip() : nullptr;
  Slot* down = s ? s->GetNearSlotDropDown() : nullptr;
  Chip* front = down ? down->GetChip() : nullptr;
  if (!piece || !front || !front->move()) return;
  engine::Vector3 p = front->transform()->position();
  switch (s->dropDirection) {
    case DropDirection::Down: p.y += slotoffset; break;
    case DropDirection::Right: p.x -= slotoffset; break;
    case DropDirection::Left: p.x += slotoffset; break;
    case DropDirection::Up: p.y -= slotoffset; break;
  }
  piece->transform()->SetPosition(p);
  piece->velocity = front->velocity;
}

engine::Task<> BoardManager::TweenScaleSlot(engine::Ref<engine::GameObject> obj, engine::Ease easeType) {
  engine::GameObject* go = obj.Get();
  if (!go) co_return;
  co_await engine::Tweens::Scale(go->transform(), 1.2f, 0.24f).SetEase(easeType);
  co_await engine::Seconds(0.5);
  // The object may have gone during the waits, so the pointer is fetched again.
  go = obj.Get();
  if (!go) co_return;
  co_await engine::Tweens::Scale(go->transform(), 1.0f, 0.24f).SetEase(easeType);
}

}  // namespace oak
