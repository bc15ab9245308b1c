/*
 * Puts an object into its still state at start unless its kind loops, then triggers or stops its
 * idle animation on request. PlaySharedIdleAnimation either sets the trigger at once or starts a
 * task that spaces the triggers by a count shared with the entry's other objects.
 */
#include "board/animation_object.h"

#include "board/animation_controller.h"

namespace oak {

void AnimationObject::Start() {
  animator = gameObject()->Get<engine::Animator>();
  if (aniType == IdleAnimationType::None) return;
  AnimationController* c = AnimationController::Instance();
  if (!c || c->IsRegistedLoopAnimation(aniType)) return;
  engine::Animator* a = animator.Get();
  if (a && a->HasState(0, AnimationController::NoAnimationName)) a->Play(AnimationController::NoAnimationName);
}

engine::Animator* AnimationObject::IdleAnimator() {
  if (!animator) animator = gameObject()->Get<engine::Animator>();
  return animator.Get();
}

void AnimationObject::SetTriggerIdleAnimation() {
  if (engine::Animator* a = IdleAnimator()) a->SetTrigger(AnimationController::IdleAnimationName);
}

void AnimationObject::PlaySharedIdleAnimation(const std::shared_ptr<AnimationProperty>& prop) {
  if (!prop) return;
  if (prop->numOfAniObj == -1) {
    if (IdleAnimator()) SetTriggerIdleAnimation();
    return;
  }
  idleTask_.Stop();
  idleTask_ = StartTask(ProcessIdleAnimation(prop));
}

engine::Task<> AnimationObject::ProcessIdleAnimation(std::shared_ptr<AnimationProperty> prop) {
  if (!IdleAnimator()) co_return;
  // With five objects started together, the first waits are 0.1 to 0.5 seconds; the first object
  // then counts 6 and waits 0.6 more, triggering again at about 0.7.
  for (int i = 0; i < prop->numOfAni; ++i) {
    prop->aniCount += 1;
    co_await engine::Seconds(AnimationController::AnimationTerm * static_cast<float>(prop->aniCount));
    SetTriggerIdleAnimation();
  }
}

void AnimationObject::StopIdleAnimation() {
  idleTask_.Stop();
  engine::Animator* a = IdleAnimator();
  if (!a) return;
  // A trigger set but not yet consumed could otherwise start the animation after the stop.
  a->ResetTrigger(AnimationController::IdleAnimationName);
  a->SetTrigger(AnimationController::IdleStopAnimationName);
}

}  // namespace oak
