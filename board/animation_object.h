#pragma once
// Base of every animated board object (pieces and blocks): its idle-animation kind and the hook
// through which the idle-animation controller plays it.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/render/animator.h"

namespace oak {

enum class IdleAnimationType : int {
  None = 0,
  Pause = 1,
  Crow = 2,
  MagicalCrow = 3,
  ChocolateJail = 4,
  PastryBag = 5,
  RescueFriend = 6,
  Chameleon = 7,
  ColorHVBomb = 8,
  SimpleBomb = 9,
  Rainbow = 10,
  SmallCandy = 11,
  GingermanUnderTile = 12,
  MIlk = 13,
  MarigroveExit = 14,
  BringdownEntryExit = 15,
  RailPortal = 16,
  BoardLine = 17,
  Hint = 18,
  Chip2x2 = 19,
};

// One queued idle animation.
struct AnimationProperty {
  int aniCount = 0;
  bool isLoop = false;
  int numOfAni = 1;
  int numOfAniObj = -1;
  float time = 0;
};

class AnimationObject : public engine::Component {
 public:
  engine::Ref<engine::Animator> animator;
  IdleAnimationType aniType = IdleAnimationType::None;

  void Start() override { animator = gameObject()->Get<engine::Animator>(); }
  virtual void PlayIdleAnimation(IdleAnimationType type, AnimationProperty& prop) {}
};

}  // namespace oak
