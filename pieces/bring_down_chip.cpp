#include "pieces/bring_down_chip.h"

#include "board/slot.h"
#include "board/slot_for_chip.h"
#include "engine/core/game_object.h"
#include "engine/pool/pools.h"
#include "level/game_main.h"
#include "pieces/spawn_string_effect.h"
#include "pieces/special_chip_util.h"

namespace oak {

void BringDownChip::Awake() {
  Chip::Awake();
  chipType = ChipType::BringDown;
  destroyable = false;
  id = -1;  // no colour: never a colour goal or a rainbow target
}

void BringDownChip::OnSpawned() {
  Chip::OnSpawned();
  id = -1;
  SetAllSpriteRenderers(true);
}

bool BringDownChip::CanCollect(const Chip& piece, bool mustRest) {
  if (piece.destroing || (mustRest && piece.move())) return false;
  const Slot* cell = piece.GetSlot();
  const GameMain* gm = GameMain::main.Get();
  return cell && cell->bringDownEndSlot && gm && gm->isPlaying;
}

void BringDownChip::Update() {
  Chip::Update();
  if (!CanCollect(*this, true)) return;
  destroing = true;  // starts once
  StartTask(CollectChip());
}

engine::Task<> BringDownChip::CollectChip() {
  if (GameMain* gm = GameMain::main.Get()) {
    if (gm->targetBringDownRemainCount > 0) --gm->targetBringDownRemainCount;
    gm->PrevThrowCollectItem(CollectBlockType::BringDown);
  }
  canMove = false;
  SetIsMatching(true);
  SetAllSpriteRenderers(false);
  const engine::Vector3 at = transform()->position();
  ShowEffectAt(static_cast<int>(SpawnStringEffectType::BringDownEffectLight), at, 0.5f);
  ShowEffectAt(static_cast<int>(SpawnStringEffectType::BringDownEffectSwallowBag), at, 0.5f);
  // The exit stays occupied while the piece is swallowed.
  co_await engine::Seconds(0.5f);
  canMove = true;
  ParentRemove();
  co_await engine::NextFrame();
  // Until goal items fly to the HUD, the collected piece lands on its counter at once.
  if (GameMain* gm = GameMain::main.Get()) gm->DecreaseCollect(CollectBlockType::BringDown, false);
  SetIsMatching(false);
  engine::Pools::Despawn(gameObject());
}

}  // namespace oak
