#pragma once
// A clickable control: onClick fires once per left click while the button is interactable.
#include "engine/core/event.h"
#include "engine/ui/selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
 public:
  ENGINE_CLONEABLE(Button)
  Event<> onClick;
  void OnPointerClick(PointerEventData& e) override;
};

}  // namespace engine
