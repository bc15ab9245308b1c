/*
 * Gives obstacles their shared handling of play locks, hits, leaving the board and short effects.
 * ObstacleActing counts itself in on the game and out again, while AcceptEvent and BornNow compare
 * against the game's event counter. LeaveCell builds on ReleaseCell, which frees the slot first
 * and then wakes falling around it.
 */
#include "pieces/obstacle_block.h"

#include <vector>

#include "board/slot.h"
#include "board/slot_gravity.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/pool/pool.h"
#include "engine/pool/pools.h"
#include "engine/render/sprite_renderer.h"
#include "level/game_main.h"
#include "pieces/spawn_string_effect.h"
#include "pieces/spawn_string_game_playing.h"
#include "shell/game_pools.h"

namespace oak {

// The game is remembered, so the destructor gives the locks back to this same game even if another
// has become the main one.
ObstacleActing::ObstacleActing() : owner_(GameMain::main) {
  if (GameMain* gm = owner_.Get()) {
    ++gm->obstacles.actingCount;
    ++gm->busy.dropLockCount;
    gm->life.isPlaying = false;
  }
}

ObstacleActing::~ObstacleActing() {
  GameMain* gm = owner_.Get();
  if (!gm) return;
  // The checks keep the counts from going below zero if they were reset meanwhile.
  if (gm->obstacles.actingCount > 0) --gm->obstacles.actingCount;
  if (gm->busy.dropLockCount > 0) --gm->busy.dropLockCount;
  // With two holders, the first to leave brings the count to 1 and play stays off; the second
  // brings it to 0.
  if (gm->obstacles.actingCount == 0 && !gm->life.isGameResult) gm->life.isPlaying = true;
  SlotGravity::Reshading();
}

GameMain* ObstacleBlock::Gm() { return GameMain::main.Get(); }

int ObstacleBlock::EventCount() {
  const GameMain* gm = Gm();
  return gm ? gm->turn.eventCount : 0;
}

// A block set up in event 5 refuses hits until the counter moves on; in event 6 the first hit
// passes and a second is refused.
bool ObstacleBlock::AcceptEvent() {
  if (eventCountBorn == EventCount()) return false;
  eventCountBorn = EventCount();
  return true;
}

void ObstacleBlock::BornNow() { eventCountBorn = EventCount(); }

void ObstacleBlock::LeaveCell(float delay) {
  ReleaseCell();
  engine::GameObject::Destroy(gameObject(), delay);
}

void ObstacleBlock::ReleaseCell() {
  // Skipped when the caller has already set destroying.
  if (!destroying) Crush();
  if (Slot* s = slot.Get()) {
    s->gravity = true;
    // Another block that has taken the slot meanwhile is left there.
    if (s->GetBlock() == this) s->SetBlock(nullptr);
    if (SlotGravity* g = s->slotGravity.Get()) g->SetEnabled(true);
    // Comes after the cell is emptied and its gravity is back, so what wakes finds it open.
    SlotGravity::WakeFeeders(s);
    SlotGravity::WakeCell(s);
  }
  SlotGravity::Reshading();
}

void ObstacleBlock::ShowSprites(bool show) {
  std::vector<engine::SpriteRenderer*> rs;
  gameObject()->GetAllInChildren<engine::SpriteRenderer>(rs, true);
  for (auto* r : rs) r->SetEnabled(show);
}

void ObstacleBlock::SetSprite(const std::string& sprite) {
  if (auto* r = gameObject()->Get<engine::SpriteRenderer>()) r->SetSprite(sprite);
}

engine::Vector3 ObstacleBlock::Position() const { return transform()->position(); }

namespace {
// With no pool, or seconds of 0 or less, the effect stays out until the caller ends it.
engine::GameObject* Place(engine::GameObject* fx, engine::Pool* pool, engine::Vector3 at, float seconds) {
  if (!fx) return nullptr;
  fx->transform()->SetPosition(at);
  if (pool && seconds > 0) pool->Despawn(fx, seconds);
  return fx;
}
}  // namespace

engine::GameObject* ObstacleBlock::PlayEffect(SpawnStringEffectType kind, engine::Vector3 at, float seconds) {
  return Place(SpawnStringEffect::GetSpawnEffectObject(kind), PoolGameEffect(), at, seconds);
}

engine::GameObject* ObstacleBlock::PlayEffect(SpawnStringGamePlayingType kind, engine::Vector3 at, float seconds) {
  return Place(SpawnStringGamePlaying::GetSpawnObject(kind), PoolGamePlaying(), at, seconds);
}

void ObstacleBlock::EndEffect(engine::Ref<engine::GameObject>& effect) {
  if (engine::GameObject* fx = effect.Get()) {
    engine::Pool* pool = engine::Pools::PoolOf(fx);
    // An effect that has already gone back is not returned twice; the reference is cleared either
    // way.
    if (pool && pool->IsSpawned(fx)) pool->Despawn(fx);
  }
  effect = nullptr;
}

}  // namespace oak
