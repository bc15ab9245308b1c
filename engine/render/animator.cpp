/*
 * Runs a small state machine and shows its current state as a tint and scale pulse on the
 * renderers under the object. Each update tries the transitions, advances the time, moves on to a
 * following state if a non-looping one has finished, and then applies the overlay. Triggers wait
 * until a transition uses them, while bools keep their value. States are held as raw pointers
 * obtained from the controller, so the shared controller must stay held as long as they are in
 * use.
 */
#include "engine/render/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/render_component.h"

namespace engine {

// The copy shares the controller, so the copied state pointer remains valid, and it resumes at the
// same state and time. Listeners are not copied.
Animator::Animator(const Animator& o)
    : Component(o),
      controller_(o.controller_),
      state_(o.state_),
      time_(o.time_),
      triggers_(o.triggers_),
      bools_(o.bools_),
      speed_(o.speed_),
      unscaled_(o.unscaled_) {}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  triggers_.clear();
  bools_.clear();
  // Forgetting the old state first makes entering the default state count as a change, so
  // listeners hear of it.
  state_ = nullptr;
  if (!controller_) {
    ApplyOverlay(true);
    return;
  }
  bools_ = controller_->bools();
  Enter(controller_->FindState(controller_->defaultState()), 0);
}

void Animator::SetController(std::string_view name) {
  auto c = AnimatorController::Find(name);
  if (!c) Log::Warning("[Animator] no controller named '" + std::string(name) + "'");
  // An unknown name passes null on, which clears the animator and resets its overlay.
  SetController(std::move(c));
}

void Animator::SetTrigger(std::string_view name) {
  if (!controller_ || !controller_->HasTrigger(name)) return;
  // A trigger is pending at most once, so setting it twice before an update fires one transition.
  if (std::find(triggers_.begin(), triggers_.end(), name) == triggers_.end()) triggers_.emplace_back(name);
}

void Animator::ResetTrigger(std::string_view name) {
  std::erase_if(triggers_, [&](const std::string& t) { return t == name; });
}

void Animator::SetBool(std::string_view name, bool value) {
  for (auto& b : bools_) {
    if (b.first == name) b.second = value;
  }
}

bool Animator::GetBool(std::string_view name) const {
  for (auto& b : bools_) {
    if (b.first == name) return b.second;
  }
  return false;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
  if (!controller_ || layer > 0) return;
  const AnimatorStateDef* s = controller_->FindState(state);
  if (!s) return;
  Enter(s, std::max(0.0f, normalizedTime));
}

bool Animator::HasState(int layer, std::string_view state) const {
  return controller_ && layer == 0 && controller_->FindState(state) != nullptr;
}

const std::string& Animator::currentStateName() const {
  static const std::string empty;
  return state_ ? state_->name : empty;
}

float Animator::currentClipLength() const { return state_ ? state_->length : 0; }

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  AnimatorStateInfo info;
  if (!state_ || layer != 0) return info;
  info.name = state_->name;
  info.length = state_->length;
  // Looping states never wrap their time, so this can pass 1: 1.25 seconds into a 0.5 second loop
  // gives 2.5.
  info.normalizedTime = time_ / state_->length;
  info.loop = state_->loop;
  return info;
}

void Animator::Enter(const AnimatorStateDef* s, float normalizedTime) {
  if (!s) return;
  bool changed = s != state_;
  state_ = s;
  time_ = normalizedTime * s->length;
  // Re-entering the current state restarts its time without raising the event.
  if (changed) stateChanged_.Invoke(s->name);
  ApplyOverlay(false);
}

// Takes the first transition that fires, in the controller's order, and at most one per call. An
// empty `from` matches any state, and a transition with a trigger ignores its bool. A trigger that
// no transition from the current state uses stays pending.
void Animator::Evaluate() {
  if (!controller_ || !state_) return;
  for (const auto& t : controller_->transitions()) {
    if (!t.from.empty() && t.from != state_->name) continue;
    bool fire = false;
    if (!t.trigger.empty()) {
      auto it = std::find(triggers_.begin(), triggers_.end(), t.trigger);
      if (it != triggers_.end()) {
        // Consumed here, so one trigger cannot drive a second transition on the next update.
        triggers_.erase(it);
        fire = true;
      }
    } else if (!t.boolName.empty()) {
      // A bool transition into the state already playing would restart it every frame.
      fire = GetBool(t.boolName) == t.boolValue && t.to != state_->name;
    }
    if (fire) {
      Enter(controller_->FindState(t.to), 0);
      return;
    }
  }
}

void Animator::Update() {
  if (!controller_ || !state_) return;
  float dt = (unscaled_ ? Time::unscaledDeltaTime() : Time::deltaTime()) * speed_;
  Evaluate();
  time_ += dt;
  if (!state_->loop && time_ >= state_->length) {
    if (const AnimatorStateDef* next = state_->next.empty() ? nullptr : controller_->FindState(state_->next)) {
      // The overshoot is dropped: reaching 1.05 in a state of length 1 starts the next one at 0,
      // not 0.05.
      Enter(next, 0);
    } else {
      // Holding the time at the length keeps the finished state at its end until a transition or
      // Play leaves it.
      time_ = state_->length;
    }
  }
  ApplyOverlay(false);
}

// Renderers go back to white and scale 1, but the state and its time are kept for the next enable.
void Animator::OnDisable() { ApplyOverlay(true); }

void Animator::ApplyOverlay(bool reset) {
  GameObject* go = gameObject();
  if (!go) return;
  Color tint{1, 1, 1, 1};
  float scale = 1;
  if (!reset && state_) {
    // A state of zero length counts as finished, which avoids dividing by zero.
    float phase = state_->length > 0 ? time_ / state_->length : 1.0f;
    // Dropping the whole part makes loops repeat: 2.5 becomes 0.5, the peak of the pulse.
    phase -= std::floor(phase);
    if (!state_->loop && time_ >= state_->length) phase = 1;
    float w = std::sin(3.14159265f * phase);  // 0 -> 1 -> 0 over the clip
    tint = Color::Lerp({1, 1, 1, 1}, state_->tint, w);
    // At a quarter of the clip w is about 0.707, so a scalePulse of 0.2 gives a scale of about
    // 1.14. At the end w is about 0, so a held state shows no overlay.
    scale = 1 + state_->scalePulse * w;
  }
  scratch_.clear();
  go->GetAllInChildren<RenderComponent>(scratch_, true);
  for (RenderComponent* r : scratch_) r->SetAnimationOverlay(tint, scale);
}

}  // namespace engine
