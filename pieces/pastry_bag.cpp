/*
 * Runs an obstacle that counts turns and, when the count is reached, covers a random plain piece
 * with a chocolate jail. ShotChocolate drives it: it deals with the disabled and stunned states,
 * then counts, then awaits Shot, which draws its target from Candidates. Hits and the hammer may
 * arrive while a shot is running, so BlockCrush and CrushByBooster then only set their flags and
 * leave the rest to ShotChocolate. Initialize reads the turn count from the board data by cell, so
 * the slot must be set before it is called.
 */
#include "pieces/pastry_bag.h"

#include "board/board_manager.h"
#include "board/slot.h"
#include "board/slot_for_chip.h"
#include "board/slot_gravity.h"
#include "data/map_board_data.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/pool/templates.h"
#include "level/game_main.h"
#include "pieces/booster_magic_hammer.h"
#include "pieces/chocolate_jail.h"
#include "pieces/simple_chip.h"
#include "pieces/spawn_string_effect.h"
#include "shell/sound_sfx.h"
#include "shell/utils.h"

namespace oak {

void PastryBag::Initialize() {
  if (Slot* s = slot.Get()) {
    s->gravity = false;
    BoardManager* bm = BoardManager::main.Get();
    if (bm && bm->boardData && InBoard(s->x, s->y)) {
      // A negative parameter becomes 0, which makes the bag try to shoot on every turn it is
      // neither stunned nor disabled.
      makeTurnCount = std::max(0, bm->boardData->param1[s->x][s->y]);
      makeChocolateCount = std::max(1, bm->boardData->param2[s->x][s->y]);
    }
  }
  aniType = IdleAnimationType::PastryBag;
  SetSprite("obstacle_pastry_bag");
}

void PastryBag::BlockCrush(int, int) {
  // The bag stays, but its grid entry must too: a hit never clears it.
  // The hammer's own smash is not a hit: its working-block step disables the bag instead.
  if (BoosterMagicHammer::isMagicHammerUsing || isStunned || isCrushed) return;
  isStunned = true;
  // No show starts during a shot, or while the loop effect of an earlier stun is still alive; the
  // flag alone is enough to cost the bag its next turn.
  if (!shooting && !mObjCrushedEffect.Get()) StartTask(StunShow());
}

engine::Task<> PastryBag::StunShow() {
  SetSprite("obstacle_pastry_bag_stunned");
  PlayEffect(SpawnStringEffectType::PastryBagStunStart, Position(), 0.583f);
  SoundSFX::Play(SFXIndex::PastryBagStun);
  co_await engine::Seconds(0.583f);
  // ShotChocolate may have used up the stun during the wait, and then no loop is started.
  if (isStunned) mObjCrushedEffect = PlayEffect(SpawnStringEffectType::PastryBagStunLoop, Position(), 0);
}

void PastryBag::CrushByBooster(BoosterType type) {
  if (type != BoosterType::Hammer || isCrushed) return;
  isCrushed = true;
  // During a shot the disabling waits: ShotChocolate sees isCrushed after Shot returns and runs
  // Disable itself, so a jail already placed is still finished.
  if (!shooting) StartTask(Disable());
}

engine::Task<> PastryBag::Disable() {
  if (mObjCrushedEffect.Get()) {
    EndEffect(mObjCrushedEffect);
    PlayEffect(SpawnStringEffectType::PastryBagStunEnd, Position(), 0.15f);
    co_await engine::Seconds(0.15f);
  }
  SetSprite("obstacle_pastry_bag_off");
  PlayEffect(SpawnStringEffectType::PastryBagDamaged, Position(), 0.833f);
  co_await engine::Seconds(0.833f);
  objCrushedEffect = PlayEffect(SpawnStringEffectType::PastryBagCrushed, Position(), 0);
}

engine::Task<> PastryBag::ShotChocolate() {
  if (isCrushed) co_return;
  if (isStunned) {
    // The stunned turn is spent here without touching currentTurnCount, and the loop effect stays
    // up until the following turn ends it.
    isStunned = false;
    co_return;
  }
  if (mObjCrushedEffect.Get()) {
    EndEffect(mObjCrushedEffect);
    PlayEffect(SpawnStringEffectType::PastryBagStunEnd, Position(), 0.15f);
    co_await engine::Seconds(0.15f);
  }
  SetSprite("obstacle_pastry_bag");
  // With makeTurnCount 2 the previous values run 0, 1, 2: two turns return early, the third
  // shoots. The count is reset even if Shot then finds no candidate.
  const int previous = currentTurnCount++;
  if (previous < makeTurnCount) co_return;
  currentTurnCount = 0;
  shooting = true;
  co_await Shot();
  shooting = false;
  if (isCrushed) co_await Disable();
}

void PastryBag::Candidates(std::vector<SimpleChip*>& out) {
  std::vector<SimpleChip*> all;
  BoardManager::OnBoard(all);
  out.clear();
  const BoardManager* bm = BoardManager::main.Get();
  const MapBoardData* d = bm ? bm->boardData : nullptr;
  if (!d) return;
  for (SimpleChip* c : all) {
    if (c->destroing || c->chipType != ChipType::SimpleChip) continue;
    SlotForChip* h = c->parentSlot.Get();
    Slot* s = h ? h->slot.Get() : nullptr;
    // A cell that already has a block is out, which also keeps a second bag off a cell whose jail
    // is placed but still hidden.
    if (!s || s->GetBlock() || h->GetChip() != c || !InBoard(s->x, s->y)) continue;
    const IBlockType b = d->blocks[s->x][s->y];
    if (b == IBlockType::ChocolateJail || b == IBlockType::GreenSlime || b == IBlockType::GreenSlimeChild) continue;
    if (d->rail[s->x][s->y] || d->tunnel[s->x][s->y] != 0) continue;
    const BoardPosition p(s->x, s->y);
    if (d->dicGeneratorDropBlock.find(p) != d->dicGeneratorDropBlock.end()) continue;
    if (d->dicGeneratorSpecialDropBlock.find(p) != d->dicGeneratorSpecialDropBlock.end()) continue;
    out.push_back(c);
  }
}

engine::Task<> PastryBag::Shot() {
  std::vector<SimpleChip*> cands;
  Candidates(cands);
  if (cands.empty()) co_return;
  Utils::Shuffle(cands);
  SlotForChip* h = cands[0]->parentSlot.Get();
  engine::Ref<Slot> target = h ? h->slot.Get() : nullptr;
  Slot* t = target.Get();
  if (!t) co_return;
  engine::Ref<engine::GameObject> obj =
      engine::Templates::Instantiate("ChocolateJail", t->gameObject(), t->transform()->position());
  engine::Ref<ChocolateJail> jail = obj ? obj->GetInChildren<ChocolateJail>(true) : nullptr;
  if (!jail) {
    engine::Log::Error("[PastryBag] no chocolate jail template; the bag shoots nothing");
    if (obj) engine::GameObject::Destroy(obj.Get());
    co_return;
  }
  ObstacleActing acting;
  obj->SetName(BoardManager::ObjectName("ChocolateJail_", t->x, t->y));
  jail->blockType = IBlockType::ChocolateJail;
  // The jail takes the cell before the throw is shown and stays hidden until the drop has landed.
  t->SetBlock(jail.Get());
  jail->slot = t;
  jail->Initialize();
  jail->ShowSprites(false);
  const engine::Vector3 at = t->transform()->position();
  PlayEffect(SpawnStringEffectType::PastryBagAction, Position(), 1.667f);
  SoundSFX::Play(SFXIndex::PastryBagAction, false, 0.416f);
  co_await engine::Seconds(0.567f);
  engine::GameObject* drop =
      PlayEffect(SpawnStringEffectType::ThrowingChocolateDrop, Position() + engine::Vector3{0, 30, -1}, 0);
  engine::Ref<engine::GameObject> dropRef = drop;
  const engine::Vector3 start = Position() + engine::Vector3{0, 30, -1};
  // The curve bends towards a point halfway across and 300 above the higher end: from y 100 to y
  // 400 the control point lies at y 700.
  const engine::Vector3 control{(start.x + at.x) / 2, std::max(start.y, at.y) + 300, 0};
  for (float u = 0; u < 1; u += engine::Time::deltaTime()) {
    // u grows by the frame time, so the flight lasts about one second; the drop is looked up again
    // each frame because it may be gone by then.
    if (engine::GameObject* d = dropRef.Get()) d->transform()->SetPosition(Utils::Bezier(u, start, control, at));
    co_await engine::NextFrame();
  }
  EndEffect(dropRef);
  co_await engine::Seconds(0.08f);
  PlayEffect(SpawnStringEffectType::ChocolateJailMake, at + engine::Vector3{0, -34, -1}, 1.083f);
  SoundSFX::Play(SFXIndex::PastryBagChocolateJailCreate, false, 0.333f);
  co_await engine::Seconds(1.083f);
  if (ChocolateJail* j = jail.Get()) j->ShowSprites(true);
}

}  // namespace oak
