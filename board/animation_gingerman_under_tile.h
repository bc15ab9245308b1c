#pragma once
// The rescue figure lying under the tiles of its area: it stirs when the idle-animation
// controller plays the rescue goal, unless it is lying turned.
#include <memory>

#include "board/animation_object.h"

namespace oak {

class AnimationGingermanUnderTile : public AnimationObject {
 public:
  AnimationGingermanUnderTile() { aniType = IdleAnimationType::GingermanUnderTile; }

  void PlayIdleAnimation(IdleAnimationType type, const std::shared_ptr<AnimationProperty>& prop) override {
    PlaySharedIdleAnimation(prop);
  }

 protected:
  void SetTriggerIdleAnimation() override;
};

}  // namespace oak
