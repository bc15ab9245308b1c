/*
 * Builds the table of states, transitions and parameters that an Animator runs, and keeps finished
 * tables in one process-wide list keyed by name. Each builder call returns the controller itself,
 * so calls can be chained. State names are stored as text and looked up through FindState, so a
 * transition may be added before the states it mentions. Register takes the table as const, and
 * Find then shares that same object.
 */
#include "engine/render/animator_controller.h"

#include <algorithm>
#include <unordered_map>

namespace engine {
namespace {
std::vector<std::shared_ptr<const AnimatorController>>& Registry() {
  static std::vector<std::shared_ptr<const AnimatorController>> r;
  return r;
}
}  // namespace

// Adding a name again overwrites that state in its slot. A new name may reallocate the vector, so
// pointers from FindState hold only while the table is left unchanged.
AnimatorController& AnimatorController::State(AnimatorStateDef state) {
  if (state.length <= 0) state.length = 0.01f;
  if (default_.empty()) default_ = state.name;
  auto it = std::find_if(states_.begin(), states_.end(), [&](auto& s) { return s.name == state.name; });
  if (it != states_.end())
    *it = std::move(state);
  else
    states_.push_back(std::move(state));
  return *this;
}

AnimatorController& AnimatorController::State(std::string name, float length, bool loop, std::string next, Color tint,
                                              float scalePulse) {
  return State(AnimatorStateDef{std::move(name), length, loop, std::move(next), tint, scalePulse});
}

AnimatorController& AnimatorController::OnTrigger(std::string from, std::string trigger, std::string to) {
  // Must come first: the next step moves the name away.
  Trigger(trigger);
  transitions_.push_back({std::move(from), std::move(to), std::move(trigger), {}, true});
  return *this;
}

AnimatorController& AnimatorController::OnBool(std::string from, std::string boolName, bool value, std::string to) {
  Bool(boolName);
  transitions_.push_back({std::move(from), std::move(to), {}, std::move(boolName), value});
  return *this;
}

AnimatorController& AnimatorController::DefaultState(std::string name) {
  default_ = std::move(name);
  return *this;
}

AnimatorController& AnimatorController::Trigger(std::string name) {
  if (!HasTrigger(name)) triggers_.push_back(std::move(name));
  return *this;
}

AnimatorController& AnimatorController::Bool(std::string name, bool initial) {
  auto it = std::find_if(bools_.begin(), bools_.end(), [&](auto& b) { return b.first == name; });
  // The first declaration wins: once OnBool has declared a bool as false, Bool(name, true) leaves
  // it false.
  if (it == bools_.end()) bools_.emplace_back(std::move(name), initial);
  return *this;
}

const AnimatorStateDef* AnimatorController::FindState(std::string_view name) const {
  for (auto& s : states_) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

bool AnimatorController::HasTrigger(std::string_view name) const {
  return std::find(triggers_.begin(), triggers_.end(), name) != triggers_.end();
}

bool AnimatorController::HasBool(std::string_view name) const {
  return std::any_of(bools_.begin(), bools_.end(), [&](auto& b) { return b.first == name; });
}

void AnimatorController::Register(std::shared_ptr<const AnimatorController> c) {
  if (!c) return;
  auto& r = Registry();
  auto it = std::find_if(r.begin(), r.end(), [&](auto& e) { return e->name() == c->name(); });
  // A replaced table lives on for holders of its shared_ptr; later Find calls return the new one.
  if (it != r.end())
    *it = std::move(c);
  else
    r.push_back(std::move(c));
}

std::shared_ptr<const AnimatorController> AnimatorController::Find(std::string_view name) {
  for (auto& c : Registry()) {
    if (c->name() == name) return c;
  }
  return nullptr;
}

}  // namespace engine
