#include "pieces/simple_chip.h"

#include "engine/core/game_object.h"
#include "engine/pool/pools.h"
#include "level/game_main.h"
#include "pieces/spawn_string_effect.h"

namespace oak {

void SimpleChip::Awake() {
  Chip::Awake();
  chipType = ChipType::SimpleChip;
  haveOCCToken = false;
}

void SimpleChip::OnDespawned() {
  Chip::OnDespawned();
  subType = SimpleChipSubType::None;
}

void SimpleChip::SetPowerupChameleon() {
  subType = SimpleChipSubType::Chameleon;
  aniType = IdleAnimationType::Chameleon;
}

engine::Task<> SimpleChip::DestroyChipFunction(bool isCombine) {
  canMove = false;
  SetIsMatching(true);
  if (increaseMoveCount) {
    if (GameMain* gm = GameMain::main.Get()) gm->IncreaseMoveCount(5);
  }
  StopBounceEffect();
  SetAllSpriteRenderers(false);
  if (!isCombine && id >= 0 && id < 6) {
    if (engine::GameObject* fx = SpawnStringEffect::GetSpawnEffectObject(id)) {
      fx->transform()->SetPosition(transform()->position());
      engine::Pools::Despawn(fx, kCrushEffectSeconds);
    }
  }
  co_await engine::Seconds(GameMain::BlockDropDelayTime);
  canMove = false;
  ParentRemove();
  SetIsMatching(false);
  engine::Pools::Despawn(gameObject());
}

}  // namespace oak
