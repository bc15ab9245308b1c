#pragma once
// Base of every animated board object (pieces and blocks): its idle-animation kind and the hook
// through which the idle-animation controller plays it.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/render/animator.h"
#include "engine/task/task.h"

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

// One queued idle animation. Shared by every object the entry plays: their staggered starts
// count on `aniCount` together, and it outlives the queue entry while they still wait.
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

  // Kinds that animate on their own keep their animation; the rest stand still until the
  // idle-animation controller plays them.
  void Start() override;
  virtual void PlayIdleAnimation(IdleAnimationType type, const std::shared_ptr<AnimationProperty>& prop) {}
  // Ends what PlayIdleAnimation started: starts still waiting are dropped and the object goes
  // back to its still state.
  virtual void StopIdleAnimation();

 protected:
  // The animation state machine, read again when the start hook has not run yet.
  engine::Animator* IdleAnimator();
  // The idle animation the goal obstacles share: every object at once for an entry that plays
  // them all, otherwise one after another through the entry's shared count.
  void PlaySharedIdleAnimation(const std::shared_ptr<AnimationProperty>& prop);
  virtual void SetTriggerIdleAnimation();

 private:
  engine::Task<> ProcessIdleAnimation(std::shared_ptr<AnimationProperty> prop);
  engine::TaskHandle idleTask_;
};

}  // namespace oak
