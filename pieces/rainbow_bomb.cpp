/*
 * Keeps a colourless piece at id -1 through waking and spawning, and runs its creation: held still
 * at first, then movable, then visible.
 */
#include "pieces/rainbow_bomb.h"

#include "level/game_main.h"
#include "pieces/spawn_string_block.h"
#include "pieces/special_chip_util.h"

namespace oak {

void RainbowBomb::Awake() {
  Chip::Awake();
  chipType = ChipType::RainbowBomb;
  aniType = IdleAnimationType::Rainbow;
  id = -1;
}

void RainbowBomb::OnSpawned() {
  Chip::OnSpawned();
  // No colour: a rainbow never counts toward a colour goal nor matches.
  id = -1;
}

void RainbowBomb::ShowCreateEffect(bool isCombine) {
  Chip::ShowCreateEffect(isCombine);
  ShowMakeEffect(*this, static_cast<int>(SpawnStringBlockType::RainbowBombMake), 0.7f - GameMain::BlockDropDelayTime);
  canMove = false;
  StartTask(CreateWait());
}

// With a BlockDropDelayTime below 0.7 the two waits add up to 0.7 seconds, so movement comes back
// first and the sprites at the end.
engine::Task<> RainbowBomb::CreateWait() {
  co_await engine::Seconds(GameMain::BlockDropDelayTime);
  canMove = true;
  co_await engine::Seconds(0.7f - GameMain::BlockDropDelayTime);
  SetAllSpriteRenderers(true);
}

}  // namespace oak
