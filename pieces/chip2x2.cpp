#include "pieces/chip2x2.h"

#include <algorithm>

#include "board/board_manager.h"
#include "board/slot.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/pool/pools.h"
#include "engine/render/sprite_renderer.h"
#include "level/game_main.h"
#include "pieces/block_interface.h"
#include "pieces/bomb_mix_effect.h"
#include "pieces/chip2x2_homing.h"
#include "pieces/rock_candy.h"
#include "pieces/spawn_string_block.h"
#include "pieces/spawn_string_effect.h"
#include "pieces/special_chip_util.h"
#include "shell/sound_sfx.h"

namespace oak {

namespace {
bool HoldsBringDown(const Slot* s) {
  const Chip* c = s->GetChip();
  return c && c->chipType == ChipType::BringDown;
}
// Jelly counts once its layer shows; paint still on its way leaves the cell a target. A cell
// without a layer goes by its paint.
bool JellyShown(const Slot* s) {
  const engine::SpriteRenderer* r = s->JellyLayer.Get();
  return r ? r->enabled() : s->IsPaintedJelly;
}
bool HasRockCandy(const Slot* s) {
  const RockCandy* r = s->rockCandy.Get();
  return r && r->level > 0;
}
Slot* Reserve(Slot* s) {
  if (s) s->_isTargeting = true;
  return s;
}
template <class Pred>
void Pick(const std::vector<Slot*>& all, std::vector<Slot*>& out, Pred pred) {
  out.clear();
  for (Slot* s : all)
    if (!s->_isTargeting && pred(s)) out.push_back(s);
}
Slot* AnyOf(const std::vector<Slot*>& list) {
  return list.empty() ? nullptr : list[engine::Random::Global().Range(0, static_cast<int>(list.size()))];
}
int LevelOf(const Slot* s) {
  const BlockInterface* b = s->GetBlock();
  return b ? b->targetLevel : 0;
}
// A cell whose obstacle or rock candy still has a level to spare takes one off it instead of
// being reserved, so the next flights can aim at it too.
bool TakeCounter(Slot* s) {
  BlockInterface* b = s->GetBlock();
  if (b && b->targetLevel >= 2) {
    --b->targetLevel;
    return true;
  }
  if (b && HasRockCandy(s)) {
    --b->targetLevel;
    return true;
  }
  RockCandy* r = s->rockCandy.Get();
  if (r && r->targetLevel >= 2) {
    --r->targetLevel;
    return true;
  }
  return false;
}
Side FallSide(DropDirection d) {
  switch (d) {
    case DropDirection::Up: return Side::Top;
    case DropDirection::Right: return Side::Right;
    case DropDirection::Left: return Side::Left;
    default: return Side::Bottom;
  }
}
}  // namespace

void Chip2x2::Awake() {
  Chip::Awake();
  chipType = ChipType::Chip2x2;
  aniType = IdleAnimationType::Chip2x2;
}

void Chip2x2::OnDespawned() {
  // A chip taken off without flying (hidden by a combination, a board torn down) gives its
  // reservation back instead of keeping that cell out of every later choice.
  if (!flew_) {
    if (Slot* s = _tartgetSlot.Get()) s->_isTargeting = false;
  }
  _tartgetSlot.Reset();
  flew_ = false;
  Chip::OnDespawned();
}

void Chip2x2::ShowCreateEffect(bool isCombineRainbow) {
  Chip::ShowCreateEffect(isCombineRainbow);
  _tartgetSlot.Reset();
  if (isCombineRainbow) {
    Slot* own = GetSlot();
    _tartgetSlot = TargetSlot(own && own->IsPaintedJelly);
  }
  canMove = true;
  StartTask(CreateWait());
}

engine::Task<> Chip2x2::CreateWait() {
  co_await engine::Seconds(0.5f);
  SetAllSpriteRenderers(true);
}

engine::Task<> Chip2x2::DestroyChipFunction(bool) {
  canMove = false;
  SetIsMatching(true);
  StopBounceEffect();
  SetAllSpriteRenderers(false);
  if (SpawnStringBlock::IsColour(id)) {
    ShowEffectAt(static_cast<int>(ForColour(SpawnStringEffectType::Chip2x2CrushRed, id)), transform()->position(),
                 1.0f);
  }
  SoundSFX::Play(SFXIndex::Bomb2x2Start);
  if (Slot* own = GetSlot()) {
    flew_ = true;
    HoveringChip(own, id, Powerup::None, nullptr, _tartgetSlot.Get());
  }
  co_await engine::Seconds(GameMain::BlockDropDelayTime);
  ParentRemove();
  canMove = false;
  SetIsMatching(false);
  engine::Pools::Despawn(gameObject());
}

Slot* Chip2x2::TargetSlot(bool isPaintJelly) {
  std::vector<Slot*> all, list;
  BoardManager::OnBoard(all);
  if (all.empty()) return nullptr;
  if (isPaintJelly) {
    Pick(all, list, [](Slot* s) { return !JellyShown(s) && s->GetBlock() && s->canBeCrush; });
    if (Slot* s = AnyOf(list)) {
      if (TakeCounter(s)) return s;
      return Reserve(AnyOf(list));
    }
    Pick(all, list, [](Slot* s) { return HoldsBringDown(s) && s->canBeCrush; });
    if (list.empty()) Pick(all, list, [](Slot* s) { return !JellyShown(s) && s->canBeCrush; });
    if (Slot* s = AnyOf(list)) return Reserve(s);
  } else {
    Pick(all, list, [](Slot* s) { return (s->GetBlock() && s->canBeCrush) || HasRockCandy(s); });
    if (!list.empty()) {
      // The highest obstacle first; equal ones in random order.
      engine::Random::Global().Shuffle(list);
      std::stable_sort(list.begin(), list.end(), [](Slot* a, Slot* b) { return LevelOf(a) > LevelOf(b); });
      Slot* s = list.front();
      if (TakeCounter(s)) return s;
      return Reserve(s);
    }
    Pick(all, list, [](Slot* s) { return HoldsBringDown(s) && s->canBeCrush; });
    if (Slot* s = SearchBringDown(list)) return Reserve(s);
  }
  Pick(all, list, [](Slot* s) {
    const Chip* c = s->GetChip();
    // A combination effect sits in its cell like a piece, but no crush takes it.
    return c && !c->isSpecialBlock && !engine::ComponentAs<const BombMixEffect>(c) && s->canBeCrush;
  });
  return Reserve(AnyOf(list));
}

Slot* Chip2x2::SearchBringDown(const std::vector<Slot*>& cells) {
  for (Slot* c : cells) {
    const Side side = FallSide(c->dropDirection);
    Slot* n = c->NearSlot(side);
    if (!n) continue;
    if (!n->_isTargeting && !HoldsBringDown(n)) return n;
    // Walk on past reserved cells and bring-down chips; bounded by the board's size.
    Slot* m = n;
    for (int guard = 0; guard < 81; ++guard) {
      Slot* next = m->NearSlot(side);
      if (!next) break;
      if (!next->_isTargeting && (!HoldsBringDown(next) || n->_isTargeting)) return next;
      m = next;
    }
  }
  return nullptr;
}

void Chip2x2::HoveringChip(Slot* fromSlot, int colorID, Powerup, std::function<void(Slot*)> onComplete,
                           Slot* targetSlot) {
  if (!fromSlot) {
    if (onComplete) onComplete(nullptr);
    return;
  }
  if (!targetSlot) targetSlot = TargetSlot(fromSlot->IsPaintedJelly);
  // A flight without a colour (a combination that carries none) wears the first colour's
  // piece; its landing crush still carries no colour.
  const int look = SpawnStringBlock::IsColour(colorID) ? colorID : 0;
  engine::GameObject* obj = targetSlot ? SpawnStringEffect::GetSpawnEffectObjectChip2x2Hovering(look) : nullptr;
  Chip2x2Homing* homing = obj ? obj->Get<Chip2x2Homing>() : nullptr;
  if (!homing) {
    // No target or no flying piece: nothing flies, and nothing stays reserved or waited for.
    if (obj) engine::Pools::Despawn(obj);
    if (targetSlot) targetSlot->_isTargeting = false;
    if (onComplete) onComplete(nullptr);
    return;
  }
  engine::Vector3 p = fromSlot->transform()->position();
  p.z -= 20;
  obj->transform()->SetPosition(p);
  homing->Init(targetSlot, colorID, fromSlot->IsPaintedJelly, std::move(onComplete), fromSlot->IsPaintedJelly);
}

}  // namespace oak
