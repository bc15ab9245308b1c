/*
 * Maps pairs of piece kinds to the combination effect they spawn, and runs the life of that effect
 * as a pooled piece. Lookups fill the shared table on first use, so no setup call has to come
 * before them. A spawned effect stays locked until StartMixEffect drops destroingLock, after which
 * DestroyChipFunction resumes the held cells, leaves its own cell and despawns.
 */
#include "pieces/bomb_mix_effect.h"

#include "board/slot.h"
#include "engine/core/game_object.h"
#include "engine/pool/pools.h"

namespace oak {

namespace {
std::unordered_map<BombPair, SpawnStringBlockType, BombPairHash>& Table() {
  static std::unordered_map<BombPair, SpawnStringBlockType, BombPairHash> data;
  return data;
}
}  // namespace

void BombMixEffect::Initialize() {
  auto& data = Table();
  if (!data.empty()) return;
  using C = ChipType;
  using S = SpawnStringBlockType;
  // Each pair is listed in one order, so finding {VBomb, HBomb} through the {HBomb, VBomb} row
  // relies on BombPair comparing and hashing without regard to order.
  const std::pair<BombPair, S> rows[] = {
      {{C::SimpleBomb, C::SimpleBomb}, S::SimpleSimpleMixEffect},
      {{C::VBomb, C::VBomb}, S::HVBombMixEffect},
      {{C::HBomb, C::HBomb}, S::HVBombMixEffect},
      {{C::HBomb, C::VBomb}, S::HVBombMixEffect},
      {{C::VBomb, C::SimpleBomb}, S::SimpleHVBombMixEffect},
      {{C::HBomb, C::SimpleBomb}, S::SimpleHVBombMixEffect},
      {{C::RainbowBomb, C::SimpleChip}, S::RainbowChipMixEffect},
      {{C::RainbowBomb, C::RainbowBomb}, S::RainbowRainbowMixEffect},
      {{C::RainbowBomb, C::SimpleBomb}, S::RainbowSimpleMixEffect},
      {{C::RainbowBomb, C::HBomb}, S::RainbowHBombMixEffect},
      {{C::RainbowBomb, C::VBomb}, S::RainbowVBombMixEffect},
      {{C::Chip2x2, C::Chip2x2}, S::Chip2x2Chip2x2MixEffect},
      {{C::Chip2x2, C::HBomb}, S::Chip2x2HBombMixEffect},
      {{C::Chip2x2, C::VBomb}, S::Chip2x2VBombMixEffect},
      {{C::Chip2x2, C::SimpleBomb}, S::Chip2x2SimpleBombMixEffect},
      {{C::Chip2x2, C::RainbowBomb}, S::Chip2x2RainbowMixEffect},
  };
  for (const auto& [pair, type] : rows) data.emplace(pair, type);
}

bool BombMixEffect::ContainsPair(const BombPair& pair) { return EffectOf(pair).has_value(); }

std::optional<SpawnStringBlockType> BombMixEffect::EffectOf(const BombPair& pair) {
  Initialize();
  auto it = Table().find(pair);
  if (it == Table().end()) return std::nullopt;
  return it->second;
}

void BombMixEffect::Awake() {
  Chip::Awake();
  destroyable = false;
  id = -1;
}

void BombMixEffect::OnSpawned() {
  Chip::OnSpawned();
  // Pooled objects are reused and the last run left the lock open, so the lock and the colours are
  // set back here.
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

// Resetting the handles keeps a second call from resuming gravity twice: DestroyChipFunction
// releases first, and OnDespawned then finds nothing left to resume.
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
