#include "pieces/booster_magic_hammer.h"

#include "board/board_manager.h"
#include "board/chip.h"
#include "board/score_type.h"
#include "board/slot.h"
#include "engine/core/game_object.h"
#include "engine/pool/templates.h"
#include "level/game_main.h"
#include "pieces/block_interface.h"
#include "pieces/booster_use_guard.h"
#include "shell/sound_sfx.h"

namespace oak {

void BoosterMagicHammer::ForceStart() {
  boosterType = BoosterType::Hammer;
  Booster::ForceStart();
}

void BoosterMagicHammer::UseBooster(bool isTutorial) {
  if (ArmCellBooster(isTutorial, SFXIndex::GameItemButtonClickHammer)) StartTask(Use());
}

void BoosterMagicHammer::CancelBooster() {
  BaseCancelBooster();
  StopAllTasks();
  isMagicHammerUsing = false;
}

void BoosterMagicHammer::OnDestroy() {
  Booster::OnDestroy();
  isMagicHammerUsing = false;
}

bool BoosterMagicHammer::Accepts(Slot& cell) {
  if (!cell.canBeCrush) return false;
  if (BlockInterface* block = cell.GetBlock()) {
    // The kind table and the block itself must both agree, or a tap would use up a hammer on a
    // block the hit cannot change (a drink, a disabled slime).
    return KindTakesHammer(static_cast<int>(block->blockType)) && block->CanBeHitByBooster(BoosterType::Hammer);
  }
  Chip* piece = cell.GetChip();
  return piece && piece->chipType != ChipType::BringDown;
}

engine::Task<> BoosterMagicHammer::Use() {
  isMagicHammerUsing = true;
  for (;;) {
    engine::Ref<Slot> target;
    co_await WaitForTarget(&target);
    Slot* cell = target.Get();
    if (!cell) break;  // disarmed
    if (!Accepts(*cell)) {
      EffectSelectFail(cell->transform());
      ReleasePressedChip();
      co_await engine::NextFrame();
      continue;
    }
    // Play is held while the hammer swings; a use cut short gives it back.
    BoosterUseGuard hold;
    engine::Ref<engine::GameObject> swing;
    if (engine::Templates::Has(kAnimation)) {
      swing = engine::Templates::Instantiate(kAnimation);
      if (engine::GameObject* s = swing.Get()) s->transform()->SetPosition(cell->transform()->position());
    }
    co_await engine::Seconds(kSwingTime);
    cell = target.Get();
    BoardManager* bm = BoardManager::main.Get();
    if (!cell || !bm) break;
    // The smash and the count off in one frame.
    bm->SlotCrush(cell->x, cell->y, {.scoreType = ScoreType::ChipCrushByItemBlock, .includeCrushChip = true});
    SoundSFX::Play(SFXIndex::GameItemUseHammer);
    if (BlockInterface* block = cell->GetBlock(); block && workingBlock) workingBlock(*block, boosterType);
    ShowSelectEffect(false);
    ReleasePressedChip();
    CompleteUseBooster();
    if (engine::GameObject* s = swing.Get()) engine::GameObject::Destroy(s, 0.8f);
    hold.Release();
    if (GameMain* gm = GameMain::main.Get()) gm->TurnEndAfterUsingBooster();
    break;
  }
  ReleasePressedChip();
  isMagicHammerUsing = false;
}

}  // namespace oak
