/*
 * Gives the board's decorations their own meaning of being played: restarting tweens, playing
 * particle effects or setting an animator trigger. The type and property arguments are ignored, so
 * a call acts at once, without the stagger or repeat count of the shared path in AnimationObject.
 */
#include "board/animation_decorations.h"

#include <vector>

#include "board/animation_controller.h"
#include "engine/core/game_object.h"
#include "engine/render/particle_system.h"
#include "engine/tween/ui_tweener.h"

namespace oak {

namespace {
void PlayParticles(engine::GameObject* root) {
  if (!root) return;
  std::vector<engine::ParticleSystem*> all;
  root->GetAllInChildren<engine::ParticleSystem>(all, true);
  for (engine::ParticleSystem* p : all) p->Play(false);
}
}  // namespace

void AnimationBoardLine::PlayIdleAnimation(IdleAnimationType, const std::shared_ptr<AnimationProperty>&) {
  PlayParticles(gameObject());
}

void AnimationBringdownEntry::PlayIdleAnimation(IdleAnimationType, const std::shared_ptr<AnimationProperty>&) {
  std::vector<engine::UITweener*> all;
  gameObject()->GetAllInChildren<engine::UITweener>(all, true);
  for (engine::UITweener* t : all) {
    // Rewound first, because a tween that has already run to its end would have nothing left to
    // play forward.
    t->ResetToBeginning();
    t->PlayForward();
  }
}

void AnimationRailPortal::PlayIdleAnimation(IdleAnimationType, const std::shared_ptr<AnimationProperty>&) {
  PlayParticles(gameObject());
}

void AnimationMilk::Start() {
  AnimationObject::Start();
  engine::GameObject* m = milk.Get();
  // Only the effects under milk are stilled here, while PlayIdleAnimation reaches those under the
  // whole object.
  if (!m) return;
  std::vector<engine::ParticleSystem*> all;
  m->GetAllInChildren<engine::ParticleSystem>(all, true);
  for (engine::ParticleSystem* p : all) p->Stop(false);
}

void AnimationMilk::PlayIdleAnimation(IdleAnimationType, const std::shared_ptr<AnimationProperty>&) {
  PlayParticles(gameObject());
}

void AnimationMarigroveExit::PlayIdleAnimation(IdleAnimationType, const std::shared_ptr<AnimationProperty>&) {
  if (engine::Animator* a = IdleAnimator()) a->SetTrigger(AnimationController::IdleAnimationName);
}

}  // namespace oak
