/*
 * Carries out one use of a line bomb booster as a task: wait for a tap, check the cell, clear it,
 * set off a pooled bomb there and count the use off. UseBooster starts the task only when arming
 * succeeds, and CancelBooster stops it. A refused tap costs nothing and just goes round the loop
 * again.
 */
#include "pieces/booster_line_bomb.h"

#include "board/chip.h"
#include "board/slot.h"
#include "board/slot_for_chip.h"
#include "engine/core/game_object.h"
#include "engine/pool/pools.h"
#include "level/game_main.h"
#include "pieces/block_interface.h"
#include "pieces/booster_use_guard.h"
#include "pieces/line_bomb.h"
#include "pieces/spawn_string_block.h"
#include "shell/sound_sfx.h"

namespace oak {

void BoosterLineBomb::UseBooster(bool isTutorial) {
  if (ArmCellBooster(isTutorial, SFXIndex::GameItemButtonClickCandyBomb)) StartTask(Use());
}

void BoosterLineBomb::CancelBooster() {
  BaseCancelBooster();
  StopAllTasks();
}

engine::Task<> BoosterLineBomb::Use() {
  engine::Ref<Slot> target;
  Slot* cell = nullptr;
  for (;;) {
    co_await WaitForTarget(&target);
    cell = target.Get();
    if (!cell) co_return;  // disarmed
    // A block that the bomb cannot change keeps the booster armed and unspent.
    BlockInterface* block = cell->GetBlock();
    // A cell without a block passes this test even when it holds no piece.
    if (!block || block->CanBeHitByBooster(vertical_ ? BoosterType::VBomb : BoosterType::HBomb)) break;
    EffectSelectFail(cell->transform());
    ReleasePressedChip();
    co_await engine::NextFrame();
  }
  if (Chip* piece = cell->GetChip(); piece && piece->chipType == ChipType::RainbowBomb) {
    CancelBooster();
    co_return;
  }
  // No co_await follows, so clearing the cell, firing the bomb and counting off run in one go
  // while play is held.
  BoosterUseGuard hold;
  ShowSelectEffect(false);
  SoundSFX::Play(SFXIndex::GameItemUseHammer);
  int colour = 0;
  engine::Ref<Chip> kept = ClearCellForEffect(*cell, colour);
  engine::GameObject* obj = vertical_ ? SpawnStringBlock::GetSpawnBlockObjectVBomb(colour)
                                      : SpawnStringBlock::GetSpawnBlockObjectHBomb(colour);
  Chip* bomb = obj ? obj->Get<Chip>() : nullptr;
  SlotForChip* holder = cell->slotForChip.Get();
  // The bomb has to sit in the cell's holder before DestroyChip runs on it. Without a holder, or
  // with a piece of another kind, the spawned object goes back to its pool.
  if (bomb && holder && (bomb->chipType == ChipType::HBomb || bomb->chipType == ChipType::VBomb)) {
    holder->SetChip(bomb);
    bomb->transform()->SetLocalPosition({});
    bomb->DestroyChip(-1, Side::Null, true, false);
  } else if (obj) {
    engine::Pools::Despawn(obj);
  }
  PutBack(*cell, kept);
  // The bomb and the count off in one frame.
  CompleteUseBooster();
  ReleasePressedChip();
  // Play is given back before the turn end is requested; the guard's destructor then finds held_
  // false and does nothing.
  hold.Release();
  if (GameMain* gm = GameMain::main.Get()) gm->TurnEndAfterUsingBooster();
  ReleasePressedChip();
}

}  // namespace oak
