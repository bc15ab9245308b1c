/*
 * Holds references to the toggles that registered and enforces their exclusivity. A toggle going
 * on calls NotifyToggleOn, which switches the others off by writing isOn_ directly, bypassing
 * Toggle::Set and its calls back into the group. Registration order matters: EnsureValidState
 * falls back to the first entry, and keeps the first one that is on.
 */
#include "engine/ui/toggle_group.h"

#include <algorithm>

#include "engine/ui/toggle.h"

namespace engine {

void ToggleGroup::RegisterToggle(Toggle* t) {
  std::erase_if(toggles_, [](const Ref<Toggle>& r) { return !r; });
  if (std::none_of(toggles_.begin(), toggles_.end(), [&](const Ref<Toggle>& r) { return r == t; }))
    toggles_.emplace_back(t);
}

void ToggleGroup::UnregisterToggle(Toggle* t) {
  std::erase_if(toggles_, [&](const Ref<Toggle>& r) { return !r || r == t; });
}

void ToggleGroup::NotifyToggleOn(Toggle* on, bool sendCallback) {
  auto list = toggles_;  // callbacks may change the group
  for (auto& r : list) {
    Toggle* t = r.Get();
    // The state is read live, so a toggle that an earlier callback switched off is skipped.
    if (!t || t == on || !t->isOn()) continue;
    t->isOn_ = false;
    t->PlayEffect();
    if (sendCallback) t->onValueChanged.Invoke(false);
  }
}

bool ToggleGroup::AnyTogglesOn() const {
  return std::any_of(toggles_.begin(), toggles_.end(), [](const Ref<Toggle>& r) { return r && r->isOn(); });
}

void ToggleGroup::ActiveToggles(std::vector<Toggle*>& out) const {
  out.clear();
  for (auto& r : toggles_) {
    if (r && r->isOn()) out.push_back(r.Get());
  }
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
  for (auto& r : toggles_) {
    if (r && r->isOn()) return r.Get();
  }
  return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
  auto list = toggles_;
  for (auto& r : list) {
    Toggle* t = r.Get();
    if (!t || !t->isOn()) continue;
    // Set(false) could turn the last toggle back on when switching off is not allowed, so the flag
    // is written directly.
    t->isOn_ = false;
    t->PlayEffect();
    if (sendCallback) t->onValueChanged.Invoke(false);
  }
}

void ToggleGroup::EnsureValidState() {
  std::erase_if(toggles_, [](const Ref<Toggle>& r) { return !r; });
  if (!allowSwitchOff_ && !AnyTogglesOn() && !toggles_.empty()) {
    // Goes through Set, so listeners hear of the forced choice.
    toggles_.front()->SetIsOn(true);
    return;
  }
  Toggle* first = GetFirstActiveToggle();
  if (first) NotifyToggleOn(first);
}

int ToggleGroup::toggleCount() const {
  int n = 0;
  for (auto& r : toggles_) n += r ? 1 : 0;
  return n;
}

}  // namespace engine
