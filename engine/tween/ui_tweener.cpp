/*
 * Each frame Update turns elapsed time into a step of factor_, applies the style's rule at the
 * ends, and hands the result to Sample, which eases it and calls the subclass's OnUpdate to write
 * a scale, position or alpha. Enabling restarts the delay but keeps factor_, so a full replay
 * needs ResetToBeginning first.
 */
#include "engine/tween/ui_tweener.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"

namespace engine {

void UITweener::ResetToBeginning() {
  started_ = false;
  // A reversed play begins at 1, so the start value applied here depends on the current direction.
  factor_ = forward_ ? 0.0f : 1.0f;
  Sample(factor_, false);
}

void UITweener::Play(bool forward) {
  forward_ = forward;
  SetEnabled(true);
}

void UITweener::OnEnable() {
  // Each switch-on is a new play from where the factor stands, its delay counted again.
  started_ = false;
}

void UITweener::Sample(float factor, bool isFinished) {
  // Only the input is clamped; the eased result may leave 0..1.
  float f = std::clamp(factor, 0.0f, 1.0f);
  float eased = curve ? curve->Evaluate(f) : EvaluateEase(ease == Ease::Unset ? Ease::Linear : ease, f);
  OnUpdate(eased, isFinished);
}

void UITweener::Update() {
  float dt = ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
  if (!started_) {
    started_ = true;
    delayLeft_ = delay;
  }
  if (delayLeft_ > 0) {
    // With 0.01 s left and a 0.016 s frame, delayLeft_ becomes -0.006 and 0.006 s go into the
    // play.
    delayLeft_ -= dt;
    if (delayLeft_ > 0) return;
    dt = -delayLeft_;  // the rest of this frame plays
    delayLeft_ = 0;
  }
  // A duration of 0 or less crosses the whole range in one step and avoids the division.
  float step = duration > 0 ? dt / duration : 1.0f;
  factor_ += forward_ ? step : -step;
  bool finished = false;
  if (style == UITweenStyle::Once) {
    if (factor_ >= 1 || factor_ <= 0) {
      factor_ = std::clamp(factor_, 0.0f, 1.0f);
      finished = true;
    }
  } else if (style == UITweenStyle::Loop) {
    while (factor_ > 1) factor_ -= 1;
    while (factor_ < 0) factor_ += 1;
  } else {
    // Overshoot is reflected: 1.25 becomes 0.75, heading back.
    if (factor_ > 1) {
      factor_ = 2 - factor_;
      forward_ = false;
    } else if (factor_ < 0) {
      factor_ = -factor_;
      forward_ = true;
    }
    // A step longer than the range can reflect past the other end: 2.5 becomes -0.5, held at 0.
    factor_ = std::clamp(factor_, 0.0f, 1.0f);
  }
  Sample(factor_, finished);
  if (finished) {
    // Disabling comes before the event so that a handler can enable the component again without
    // being undone.
    SetEnabled(false);
    onFinished.Invoke();
  }
}

void TweenScale::OnUpdate(float f, bool) {
  if (Transform* t = transform()) t->SetLocalScale(from + (to - from) * f);
}
void TweenScale::SetStartToCurrentValue() {
  if (Transform* t = transform()) from = t->localScale();
}
void TweenScale::SetEndToCurrentValue() {
  if (Transform* t = transform()) to = t->localScale();
}

void TweenPosition::OnUpdate(float f, bool) {
  Transform* t = transform();
  if (!t) return;
  Vector3 v = from + (to - from) * f;
  if (worldSpace)
    t->SetPosition(v);
  else
    t->SetLocalPosition(v);
}
void TweenPosition::SetStartToCurrentValue() {
  if (Transform* t = transform()) from = worldSpace ? t->position() : t->localPosition();
}
void TweenPosition::SetEndToCurrentValue() {
  if (Transform* t = transform()) to = worldSpace ? t->position() : t->localPosition();
}

// Looks in the same order as OnUpdate, so the value captured is the one that will be written.
float TweenAlpha::Current() const {
  if (!gameObject()) return 1;
  if (auto* g = gameObject()->Get<CanvasGroup>()) return g->alpha();
  if (auto* g = gameObject()->Get<Graphic>()) return g->color().a;
  return 1;
}
void TweenAlpha::OnUpdate(float f, bool) {
  if (!gameObject()) return;
  float a = from + (to - from) * f;
  if (auto* group = gameObject()->Get<CanvasGroup>())
    group->SetAlpha(a);
  else if (auto* graphic = gameObject()->Get<Graphic>())
    graphic->SetAlpha(a);
}
void TweenAlpha::SetStartToCurrentValue() { from = Current(); }
void TweenAlpha::SetEndToCurrentValue() { to = Current(); }

}  // namespace engine
