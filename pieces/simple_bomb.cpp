/*
 * Turns the destruction of a piece into a blast over the cells around it. DestroyChipFunction runs
 * Explode and then returns the piece to its pool without waiting. Explode notes the cell, hides
 * the piece and takes it off the board, then sends one crush to each target cell and a closing one
 * to the centre.
 */
#include "pieces/simple_bomb.h"

#include <cstdlib>

#include "board/board_manager.h"
#include "board/slot.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/pool/pools.h"
#include "level/game_main.h"
#include "pieces/spawn_string_block.h"
#include "pieces/spawn_string_effect.h"
#include "pieces/special_chip_util.h"

namespace oak {

void SimpleBomb::Awake() {
  Chip::Awake();
  chipType = ChipType::SimpleBomb;
  aniType = IdleAnimationType::SimpleBomb;
}

void SimpleBomb::ShowCreateEffect(bool isCombine) {
  Chip::ShowCreateEffect(isCombine);
  if (SpawnStringBlock::IsColour(id))
    ShowMakeEffect(*this, static_cast<int>(ForColour(SpawnStringBlockType::BombMakeRed, id)), 0.3f);
  canMove = false;
  StartTask(CreateWait());
}

engine::Task<> SimpleBomb::CreateWait() {
  co_await engine::Seconds(GameMain::BlockDropDelayTime);
  canMove = true;
  co_await engine::Seconds(0.3f);
  SetAllSpriteRenderers(true);
}

// Offset (2, -1) gives Right, as 2 is more than 1; (1, -1) is drawn between Right and Bottom. The
// centre (0, 0) also counts as a tie, but both sides are Null there.
Side SimpleBomb::RollingDirection(int dx, int dy) {
  const Side h = dx > 0 ? Side::Right : dx < 0 ? Side::Left : Side::Null;
  const Side v = dy > 0 ? Side::Top : dy < 0 ? Side::Bottom : Side::Null;
  const int ax = std::abs(dx), ay = std::abs(dy);
  if (ax != ay) return ax < ay ? v : h;
  return engine::Random::Global().Range(0, 2) == 1 ? v : h;
}

engine::Task<> SimpleBomb::DestroyChipFunction(bool) {
  // The work is one step (no wait), kept out of the coroutine body.
  Explode();
  engine::Pools::Despawn(gameObject());
  co_return;
}

void SimpleBomb::Explode() {
  canMove = false;
  SetIsMatching(true);
  // Read before ParentRemove, because the blast still needs the position and jelly state once the
  // piece has left its cell.
  const CellOf cell = CellOfPiece(*this);
  isPaintJellyRoot = isPaintJelly = cell.jelly;
  SetAllSpriteRenderers(false);
  if (SpawnStringBlock::IsColour(id)) {
    ShowEffectAt(static_cast<int>(ForColour(SpawnStringEffectType::BombCrushRed, id)), transform()->position(), 1.0f);
  }
  // Out of the cell before the blast, so the bomb is never one of its own targets.
  ParentRemove();
  SetIsMatching(false);
  BoardManager* bm = BoardManager::main.Get();
  if (!bm || !cell.valid) return;
  for (int dy = -2; dy <= 2; ++dy) {
    for (int dx = -2; dx <= 2; ++dx) {
      // Skips the four corners, which leaves 21 of the 25 offsets, the centre among them.
      if (std::abs(dx) == 2 && std::abs(dy) == 2) continue;
      const int tx = cell.x + dx, ty = cell.y + dy;
      // A hit paints jelly when the bomb's own cell had it or the target already has it.
      if (Slot* t = bm->GetSlot(tx, ty); t && t->IsPaintedJelly) isPaintJelly = true;
      if (InsideBoard(tx, ty)) {
        bm->SlotCrush(tx, ty, {.fromCrushId = id, .crushDir = RollingDirection(dx, dy), .doPaintJelly = isPaintJelly});
      }
      // Back to the bomb's own state, so one painted target does not make the next hit paint as
      // well.
      isPaintJelly = isPaintJellyRoot;
    }
  }
  // The loop has already hit the centre once; this second call carries the score type and leaves
  // the chip out.
  bm->SlotCrush(cell.x, cell.y,
                {.scoreType = ScoreType::CrushItem5x1,
                 .includeCrushChip = false,
                 .fromCrushId = id,
                 .doPaintJelly = isPaintJellyRoot});
}

}  // namespace oak
