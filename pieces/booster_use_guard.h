#pragma once
// Holds the level's play while a booster's effect acts (the player cannot move meanwhile) and
// gives it back when released, or when the use is cut short: the task's frame goes with its
// booster, and a level left not playing would never take a move again.
#include "engine/core/object.h"
#include "level/game_main.h"

namespace oak {

class BoosterUseGuard {
 public:
  BoosterUseGuard() : gm_(GameMain::main) {
    if (GameMain* gm = gm_.Get()) gm->life.isPlaying = false;
  }
  ~BoosterUseGuard() { Release(); }
  BoosterUseGuard(const BoosterUseGuard&) = delete;
  BoosterUseGuard& operator=(const BoosterUseGuard&) = delete;

  void Release() {
    if (!held_) return;
    held_ = false;
    if (GameMain* gm = gm_.Get()) gm->GiveBackPlay();
  }

 private:
  engine::Ref<GameMain> gm_;
  bool held_ = true;
};

}  // namespace oak
