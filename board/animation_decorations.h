#pragma once
// The board's decorations as idle-animation objects: the board line, the bring-down entry and
// exit marks, the rail portals, the milk layer and the road's exit. Each says what playing it
// means; the board line animates on its own, the others stand still until played.
#include <memory>

#include "board/animation_object.h"
#include "engine/core/object.h"

namespace oak {

class AnimationBoardLine : public AnimationObject {
 public:
  AnimationBoardLine() { aniType = IdleAnimationType::BoardLine; }
  // Every particle effect under the object, children included.
  void PlayIdleAnimation(IdleAnimationType type, const std::shared_ptr<AnimationProperty>& prop) override;
};

class AnimationBringdownEntry : public AnimationObject {
 public:
  AnimationBringdownEntry() { aniType = IdleAnimationType::BringdownEntryExit; }
  // Every tween under the object from its start, its delay included.
  void PlayIdleAnimation(IdleAnimationType type, const std::shared_ptr<AnimationProperty>& prop) override;
};

class AnimationBringdownExit : public AnimationBringdownEntry {};

class AnimationRailPortal : public AnimationObject {
 public:
  AnimationRailPortal() { aniType = IdleAnimationType::RailPortal; }
  void PlayIdleAnimation(IdleAnimationType type, const std::shared_ptr<AnimationProperty>& prop) override;
};

class AnimationMilk : public AnimationObject {
 public:
  // The filled part of the layer, whose effects stand still until played.
  engine::Ref<engine::GameObject> milk;

  AnimationMilk() { aniType = IdleAnimationType::MIlk; }
  void Start() override;
  void PlayIdleAnimation(IdleAnimationType type, const std::shared_ptr<AnimationProperty>& prop) override;
};

class AnimationMarigroveExit : public AnimationObject {
 public:
  AnimationMarigroveExit() { aniType = IdleAnimationType::MarigroveExit; }
  void PlayIdleAnimation(IdleAnimationType type, const std::shared_ptr<AnimationProperty>& prop) override;
};

}  // namespace oak
