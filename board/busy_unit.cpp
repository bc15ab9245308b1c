#include "level/busy_unit.h"

#include <algorithm>

#include "level/game_main.h"

namespace oak {

bool BusyUnit::Raise() {
  if (held_) return true;
  GameMain* gm = GameMain::main.Get();
  if (!gm) return false;
  (counter_ == Counter::Gravity ? gm->busy.gravity : gm->busy.matching) += 1;
  owner_ = gm;
  held_ = true;
  return true;
}

void BusyUnit::Lower() {
  if (!held_) return;
  held_ = false;
  GameMain* gm = owner_.Get();
  owner_.Reset();
  if (!gm) return;
  int& c = counter_ == Counter::Gravity ? gm->busy.gravity : gm->busy.matching;
  c = std::max(0, c - 1);
}

DropLockGuard::DropLockGuard() : owner_(GameMain::main) {
  if (GameMain* gm = owner_.Get()) ++gm->busy.dropLockCount;
}

DropLockGuard::~DropLockGuard() {
  if (GameMain* gm = owner_.Get()) gm->busy.dropLockCount = std::max(0, gm->busy.dropLockCount - 1);
}

AnimateUnit::AnimateUnit(GameMain* gm) : gm_(gm) {
  if (gm) ++gm->busy.animate;
}

AnimateUnit::~AnimateUnit() {
  if (GameMain* gm = gm_.Get()) gm->busy.animate = std::max(0, gm->busy.animate - 1);
}

}  // namespace oak
