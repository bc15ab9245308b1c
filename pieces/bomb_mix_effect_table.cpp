// Firing a combination: the pair's pooled effect takes the swapped cell and starts.
#include "board/slot.h"
#include "board/slot_for_chip.h"
#include "data/map_data.h"
#include "engine/core/game_object.h"
#include "engine/pool/pools.h"
#include "pieces/bomb_mix_effect.h"
#include "pieces/spawn_string_block.h"
#include "shell/sound_sfx.h"

namespace oak {

void BombMixEffect::Mix(ChipType pa, ChipType pb, SlotForChip* slot, SlotForChip* slotFrom, int targetId, int subId,
                        Side swapDirection) {
  const auto effect = EffectOf(BombPair{pa, pb});
  if (!effect || !slot) return;
  Slot* cell = slot->slot.Get();
  Slot* from = slotFrom ? slotFrom->slot.Get() : nullptr;
  if (MapData::main && MapData::main->target == GoalTarget::Jelly && cell && from &&
      (cell->IsPaintedJelly || from->IsPaintedJelly)) {
    cell->PaintJelly(true);
    from->PaintJelly(true);
  }
  engine::GameObject* obj = SpawnStringBlock::GetSpawnBlockObject(*effect);
  BombMixEffect* e = obj ? obj->Get<BombMixEffect>() : nullptr;
  if (!e) {
    // The effect kinds come with the special pieces; without one the two cells just refill.
    if (obj) engine::Pools::Despawn(obj);
    return;
  }
  // The effect holds its own cell until it ends, so two combinations at once each release theirs.
  if (cell) cell->PauseGravity(0);
  if (from) from->PauseGravity(0);
  e->lockGravitySlot = cell;
  slot->SetChip(e);
  e->transform()->SetLocalPosition({});
  e->targetId = targetId;  // the effect itself keeps no colour: it never counts toward a colour goal
  e->subId = subId;
  e->StartMixEffect();
  SoundSFX::PlayCap(SFXIndex::Fusion);
  if (from) from->PauseGravity(0.24f);
}

}  // namespace oak
