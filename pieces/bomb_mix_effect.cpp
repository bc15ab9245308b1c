#include "pieces/bomb_mix_effect.h"

#include "board/slot.h"
#include "engine/core/game_object.h"
#include "engine/pool/pools.h"

namespace oak {

void BombMixEffect::Awake() {
  Chip::Awake();
  destroyable = false;
  id = -1;
}

void BombMixEffect::OnSpawned() {
  Chip::OnSpawned();
  destroingLock = true;
  destroyable = false;
  id = -1;
  targetId = subId = -1;
}

void BombMixEffect::OnDespawned() {
  ReleaseHeldCells();
  Chip::OnDespawned();
}

void BombMixEffect::StartMixEffect() {
  destroingLock = false;
  StartTask(DestroyChipFunction(false));
}

void BombMixEffect::ReleaseHeldCells() {
  if (Slot* s = lockGravitySlot.Get()) s->ResumeGravity();
  if (Slot* s = lockGravitySlotFrom.Get()) s->ResumeGravity();
  lockGravitySlot.Reset();
  lockGravitySlotFrom.Reset();
}

engine::Task<> BombMixEffect::DestroyChipFunction(bool) {
  while (destroingLock) co_await engine::NextFrame();
  ReleaseHeldCells();
  ParentRemove();
  engine::Pools::Despawn(gameObject());
}

}  // namespace oak
