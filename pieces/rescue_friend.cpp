/*
 * Sets up two kinds of held figure and sends them to their goals. Both switch off gravity in their
 * cell on start, and both set destroying before anything else in Rescue, so a second call does
 * nothing and returns false. The friend is hidden and a spawned figure flies in its place after a
 * wait, while the connection object flies itself within the call.
 */
#include "pieces/rescue_friend.h"

#include <vector>

#include "board/slot.h"
#include "engine/core/game_object.h"
#include "engine/render/sprite_renderer.h"
#include "level/game_main.h"
#include "pieces/spawn_string_effect.h"
#include "shell/game_pools.h"
#include "shell/sound_sfx.h"
#include "shell/utils.h"

namespace oak {

// ---------------------------------------------------------------- rescue friend

void RescueFriend::Initialize() {
  if (Slot* s = slot.Get()) {
    s->gravity = false;
    s->RockCandyRemove();
  }
  aniType = IdleAnimationType::GingermanUnderTile;
  BornNow();
}

// A block with destroying set no longer holds, so a friend can count as free while that block
// still sits in its cell.
bool RescueFriend::Holds(const BlockInterface* b) {
  if (!b || b->destroying) return false;
  const IBlockType t = b->blockType;
  return t == IBlockType::ChocolateJail || t == IBlockType::GreenSlimeChild || kCrunkyRun.Contains(t) ||
         kSpriteDrinkRun.Contains(t) || kDiggingRun.Contains(t) || kDiggingCandyRun.Contains(t) ||
         kDiggingBombRun.Contains(t) || kDiggingTreasureRun.Contains(t);
}

// Looks at the straight neighbours only, so a diagonal block never holds a friend. A missing
// neighbour or one without a block does not hold either; a friend without a cell, or already
// leaving, is not free.
bool RescueFriend::IsFree() const {
  const Slot* s = slot.Get();
  if (!s || destroying) return false;
  for (Side side : Utils::straightSides) {
    const Slot* n = s->NearSlot(side);
    if (n && Holds(n->GetBlock())) return false;
  }
  return true;
}

bool RescueFriend::Rescue() {
  if (destroying) return false;
  destroying = true;
  StartTask(RescueTask());
  return true;
}

engine::Task<> RescueFriend::RescueTask() {
  // The board waits for the figure to leave.
  ObstacleActing hold;
  if (GameMain* gm = Gm()) gm->PrevThrowCollectItem(CollectBlockType::RescueFriend);
  ShowSprites(false);
  const engine::Vector3 at = Position();
  engine::GameObject* crush = PlayEffect(SpawnStringEffectType::RescueFriendCrush, at, kRescueSeconds);
  SoundSFX::Play(SFXIndex::RescueBlockRemove);
  if (crush) {
    // Kept as a Ref because the figure may be gone after the wait; the throw then goes ahead with
    // null and no pool callback.
    engine::Ref<engine::GameObject> figure = PlayEffect(SpawnStringEffectType::RescueFriendCollect, at, 0);
    co_await engine::Seconds(kRescueSeconds);
    engine::GameObject* fly = figure.Get();
    if (GameMain* gm = Gm())
      gm->ThrowCollectItem(fly, CollectBlockType::RescueFriend, 0.1f, fly ? PoolGameEffect() : nullptr);
  } else if (GameMain* gm = Gm()) {
    // No figure to fly: the friend still reaches its goal, unseen, so the level can be won.
    gm->ThrowCollectItem(nullptr, CollectBlockType::RescueFriend, 0.1f, nullptr);
  }
  // The cell is given up last, after the wait and the throw.
  LeaveCell();
}

// ---------------------------------------------------------------- connection object

void ConnectionObj::Initialize() {
  if (Slot* s = slot.Get()) {
    s->gravity = false;
    s->RockCandyRemove();
  }
  BornNow();
}

bool ConnectionObj::Rescue() {
  if (destroying) return false;
  destroying = true;
  std::vector<engine::SpriteRenderer*> rs;
  gameObject()->GetAllInChildren<engine::SpriteRenderer>(rs, true);
  for (auto* r : rs) r->SetSortingLayerName("GameEffect");
  // The object itself flies to the goal and is destroyed on arrival.
  if (GameMain* gm = Gm()) gm->ThrowCollectItem(gameObject(), CollectBlockType::MarigroveConnect, 0.1f, nullptr);
  // Only the cell is let go here: the object has to outlive this call, since it is what flies.
  ReleaseCell();
  return true;
}

}  // namespace oak
