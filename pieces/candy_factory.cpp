/*
 * Counts hits on the factory down from CreateCount and, at zero, throws drops that replace pieces
 * elsewhere with its own colour. Hits arrive at CrushedByNearSlot and boosters at
 * SpewCandyByBooster; both start SpreadJam, which waits for the level, picks target cells and
 * starts a ThrowJamDrop for each. dropsInFlight_ links the two tasks, as the factory refills only
 * once it is back to zero. A needed count of zero means a burst is pending, and hits are ignored
 * until the refill.
 */
#include "pieces/candy_factory.h"

#include <algorithm>
#include <string>

#include "board/board_manager.h"
#include "board/slot.h"
#include "board/slot_for_chip.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/pool/pool.h"
#include "level/game_main.h"
#include "pieces/simple_chip.h"
#include "pieces/spawn_string_effect.h"
#include "shell/game_pools.h"
#include "shell/sound_sfx.h"
#include "shell/utils.h"

namespace oak {

// Values out of range are clamped: colour 7 with fill 4 gives obstacle_factory_5_3.
std::string CandyFactory::SpriteFor(int colour, int fill) {
  return "obstacle_factory_" + std::to_string(std::clamp(colour, 0, 5)) + "_" + std::to_string(std::clamp(fill, 0, 3));
}

void CandyFactory::Show() {
  const int filled = std::clamp(CreateCount - needCreateCandyCount, 0, 3);
  // Progress is scaled to three steps by integer division. A CreateCount of 3 with 1 still needed
  // shows step 2; a CreateCount of 2 with 1 needed shows 1 * 3 / 2 = 1.
  SetSprite(SpriteFor(SpewCandyID, CreateCount > 0 ? filled * 3 / std::max(1, CreateCount) : 0));
}

void CandyFactory::Initialize() {
  // A blockType outside the run leaves SpewCandyID as it was.
  if (kCandyFactoryRun.Contains(blockType)) SpewCandyID = kCandyFactoryRun.GroupOf(blockType);
  if (Slot* s = slot.Get()) s->gravity = false;
  needCreateCandyCount = CreateCount;
  BornNow();
  Show();
}

void CandyFactory::BlockCrush(int, int) {
  if (!AcceptEvent()) return;
  CrushedByNearSlot();
}

void CandyFactory::CrushedByNearSlot() {
  GameMain* gm = Gm();
  if (gm && gm->life.isGameResult) return;
  if (needCreateCandyCount <= 0) return;  // a burst is already pending
  // With a CreateCount of 3, the third accepted hit brings this to zero and starts the burst.
  --needCreateCandyCount;
  SoundSFX::Play(SFXIndex::JamDrop);
  Show();
  if (needCreateCandyCount == 0) StartTask(SpreadJam(false, false));
}

void CandyFactory::SpewCandyByBooster(BoosterType type) {
  // Both boosters burst with the doubled drop count, but only the hammer spaces its throws. Other
  // types do nothing.
  if (type == BoosterType::Hammer) StartTask(SpreadJam(true, true));
  if (type == BoosterType::CandyPack) StartTask(SpreadJam(true, false));
}

engine::Task<> CandyFactory::SpreadJam(bool isExplode, bool beInterval) {
  int m = 1;
  if (isExplode) {
    // A zero count shuts out ordinary hits while this burst waits; otherwise they could start a
    // second one.
    needCreateCandyCount = 0;
    m = 2;
  }
  completeBombCandyFactory = false;
  auto alive = [] {
    const GameMain* gm = GameMain::main.Get();
    const BoardManager* bm = BoardManager::main.Get();
    return gm && bm && bm->slotGroup.Get();
  };
  while (alive() && !GameMain::main->obstacles.canBombCandyFactory) co_await engine::NextFrame();
  if (!alive()) co_return;
  co_await Utils::WaitFor([] { return GameMain::main.Get() && GameMain::main->CanIWait(); }, 0.1f);
  co_await Utils::WaitFor([] { return GameMain::main.Get() && GameMain::main->CanISpewCandyFactory(); }, 0.1f);
  if (!alive()) co_return;
  GameMain* gm = Gm();
  // An early return added between here and the matching decrement would leave the level's count
  // raised.
  ++gm->busy.SpewingCandyFactoryCount;
  std::vector<SimpleChip*> cands, all;
  BoardManager::OnBoard(all);
  for (SimpleChip* c : all) {
    if (c->destroing || c->chipType != ChipType::SimpleChip || c->id == SpewCandyID) continue;
    SlotForChip* h = c->parentSlot.Get();
    Slot* s = h ? h->slot.Get() : nullptr;
    // The last test drops a piece whose holder already has another one.
    if (!s || s->GetBlock() || s->isSafeObs || h->GetChip() != c) continue;
    cands.push_back(c);
  }
  std::vector<engine::Ref<Slot>> targets;
  targets.reserve(cands.size());
  // The task suspends next, and raw piece pointers might not outlive that, so cells are kept as
  // Refs and tested again before each throw.
  for (SimpleChip* c : cands) targets.emplace_back(c->parentSlot->slot.Get());
  co_await engine::Seconds(engine::Random::Global().Range(0.01f, 0.1f));
  Utils::Shuffle(targets);
  // With a SpewCandyCount of 3, a normal burst throws up to 3 drops and an exploding one up to 6;
  // with only 4 candidates the latter throws 4.
  const int n = std::min<int>(static_cast<int>(targets.size()), m * SpewCandyCount);
  for (int i = 0; i < n; ++i) {
    if (targets[i].Get()) StartTask(ThrowJamDrop(targets[i]));
    if (beInterval) co_await engine::Seconds(0.1f);
  }
  while (dropsInFlight_ > 0) co_await engine::NextFrame();
  if (GameMain* g = Gm(); g && g->busy.SpewingCandyFactoryCount > 0) --g->busy.SpewingCandyFactoryCount;
  needCreateCandyCount = CreateCount;
  Show();
  co_await Utils::WaitFor([] { return !GameMain::main.Get() || GameMain::main->CanIWait(); }, 0.1f);
  // Hits during the wait above may have emptied the refilled count again. The flag then stays as
  // it is, because another burst is pending.
  if (needCreateCandyCount != 0) completeBombCandyFactory = true;
  if (GameMain* g = Gm()) g->SetBestMovesNull();
}

engine::Task<> CandyFactory::ThrowJamDrop(engine::Ref<Slot> target) {
  if (!target || !target->GetChip()) co_return;
  ++dropsInFlight_;
  // Lowers the count on each way out, early returns included; a missed decrement would keep
  // SpreadJam waiting for good.
  struct Landed {
    int& n;
    ~Landed() { --n; }
  } landed{dropsInFlight_};
  engine::Ref<engine::GameObject> fx = SpawnStringEffect::GetSpawnEffectObjectJamShoot(SpewCandyID);
  // Entries whose effect is gone or back in its pool are dropped, so the list does not grow with
  // each burst.
  std::erase_if(listObjDropEffect, [](const engine::Ref<engine::GameObject>& r) {
    engine::Pool* p = PoolGameEffect();
    return !r || !p || !p->IsSpawned(r.Get());
  });
  if (fx) listObjDropEffect.push_back(fx);
  const engine::Vector3 start = Position() + engine::Vector3{0, 30, -1};
  // t is both the elapsed seconds and the position on the curve, so a flight lasts about one
  // second. The end point is read again each frame, and the control point lies 300 above the
  // higher end: heights of 100 and 250 put it at 550.
  for (float t = 0; t < 1; t += engine::Time::deltaTime()) {
    Slot* s = target.Get();
    if (!s) break;
    const engine::Vector3 to = s->transform()->position();
    const engine::Vector3 control{(start.x + to.x) / 2, std::max(start.y, to.y) + 300, 0};
    if (engine::GameObject* f = fx.Get()) f->transform()->SetPosition(Utils::Bezier(t, start, control, to));
    co_await engine::NextFrame();
  }
  if (engine::GameObject* f = fx.Get()) {
    if (engine::Pool* p = PoolGameEffect(); p && p->IsSpawned(f)) p->Despawn(f, 0.5f);
  }
  Slot* s = target.Get();
  BoardManager* bm = BoardManager::main.Get();
  if (!s || !bm) co_return;
  SoundSFX::Play(SFXIndex::JamDrop);
  if (engine::GameObject* spread = SpawnStringEffect::GetSpawnEffectObjectJamSpread(SpewCandyID)) {
    spread->transform()->SetPosition(s->transform()->position());
    if (engine::Pool* p = PoolGameEffect()) p->Despawn(spread, 1.9f);
  }
  // The drop is bound to the cell, so the occupant is read on landing and need not be the piece
  // that was there when the cell was picked.
  engine::Ref<Chip> old = s->GetChip();
  // A cell that lost its piece or took a block meanwhile keeps what it has.
  if (!old || old->destroing || s->GetBlock()) co_return;
  bm->GetNewSimpleChip(s->x, s->y, s->transform()->position(), SpewCandyID);
  // The replacement is made first; the old piece is held by a Ref and removed only if it still
  // exists and is active.
  if (Chip* o = old.Get(); o && o->gameObject()->activeSelf()) {
    if (engine::Pool* p = PoolGameBlocks(); p && p->IsSpawned(o->gameObject())) {
      p->Despawn(o->gameObject());
    } else {
      engine::GameObject::Destroy(o->gameObject());
    }
  }
}

void CandyFactory::OnDestroy() {
  engine::Pool* p = PoolGameEffect();
  // Effects still in use when the factory is destroyed go back to their pool here, since their
  // throw tasks may not get to do it.
  for (auto& fx : listObjDropEffect) {
    if (engine::GameObject* f = fx.Get(); f && p && p->IsSpawned(f)) p->Despawn(f);
  }
  listObjDropEffect.clear();
}

}  // namespace oak
