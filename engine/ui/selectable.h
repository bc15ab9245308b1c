#pragma once
// Base of the interactive controls: the interactable flag (combined with the canvas groups
// above), the visual state (normal, highlighted, pressed, selected, disabled) and its
// transition on the target graphic: a colour tint, a sprite swap, or nothing (the state-change
// event still fires, for controls that animate themselves).
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/ui/pointer_event_data.h"

namespace engine {

class Graphic;
class Image;

enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };
enum class SelectableTransition { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };

struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.9608f, 0.9608f, 0.9608f, 1};
  Color pressedColor{0.7843f, 0.7843f, 0.7843f, 1};
  Color selectedColor{0.9608f, 0.9608f, 0.9608f, 1};
  Color disabledColor{0.7843f, 0.7843f, 0.7843f, 0.502f};
  float colorMultiplier = 1;
  float fadeDuration = 0.1f;
};

struct SpriteState {
  std::string highlightedSprite;
  std::string pressedSprite;
  std::string selectedSprite;
  std::string disabledSprite;
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
 public:
  bool interactable() const { return interactable_; }
  void SetInteractable(bool i);
  // Own flag and every canvas group above.
  bool IsInteractable() const;

  SelectableTransition transition() const { return transition_; }
  void SetTransition(SelectableTransition t);
  const ColorBlock& colors() const { return colors_; }
  void SetColors(const ColorBlock& c);
  const SpriteState& spriteState() const { return spriteState_; }
  void SetSpriteState(SpriteState s) { spriteState_ = std::move(s); }
  // The graphic the transition acts on: the one set, else the Graphic on this object.
  Graphic* targetGraphic() const;
  void SetTargetGraphic(Graphic* g);
  Image* image() const;

  SelectionState currentSelectionState() const { return state_; }
  // Raised when the state changes (new state).
  Event<SelectionState> onStateChanged;

  bool isPointerInside() const { return pointerInside_; }
  bool isPointerDown() const { return pointerDown_; }
  bool hasSelection() const { return hasSelection_; }
  // Makes this the event system's selected object.
  void Select();

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  void OnSelect() override;
  void OnDeselect() override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  // A canvas group above changed.
  void OnCanvasGroupChanged() { Evaluate(false); }

 protected:
  // Applies the visuals of `state`. Override for a custom look; call the base for the tint.
  virtual void DoStateTransition(SelectionState state, bool instant);
  void Evaluate(bool instant);
  SelectionState ComputeState() const;

 private:
  bool interactable_ = true;
  SelectableTransition transition_ = SelectableTransition::ColorTint;
  ColorBlock colors_{};
  SpriteState spriteState_{};
  Ref<Graphic> targetGraphic_;
  SelectionState state_ = SelectionState::Normal;
  bool pointerInside_ = false;
  bool pointerDown_ = false;
  bool hasSelection_ = false;
};

}  // namespace engine
