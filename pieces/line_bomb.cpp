/*
 * Plays a line bomb's creation and its blast along a row or column. The blast first notes the
 * bomb's cell, then detaches the piece and crushes outward in both directions, one pair of cells
 * per step. The bomb's own cell comes last, after which the object goes back to its pool.
 */
#include "pieces/line_bomb.h"

#include "board/board_manager.h"
#include "board/slot.h"
#include "engine/core/game_object.h"
#include "engine/pool/pools.h"
#include "level/game_main.h"
#include "pieces/spawn_string_block.h"
#include "pieces/spawn_string_effect.h"
#include "pieces/special_chip_util.h"

namespace oak {

void LineBomb::ShowCreateEffect(bool isCombine) {
  Chip::ShowCreateEffect(isCombine);
  if (SpawnStringBlock::IsColour(id)) {
    const auto first = vertical_ ? SpawnStringBlockType::VBombMakeRed : SpawnStringBlockType::HBombMakeRed;
    // Adds the colour id to the red entry, so the effect enum must list the colours in id order;
    // the blast effect below works the same way.
    ShowMakeEffect(*this, static_cast<int>(first) + id, 0.3f);
  }
  SetAllSpriteRenderers(true);
  canMove = false;
  StartTask(CreateWait());
}

engine::Task<> LineBomb::CreateWait() {
  co_await engine::Seconds(GameMain::BlockDropDelayTime);
  canMove = true;
  co_await engine::Seconds(0.3f);
  // The bomb may have been set off during the waits, and its hidden sprites must not come back.
  if (!destroing) SetAllSpriteRenderers(true);
}

engine::Task<> LineBomb::DestroyChipFunction(bool) {
  canMove = false;
  SetIsMatching(true);
  // Taken before ParentRemove, since the whole blast is aimed from this cell after the piece has
  // left it.
  const CellOf cell = CellOfPiece(*this);
  SetAllSpriteRenderers(false);
  if (SpawnStringBlock::IsColour(id)) {
    const auto first = vertical_ ? SpawnStringEffectType::VBombCrushRed : SpawnStringEffectType::HBombCrushRed;
    ShowEffectAt(static_cast<int>(first) + id, transform()->position(), 1.2f);
  }
  co_await engine::Seconds(kStartDelay);
  ParentRemove();
  // Each arm has its own jelly flag, which stays on once set. If the bomb's cell is unpainted and
  // the cell two to the right is painted, the right arm paints from there outward and the left arm
  // is unaffected.
  bool jellyA = cell.jelly, jellyB = cell.jelly;
  const int steps = [&] {
    BoardManager* bm = BoardManager::main.Get();
    if (!bm || !bm->boardData) return 0;
    return vertical_ ? bm->boardData->height : bm->boardData->width;
  }();
  // Stepping to the full width or height less one reaches the far edge even from a corner;
  // InsideBoard drops the cells that the shorter arm overshoots.
  for (int i = 1; cell.valid && i < steps; ++i) {
    // Fetched again at each step, because the board may have gone during the wait.
    BoardManager* bm = BoardManager::main.Get();
    if (!bm) break;
    // Horizontal: left then right; vertical: up then down.
    const int ax = vertical_ ? cell.x : cell.x - i, ay = vertical_ ? cell.y + i : cell.y;
    const int bx = vertical_ ? cell.x : cell.x + i, by = vertical_ ? cell.y - i : cell.y;
    if (Slot* s = bm->GetSlot(ax, ay); s && s->IsPaintedJelly) jellyA = true;
    if (Slot* s = bm->GetSlot(bx, by); s && s->IsPaintedJelly) jellyB = true;
    if (InsideBoard(ax, ay)) {
      bm->SlotCrush(ax, ay,
                    {.fromCrushId = id, .crushDir = vertical_ ? Side::Top : Side::Left, .doPaintJelly = jellyA});
    }
    if (InsideBoard(bx, by)) {
      bm->SlotCrush(bx, by,
                    {.fromCrushId = id, .crushDir = vertical_ ? Side::Bottom : Side::Right, .doPaintJelly = jellyB});
    }
    co_await engine::Seconds(kStepDelay);
  }
  SetIsMatching(false);
  if (BoardManager* bm = BoardManager::main.Get(); bm && cell.valid) {
    bm->SlotCrush(cell.x, cell.y,
                  {.scoreType = ScoreType::CrushItem4x1,
                   .includeCrushChip = false,
                   .fromCrushId = id,
                   .doPaintJelly = cell.jelly});
  }
  engine::Pools::Despawn(gameObject());
}

}  // namespace oak
