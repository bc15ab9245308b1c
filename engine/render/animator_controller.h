#pragma once
// The state table an Animator runs: states with a length, a loop flag, the state that follows
// a non-looping one, and the visible change it makes (a tint and a scale pulse, peaking halfway
// through the clip); transitions fired by a trigger or by a bool's value, from one state or from
// any. Templates register their table by name once; every Animator using it shares it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct AnimatorStateDef {
  std::string name;
  float length = 1;  // seconds
  bool loop = false;
  std::string next;        // entered when a non-looping state ends; "" holds the last frame
  Color tint{1, 1, 1, 1};  // tint at the peak
  float scalePulse = 0;    // extra scale at the peak (0.1 = 10 % larger)
};

struct AnimatorTransitionDef {
  std::string from;  // "" = from any state
  std::string to;
  std::string trigger;   // fires when this trigger is set (and consumes it)...
  std::string boolName;  // ...or when this bool has `boolValue`
  bool boolValue = true;
};

class AnimatorController {
 public:
  explicit AnimatorController(std::string name) : name_(std::move(name)) {}

  // Builders. The first state added is the default one unless DefaultState says otherwise.
  AnimatorController& State(AnimatorStateDef state);
  AnimatorController& State(std::string name, float length, bool loop = false, std::string next = {},
                            Color tint = {1, 1, 1, 1}, float scalePulse = 0);
  AnimatorController& OnTrigger(std::string from, std::string trigger, std::string to);
  AnimatorController& OnBool(std::string from, std::string boolName, bool value, std::string to);
  AnimatorController& DefaultState(std::string name);
  // Declares parameters that no transition uses (they are accepted and ignored).
  AnimatorController& Trigger(std::string name);
  AnimatorController& Bool(std::string name, bool initial = false);

  const std::string& name() const { return name_; }
  const std::string& defaultState() const { return default_; }
  const AnimatorStateDef* FindState(std::string_view name) const;
  const std::vector<AnimatorStateDef>& states() const { return states_; }
  const std::vector<AnimatorTransitionDef>& transitions() const { return transitions_; }
  bool HasTrigger(std::string_view name) const;
  bool HasBool(std::string_view name) const;
  const std::vector<std::pair<std::string, bool>>& bools() const { return bools_; }

  // Registry by name.
  static void Register(std::shared_ptr<const AnimatorController> controller);
  static std::shared_ptr<const AnimatorController> Find(std::string_view name);

 private:
  std::string name_;
  std::string default_;
  std::vector<AnimatorStateDef> states_;
  std::vector<AnimatorTransitionDef> transitions_;
  std::vector<std::string> triggers_;
  std::vector<std::pair<std::string, bool>> bools_;
};

}  // namespace engine
