/*
 * Runs the life of a plain coloured piece: destruction with a crush effect, clean-up for the pool,
 * and the chameleon variant. SetPowerupChameleon marks the piece, DoDynamic later starts the
 * colour change, and ChameleonChange waits before asking the board for a new chameleon in the same
 * cell. Since the piece can vanish during that wait, the task holds it by Ref and checks it again.
 */
#include "pieces/simple_chip.h"

#include "board/board_manager.h"
#include "board/slot.h"
#include "engine/core/game_object.h"
#include "engine/pool/pools.h"
#include "level/game_main.h"
#include "pieces/spawn_string_effect.h"
#include "pieces/special_chip_util.h"

namespace oak {

void SimpleChip::Awake() {
  Chip::Awake();
  chipType = ChipType::SimpleChip;
  haveOCCToken = false;
}

// Drops the chameleon state so a reused piece starts plain. The idle effect goes back to its own
// pool, and the cleared Ref lets SetPowerupChameleon attach a new one later.
void SimpleChip::OnDespawned() {
  Chip::OnDespawned();
  subType = SimpleChipSubType::None;
  if (aniType == IdleAnimationType::Chameleon) aniType = IdleAnimationType::None;
  if (engine::GameObject* fx = ObjChameleonIdle.Get()) engine::Pools::Despawn(fx);
  ObjChameleonIdle.Reset();
}

void SimpleChip::ShowCreateEffect(bool isCombine) {
  Chip::ShowCreateEffect(isCombine);
  SetAllSpriteRenderers(true);
}

void SimpleChip::SetPowerupChameleon() {
  subType = SimpleChipSubType::Chameleon;
  aniType = IdleAnimationType::Chameleon;
  // A second call keeps the idle effect already attached instead of stacking another.
  if (ObjChameleonIdle) return;
  if (engine::GameObject* fx = SpawnStringEffect::GetSpawnEffectObject(SpawnStringEffectType::ChameleonChipIdle)) {
    fx->SetParent(gameObject(), false);
    fx->transform()->SetLocalPosition({});
    fx->transform()->SetLocalScale(engine::Vector3::one());
    ObjChameleonIdle = fx;
  }
}

void SimpleChip::DoDynamic() {
  if (subType != SimpleChipSubType::Chameleon || destroing) return;
  // Run by the board, not by the piece: the change replaces this very piece at its end.
  if (BoardManager* bm = BoardManager::main.Get()) {
    bm->StartTask(ChameleonChange(engine::Ref<SimpleChip>(this), chameleonChangeDelay));
  }
}

engine::Task<> SimpleChip::ChameleonChange(engine::Ref<SimpleChip> self, float delay) {
  MatchingHold busy;
  if (GameMain* gm = GameMain::main.Get()) ++gm->chameleonColorChanged;
  if (SimpleChip* c = self.Get()) {
    ShowEffectAt(static_cast<int>(SpawnStringEffectType::ChameleonChipAction),
                 c->transform()->position() + engine::Vector3{0, -22, 0}, delay);
  }
  // The change comes 0.4 seconds before the delay is over: a delay of 1.0 waits 0.6, and one below
  // 0.4 does not wait at all.
  co_await engine::Seconds(std::max(0.0f, delay - 0.4f));
  SimpleChip* c = self.Get();
  // The same piece, still a chameleon, still on the board, not being destroyed.
  if (!c || !c->gameObject()->activeInHierarchy() || c->destroing || c->subType != SimpleChipSubType::Chameleon)
    co_return;
  Slot* cell = c->GetSlot();
  BoardManager* bm = BoardManager::main.Get();
  if (!cell || !bm || !bm->boardData) co_return;
  // The current colour is excluded, so the change is always visible.
  const int colour = bm->boardData->GetRandomChipExceptOneColor(c->id);
  bm->AddPowerup(cell->x, cell->y, Powerup::Chameleon, colour);
}

// The piece is hidden at once but keeps its cell, marked as matching, until BlockDropDelayTime has
// passed. The crush effect is left out for a combine or an id that is no colour.
engine::Task<> SimpleChip::DestroyChipFunction(bool isCombine) {
  canMove = false;
  SetIsMatching(true);
  if (increaseMoveCount) {
    if (GameMain* gm = GameMain::main.Get()) gm->IncreaseMoveCount(5);
  }
  StopBounceEffect();
  SetAllSpriteRenderers(false);
  if (!isCombine && IsChipColour(id)) {
    if (engine::GameObject* fx = SpawnStringEffect::GetSpawnEffectObject(id)) {
      fx->transform()->SetPosition(transform()->position());
      engine::Pools::Despawn(fx, kCrushEffectSeconds);
    }
  }
  co_await engine::Seconds(GameMain::BlockDropDelayTime);
  canMove = false;
  ParentRemove();
  SetIsMatching(false);
  // Last, because the piece must have left its cell before the pool can hand it out again.
  engine::Pools::Despawn(gameObject());
}

}  // namespace oak
