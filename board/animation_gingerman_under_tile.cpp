/*
 * Withholds the idle trigger while the figure has no animator or its animator is in state
 * Rotation_90.
 */
#include "board/animation_gingerman_under_tile.h"

#include "board/animation_controller.h"

namespace oak {

void AnimationGingermanUnderTile::SetTriggerIdleAnimation() {
  engine::Animator* a = IdleAnimator();
  if (!a || a->currentStateName() == "Rotation_90") return;
  a->SetTrigger(AnimationController::IdleAnimationName);
}

}  // namespace oak
