/*
 * Holds an on/off state that clicks, setters and the group can change, and shows it through the
 * graphic's alpha. Set stores the state, lets an active group overrule it, then updates the
 * graphic and raises the event. Group membership follows enabling and disabling.
 */
#include "engine/ui/toggle.h"

#include "engine/ui/graphic.h"
#include "engine/ui/toggle_group.h"

namespace engine {

Graphic* Toggle::graphic() const { return graphic_.Get(); }

void Toggle::SetGraphic(Graphic* g) {
  graphic_ = g;
  PlayEffect();
}

ToggleGroup* Toggle::group() const { return group_.Get(); }

void Toggle::SetGroup(ToggleGroup* g) {
  if (ToggleGroup* old = group_.Get()) old->UnregisterToggle(this);
  group_ = g;
  if (g && isActiveAndEnabled()) g->RegisterToggle(this);
  if (g && isOn_ && isActiveAndEnabled()) g->NotifyToggleOn(this);
}

void Toggle::Set(bool on, bool notify) {
  if (isOn_ == on) return;
  const bool was = isOn_;
  isOn_ = on;
  ToggleGroup* g = group_.Get();
  if (g && g->isActiveAndEnabled() && isActiveAndEnabled()) {
    // Switching off the last toggle is undone here: isOn_ already reads false, so AnyTogglesOn
    // finds none. Once back at true it equals was, and no event fires.
    if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff())) {
      isOn_ = true;
      g->NotifyToggleOn(this, notify);
    }
  }
  PlayEffect();
  if (notify && isOn_ != was) onValueChanged.Invoke(isOn_);
}

void Toggle::PlayEffect() {
  if (Graphic* g = graphic_.Get()) g->CrossFadeAlpha(isOn_ ? 1.0f : 0.0f, 0, true);
}

void Toggle::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
  Set(!isOn_, true);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  if (ToggleGroup* g = group_.Get()) {
    g->RegisterToggle(this);
    if (isOn_) g->NotifyToggleOn(this);
  }
  PlayEffect();
}

void Toggle::OnDisable() {
  if (ToggleGroup* g = group_.Get()) g->UnregisterToggle(this);
  Selectable::OnDisable();
}

}  // namespace engine
