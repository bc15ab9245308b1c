/*
 * Adds to and takes from the level controller's busy counters. Each holder keeps a reference to
 * the controller it raised, so lowering still reaches the right one after PlayController::main has
 * changed. BusyUnit is raised and lowered by hand, while the two guards follow their own lifetime.
 */
#include "board/busy_unit.h"

#include <algorithm>

#include "board/play_controller.h"

namespace oak {

bool BusyUnit::Raise() {
  if (held_) return true;
  PlayController* gm = PlayController::main.Get();
  if (!gm) return false;
  (counter_ == Counter::Gravity ? gm->busy.gravity : gm->busy.matching) += 1;
  owner_ = gm;
  held_ = true;
  return true;
}

void BusyUnit::Lower() {
  if (!held_) return;
  // Cleared before the controller is looked up, so a second Lower takes nothing even when the
  // controller has died.
  held_ = false;
  PlayController* gm = owner_.Get();
  owner_.Reset();
  if (!gm) return;
  int& c = counter_ == Counter::Gravity ? gm->busy.gravity : gm->busy.matching;
  c = std::max(0, c - 1);
}

DropLockGuard::DropLockGuard() : owner_(PlayController::main) {
  if (PlayController* gm = owner_.Get()) ++gm->busy.dropLockCount;
}

DropLockGuard::~DropLockGuard() {
  if (PlayController* gm = owner_.Get()) gm->busy.dropLockCount = std::max(0, gm->busy.dropLockCount - 1);
}

AnimateUnit::AnimateUnit(PlayController* gm) : gm_(gm) {
  if (gm) ++gm->busy.animate;
}

AnimateUnit::~AnimateUnit() {
  if (PlayController* gm = gm_.Get()) gm->busy.animate = std::max(0, gm->busy.animate - 1);
}

}  // namespace oak
