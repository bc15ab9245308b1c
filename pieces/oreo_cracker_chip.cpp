/*
 * Polls for collection in KindUpdate and, once the piece qualifies, runs CollectChip, which lowers
 * the remaining count, empties the cell, reports the collection a frame later and gives the object
 * back to its pool.
 */
#include "pieces/oreo_cracker_chip.h"

#include "engine/core/game_object.h"
#include "engine/pool/pools.h"
#include "level/game_main.h"
#include "pieces/bring_down_chip.h"

namespace oak {

void OreoCrackerChip::Awake() {
  Chip::Awake();
  chipType = ChipType::OreoCracker;
  destroyable = false;
  id = -1;
}

void OreoCrackerChip::OnSpawned() {
  Chip::OnSpawned();
  id = -1;
}

bool OreoCrackerChip::KindUpdate() {
  if (!BringDownChip::CanCollect(*this, false)) return true;
  destroing = true;
  StartTask(CollectChip());
  return true;
}

engine::Task<> OreoCrackerChip::CollectChip() {
  if (GameMain* gm = GameMain::main.Get()) {
    if (gm->targetBringDownRemainCount > 0) --gm->targetBringDownRemainCount;
  }
  // The cell is free at once; the count follows a frame later.
  ParentRemove();
  SetIsMatching(true);
  co_await engine::NextFrame();
  // GameMain is looked up again because it may have gone away during the frame of waiting.
  if (GameMain* gm = GameMain::main.Get()) gm->DecreaseCollect(CollectBlockType::OreoCracker, true);
  SetIsMatching(false);
  engine::Pools::Despawn(gameObject());
}

}  // namespace oak
