/*
 * Folds interactability, pointer and selection flags into one SelectionState and shows it on a
 * target graphic as a tint or a sprite. The event handlers update a flag and call Evaluate, which
 * recomputes the state and, only when it differs, applies the look and raises onStateChanged.
 * Enabling, disabling and the style setters apply the look at once and raise no event.
 */
#include "engine/ui/selectable.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void Selectable::Awake() { EnsureRectTransform(gameObject()); }

void Selectable::SetInteractable(bool i) {
  if (interactable_ == i) return;
  interactable_ = i;
  if (!i && hasSelection_) {
    // Clears the selection only while the event system still points at this object, so another
    // object's selection is left alone.
    if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == gameObject())
      es->SetSelectedGameObject(nullptr);
  }
  Evaluate(false);
}

bool Selectable::IsInteractable() const {
  return interactable_ && gameObject() && CanvasGroup::AllowsInteraction(gameObject());
}

void Selectable::SetTransition(SelectableTransition t) {
  transition_ = t;
  DoStateTransition(state_, true);
}

void Selectable::SetColors(const ColorBlock& c) {
  colors_ = c;
  DoStateTransition(state_, true);
}

// The fallback is looked up on each call and not stored, so a Graphic added to the object later is
// found.
Graphic* Selectable::targetGraphic() const {
  if (Graphic* g = targetGraphic_.Get()) return g;
  return gameObject() ? gameObject()->Get<Graphic>() : nullptr;
}

void Selectable::SetTargetGraphic(Graphic* g) {
  targetGraphic_ = g;
  DoStateTransition(state_, true);
}

Image* Selectable::image() const { return dynamic_cast<Image*>(targetGraphic()); }

void Selectable::Select() {
  if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject());
}

void Selectable::OnPointerDown(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  if (IsInteractable()) Select();
  // Recorded even when not interactable: ComputeState tests that first, so the control shows
  // Disabled, and turns Pressed if it is evaluated as interactable while still held.
  pointerDown_ = true;
  Evaluate(false);
}

void Selectable::OnPointerUp(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  pointerDown_ = false;
  Evaluate(false);
}

void Selectable::OnPointerEnter(PointerEventData&) {
  pointerInside_ = true;
  Evaluate(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
  pointerInside_ = false;
  Evaluate(false);
}

void Selectable::OnSelect() {
  hasSelection_ = true;
  Evaluate(false);
}

void Selectable::OnDeselect() {
  hasSelection_ = false;
  Evaluate(false);
}

void Selectable::OnEnable() {
  state_ = ComputeState();
  DoStateTransition(state_, true);
}

void Selectable::OnDisable() {
  // Dropped so that a release or exit missed while disabled cannot leave the control looking
  // pressed or highlighted when it returns.
  pointerInside_ = pointerDown_ = hasSelection_ = false;
  state_ = SelectionState::Normal;
  DoStateTransition(state_, true);
}

// The order of tests is the priority. A selected control under the pointer shows Selected, not
// Highlighted, and releasing a press on it goes back to Selected.
SelectionState Selectable::ComputeState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pointerDown_) return SelectionState::Pressed;
  if (hasSelection_) return SelectionState::Selected;
  if (pointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::Evaluate(bool instant) {
  SelectionState s = ComputeState();
  if (s == state_) return;
  // Stored before the event, so a handler that triggers Evaluate again compares against the new
  // state.
  state_ = s;
  DoStateTransition(s, instant);
  onStateChanged.Invoke(s);
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
  // An inactive object keeps its look while state_ still changes; OnEnable applies the state once
  // it is active.
  if (!gameObject() || !gameObject()->activeInHierarchy()) return;
  Graphic* g = targetGraphic();
  switch (transition_) {
    case SelectableTransition::ColorTint: {
      if (!g) return;
      Color c = colors_.normalColor;
      switch (state) {
        case SelectionState::Normal: c = colors_.normalColor; break;
        case SelectionState::Highlighted: c = colors_.highlightedColor; break;
        case SelectionState::Pressed: c = colors_.pressedColor; break;
        case SelectionState::Selected: c = colors_.selectedColor; break;
        case SelectionState::Disabled: c = colors_.disabledColor; break;
      }
      // The multiplier scales alpha as well: alpha 0.5 with a multiplier of 2 is passed on as 1.
      const float k = colors_.colorMultiplier;
      g->CrossFadeColor({c.r * k, c.g * k, c.b * k, c.a * k}, instant ? 0 : colors_.fadeDuration, true, true);
      break;
    }
    case SelectableTransition::SpriteSwap: {
      Image* img = image();
      // A target that is some other kind of Graphic cannot swap sprites and is left as it is.
      if (!img) return;
      switch (state) {
        case SelectionState::Normal: img->SetOverrideSprite(""); break;
        case SelectionState::Highlighted: img->SetOverrideSprite(spriteState_.highlightedSprite); break;
        case SelectionState::Pressed: img->SetOverrideSprite(spriteState_.pressedSprite); break;
        case SelectionState::Selected: img->SetOverrideSprite(spriteState_.selectedSprite); break;
        case SelectionState::Disabled: img->SetOverrideSprite(spriteState_.disabledSprite); break;
      }
      break;
    }
    // Nothing is drawn for these modes, but Evaluate still raises onStateChanged, so listeners can
    // supply their own look.
    case SelectableTransition::None:
    case SelectableTransition::Animation: break;
  }
}

}  // namespace engine
