#include "pieces/bring_down_chip.h"

#include "board/animation_assistant.h"
#include "board/slot.h"
#include "board/slot_for_chip.h"
#include "engine/core/game_object.h"
#include "engine/pool/pools.h"
#include "level/c_panel_game_ui.h"
#include "level/game_main.h"
#include "pieces/spawn_string_effect.h"
#include "pieces/special_chip_util.h"
#include "shell/game_pools.h"

namespace oak {

void BringDownChip::Awake() {
  Chip::Awake();
  chipType = ChipType::BringDown;
  destroyable = false;
  id = -1;  // no colour: never a colour goal or a rainbow target
}

void BringDownChip::OnDespawned() {
  // Taken off while swallowed (the board torn down): the bag it was going into goes too.
  if (engine::GameObject* b = bag_.Get(); b && b->activeSelf()) engine::Pools::Despawn(b);
  bag_.Reset();
  Chip::OnDespawned();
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
  if (!cell || !cell->bringDownEndSlot || !gm || !gm->isPlaying) return false;
  // Not while a swap animates: the swapped pieces are still between their cells.
  const AnimationAssistant* swap = AnimationAssistant::main.Get();
  return !(swap && swap->Swaping());
}

bool BringDownChip::KindUpdate() {
  if (!CanCollect(*this, true)) return true;
  destroing = true;  // starts once
  StartTask(CollectChip());
  return true;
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
  bag_ = SpawnStringEffect::GetSpawnEffectObject(static_cast<int>(SpawnStringEffectType::BringDownEffectSwallowBag));
  if (engine::GameObject* b = bag_.Get()) {
    b->transform()->SetPosition(at);
    b->transform()->SetLocalScale(baseScale);
    b->SetLayerRecursively(gameObject()->layer());
  }
  // The exit stays occupied while the piece is swallowed.
  co_await engine::Seconds(0.5f);
  canMove = true;
  ParentRemove();
  co_await engine::NextFrame();

  GameMain* gm = GameMain::main.Get();
  engine::GameObject* b = bag_.Get();
  if (!gm || !b || !b->activeSelf()) {
    // No bag to throw (torn down or no pooled bag): the goal still counts, at once.
    if (gm) gm->DecreaseCollect(CollectBlockType::BringDown, false);
    SetIsMatching(false);
    engine::Pools::Despawn(gameObject());
    co_return;
  }
  const CPanelGameUI* hud = CPanelGameUI::Instance();
  const engine::Vector3 from = b->transform()->position();
  const engine::Vector3 to = hud ? hud->GetCollectObjectGameCameraPosition(CollectBlockType::BringDown) : from;
  const float t = GameMain::CalculateThrowingTime(from, to);
  if (engine::GameObject* trail =
          SpawnStringEffect::GetSpawnEffectObject(static_cast<int>(SpawnStringEffectType::BringDownEffectTrail))) {
    trail->SetParent(b, false);
    trail->transform()->SetLocalPosition({});
    b->SetLayerRecursively(trail->layer());
    engine::Pools::Despawn(trail, t);
  }
  // The bag counts on the goal when it lands, and goes back to its pool then; the piece stays
  // busy until then.
  bag_.Reset();
  gm->ThrowCollectItem(b, CollectBlockType::BringDown, 0, PoolGameEffect());
  engine::Pools::Despawn(gameObject(), t);
}

}  // namespace oak
