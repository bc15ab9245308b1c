#pragma once
// An on/off control. A click flips it; in a group, turning one on turns the others off, and a
// group that does not allow switching off keeps its last toggle on. The check graphic is shown
// through its fade alpha. onValueChanged fires only when the value really changes.
#include "engine/core/event.h"
#include "engine/ui/selectable.h"

namespace engine {

class Graphic;
class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  ENGINE_CLONEABLE(Toggle)

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on) { Set(on, true); }
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }
  Graphic* graphic() const;
  void SetGraphic(Graphic* g);
  ToggleGroup* group() const;
  void SetGroup(ToggleGroup* g);
  Event<bool> onValueChanged;

  void OnPointerClick(PointerEventData& e) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  void PlayEffect();

  bool isOn_ = true;
  Ref<Graphic> graphic_;
  Ref<ToggleGroup> group_;
};

}  // namespace engine
