#pragma once
// Animator stand-in: runs an AnimatorController's states on layer 0 with their timing, and
// shows the current state as a tint and scale pulse on the renderers of its object tree. Unknown
// triggers, bools and states are ignored, as the game expects.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/render/animator_controller.h"

namespace engine {

class RenderComponent;

struct AnimatorStateInfo {
  std::string name;
  float length = 0;
  float normalizedTime = 0;  // 0..1 over one clip; grows past 1 on loops
  bool loop = false;
  bool IsName(std::string_view n) const { return name == n; }
};

class Animator : public Component {
 public:
  Animator() = default;
  Animator(const Animator& other);
  ENGINE_CLONEABLE(Animator)

  // Starts in the controller's default state. A name nobody registered leaves no controller
  // (logged).
  void SetController(std::shared_ptr<const AnimatorController> controller);
  void SetController(std::string_view registeredName);
  bool HasController() const { return controller_ != nullptr; }
  const AnimatorController* controller() const { return controller_.get(); }

  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  // Jumps to a state (layer -1 or 0; others hold nothing). Unknown states are ignored.
  void Play(std::string_view state, int layer = -1, float normalizedTime = 0);
  bool HasState(int layer, std::string_view state) const;

  const std::string& currentStateName() const;
  float currentClipLength() const;
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  bool IsInState(std::string_view state) const { return currentStateName() == state; }

  float speed() const { return speed_; }
  void SetSpeed(float s) { speed_ = s < 0 ? 0 : s; }
  bool useUnscaledTime() const { return unscaled_; }
  void SetUseUnscaledTime(bool u) { unscaled_ = u; }
  // Raised with the new state's name on every state change.
  Event<const std::string&>& stateChanged() { return stateChanged_; }

  void Update() override;
  void OnDisable() override;

 private:
  void Enter(const AnimatorStateDef* state, float normalizedTime);
  void Evaluate();
  void ApplyOverlay(bool reset);

  std::shared_ptr<const AnimatorController> controller_;
  const AnimatorStateDef* state_ = nullptr;  // inside controller_
  float time_ = 0;
  std::vector<std::string> triggers_;
  std::vector<std::pair<std::string, bool>> bools_;
  float speed_ = 1;
  bool unscaled_ = false;
  Event<const std::string&> stateChanged_;
  std::vector<RenderComponent*> scratch_;
};

}  // namespace engine
