/*
 * Runs a bird that occupies a cell as a block and trades places with neighbouring pieces. MoveCrow
 * starts DoMoveCrow, which picks a neighbour and hands it to SwapWith; the magical variant first
 * looks for prey and falls back to the plain move. BlockCrush starts RemoveCrow, which frees the
 * cell, plays the effects and destroys the object. The destroying flag links the two paths, and
 * marks on the pieces keep crows from choosing one that is already taken.
 */
#include "pieces/crow.h"

#include <algorithm>
#include <vector>

#include "board/board_manager.h"
#include "board/chip.h"
#include "board/slot.h"
#include "board/slot_for_chip.h"
#include "board/slot_gravity.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/tween/tweens.h"
#include "level/game_main.h"
#include "pieces/spawn_string_game_playing.h"
#include "shell/game_pools.h"
#include "shell/sound_sfx.h"
#include "shell/utils.h"

namespace oak {

void Crow::Initialize() {
  if (Slot* s = slot.Get()) s->gravity = false;
  aniType = Magical() ? IdleAnimationType::MagicalCrow : IdleAnimationType::Crow;
  BornNow();
}

void MagicalCrow::Initialize() { Crow::Initialize(); }

void Crow::PlayIdleAnimation(IdleAnimationType, const std::shared_ptr<AnimationProperty>& prop) {
  PlaySharedIdleAnimation(prop);
}

void MagicalCrow::PlayIdleAnimation(IdleAnimationType type, const std::shared_ptr<AnimationProperty>& prop) {
  if (type != IdleAnimationType::Crow) PlaySharedIdleAnimation(prop);
}

// The flag is set before the removal task starts, so further hits are ignored and MoveCrow starts
// no new move.
void Crow::BlockCrush(int, int) {
  if (destroying || eventCountBorn == EventCount()) return;
  destroying = true;
  eventCountBorn = EventCount();
  StartTask(RemoveCrow());
}

void Crow::MoveCrow() {
  if (!destroying) StartTask(DoMoveCrow());
}

std::vector<Slot*> Crow::MoveCandidates() const {
  std::vector<Slot*> out;
  const Slot* s = slot.Get();
  if (!s) return out;
  for (Side side : Utils::straightSides) {
    Slot* n = s->NearSlot(side);
    if (!n || n->GetBlock()) continue;
    Chip* c = n->GetChip();
    // A locked piece is already changing places with another crow, and one being destroyed will
    // soon be gone.
    if (!c || c->isLockOnCrowMove || c->destroing) continue;
    if (Magical() && c->targetAttakMagicCrow.Get()) continue;
    out.push_back(n);
  }
  return out;
}

// The artwork looks left, so a right turn mirrors it: Face(Side::Right, 0.9) sets the x scale to
// -0.9. Vertical moves, and Side::Null, keep the last horizontal direction.
void Crow::Face(Side side, float scale) {
  if (side == Side::Right || side == Side::Left) dir = side;
  transform()->SetLocalScale({dir == Side::Right ? -scale : scale, scale, scale});
}

engine::Task<> Crow::DoMoveCrow() {
  std::vector<Slot*> cands = MoveCandidates();
  if (cands.empty()) co_return;
  Slot* target = cands[engine::Random::Global().Next(static_cast<int>(cands.size()))];
  Slot* own = slot.Get();
  Side side = Side::Null;
  for (Side sd : Utils::straightSides)
    if (own->NearSlot(sd) == target) side = sd;
  co_await SwapWith(target, side, false);
}

// The piece is handed to the crow's cell at once, but the crow stays registered in its old cell
// until the move time is over; only then does the block change cells. The side is used only for
// facing.
engine::Task<> Crow::SwapWith(engine::Ref<Slot> target, Side side, bool magical) {
  Slot* own = slot.Get();
  Slot* to = target.Get();
  engine::Ref<Chip> piece = to ? to->GetChip() : nullptr;
  if (!own || !to || !piece) co_return;
  Face(side, magical ? 0.8f : 0.9f);
  // Set before the first wait, so that MoveCandidates of another crow passes over this piece
  // during the move.
  piece->isLockOnCrowMove = true;
  SoundSFX::Play(SFXIndex::CrowMove);
  const bool targetGravity = to->gravity;
  // The target holds still while the piece leaves it for the crow's cell.
  to->gravity = false;
  const engine::Vector3 from = own->transform()->position(), dest = to->transform()->position();
  PlayEffect(magical ? SpawnStringGamePlayingType::MagicalCrowMove : SpawnStringGamePlayingType::CrowMove, from,
             GameMain::CrowMovingTime);
  own->SetChip(piece.Get());
  engine::Tweens::Move(transform(), dest, GameMain::CrowMovingTime);
  co_await engine::Seconds(GameMain::CrowMovingTime);
  // Cells and piece are read again through their references, since either may have gone during the
  // wait.
  own = slot.Get();
  to = target.Get();
  if (Chip* c = piece.Get()) c->isLockOnCrowMove = false;
  if (!own || !to) co_return;
  if (destroying) {
    // Hit on its way: it leaves from its old cell, and the target falls again.
    to->gravity = targetGravity;
    SlotGravity::Reshading();
    co_return;
  }
  own->SetBlock(nullptr);
  // The old cell takes over the target's earlier falling state, while the target, now holding the
  // crow, stops falling. If the target fell before, the old cell falls now.
  own->gravity = targetGravity;
  to->SetBlock(this);
  slot = to;
  to->gravity = false;
  transform()->SetPosition(dest);
  if (Chip* c = piece.Get()) {
    c->isLockOnCrowMove = false;
    // The piece is snapped into place only if it still belongs to the old cell; one that has moved
    // on during the wait keeps its position.
    if (c->parentSlot.Get() == own->slotForChip.Get()) c->transform()->SetPosition(from);
  }
  SlotGravity::Reshading();
}

// Picks a random special neighbour and removes it while the crow stays in its own cell. The steps
// add up to 1.1 seconds: the piece vanishes after 0.26 + 0.34 + 0.1 = 0.7, and the last 0.4 lets
// the attack effect of 1.117 seconds nearly finish.
engine::Task<> MagicalCrow::DoMoveCrow() {
  std::vector<Slot*> prey;
  if (Slot* s = slot.Get()) {
    for (Side side : Utils::straightSides) {
      Slot* n = s->NearSlot(side);
      if (!n || n->GetBlock()) continue;
      Chip* c = n->GetChip();
      if (!c || c->destroing || c->targetAttakMagicCrow.Get()) continue;
      // Plain and goal pieces are no prey: a numbered piece eaten would end its number chain.
      if (c->chipType == ChipType::SimpleChip || c->chipType == ChipType::BringDown ||
          c->chipType == ChipType::NumberChocolate)
        continue;
      prey.push_back(n);
    }
  }
  if (prey.empty()) {
    co_await Crow::DoMoveCrow();
    co_return;
  }
  if (GameMain* gm = Gm()) ++gm->obstacles.magicalCrowHitCount;
  Slot* target = prey[engine::Random::Global().Next(static_cast<int>(prey.size()))];
  Side side = Side::Null;
  for (Side sd : Utils::straightSides)
    if (slot->NearSlot(sd) == target) side = sd;
  engine::Ref<Chip> eaten = target->GetChip();
  // Marks the piece before the first wait, so another magical crow chooses neither to eat it nor
  // to swap with it.
  eaten->targetAttakMagicCrow = this;
  Face(side, 0.8f);
  PlayEffect(SpawnStringGamePlayingType::MagicalCrowAttack, Position(), 1.117f);
  const engine::Vector3 at = target->transform()->position();
  co_await engine::Seconds(0.26f);
  SoundSFX::Play(SFXIndex::CrowBoomBlock);
  co_await engine::Seconds(0.34f);
  PlayEffect(SpawnStringGamePlayingType::MagicalCrowAttackedBlock, at, 0.667f);
  co_await engine::Seconds(0.1f);
  // Eaten whole: the special's own blast never goes off.
  if (Chip* c = eaten.Get(); c && !c->destroing) c->HideChip(true);
  co_await engine::Seconds(0.4f);
}

engine::Task<> Crow::RemoveCrow() {
  if (BoardManager* bm = BoardManager::main.Get()) {
    auto& list = bm->listCrowBlock;
    // Entries whose crow no longer exists are swept out along with this one.
    list.erase(std::remove_if(list.begin(), list.end(), [this](const auto& r) { return !r || r.Get() == this; }),
               list.end());
  }
  // The hit effect's length is also the wait below, so the departing bird appears just as that
  // effect ends.
  constexpr float t = 0.583f;
  const CollectBlockType goal = Goal();
  if (GameMain* gm = Gm()) gm->PrevThrowCollectItem(goal);
  if (!Magical()) SoundSFX::Play(SFXIndex::CrowHit);
  ShowSprites(false);
  PlayEffect(Magical() ? SpawnStringGamePlayingType::MagicalCrowBeAttacked : SpawnStringGamePlayingType::CrowBeAttacked,
             Position(), t);
  // The cell is free for the refill while the bird flies off.
  ReleaseCell();
  co_await engine::Seconds(t);
  engine::GameObject* fx =
      PlayEffect(Magical() ? SpawnStringGamePlayingType::MagicalCrowRemove : SpawnStringGamePlayingType::CrowRemove,
                 Position(), 0);
  if (GameMain* gm = Gm()) {
    // A goal already met sends the bird off on a short flight of its own.
    const bool met = gm->goals.countOfEachTargetCount[static_cast<int>(goal)] <= 0;
    SoundSFX::Play(met ? SFXIndex::CrowFlyShort : SFXIndex::CrowFly);
    // The thrown object is the effect, not the crow, which can therefore be destroyed right after.
    // A pool is passed only when there is an effect to return to it.
    gm->ThrowCollectItem(fx, goal, 0.1f, fx ? PoolGamePlaying() : nullptr);
  }
  engine::GameObject::Destroy(gameObject());
}

}  // namespace oak
