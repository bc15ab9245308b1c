#pragma once
// Keeps at most one of its toggles on (exactly one unless switching off is allowed).
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

class Toggle;

class ToggleGroup : public Component {
 public:
  ENGINE_CLONEABLE(ToggleGroup)

  bool allowSwitchOff() const { return allowSwitchOff_; }
  void SetAllowSwitchOff(bool a) { allowSwitchOff_ = a; }

  void RegisterToggle(Toggle* t);
  void UnregisterToggle(Toggle* t);
  // Turns every other toggle off.
  void NotifyToggleOn(Toggle* t, bool sendCallback = true);
  bool AnyTogglesOn() const;
  void ActiveToggles(std::vector<Toggle*>& out) const;
  Toggle* GetFirstActiveToggle() const;
  // Every toggle off, even without allowSwitchOff.
  void SetAllTogglesOff(bool sendCallback = true);
  // Without allowSwitchOff: one toggle on (the first when none is).
  void EnsureValidState();
  int toggleCount() const;

  void Start() override { EnsureValidState(); }
  void OnEnable() override { EnsureValidState(); }

 private:
  bool allowSwitchOff_ = false;
  std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine
