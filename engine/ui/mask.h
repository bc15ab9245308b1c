#pragma once
// Clips the drawing and the hits of everything below this object to its rectangle (the
// screen-aligned bounds of it). Nested masks intersect. A soft mask is drawn as the same clip.
#include "engine/core/component.h"

namespace engine {

class Mask : public Component {
 public:
  ENGINE_CLONEABLE(Mask)
  // Whether the Graphic on the mask's own object is drawn (it is hit either way).
  bool showMaskGraphic() const { return showMaskGraphic_; }
  void SetShowMaskGraphic(bool s) { showMaskGraphic_ = s; }
  void Awake() override;

 private:
  bool showMaskGraphic_ = true;
};

// Soft-edged mask; clips like Mask (the renderer has no soft stencil).
class SoftMask : public Mask {
 public:
  ENGINE_CLONEABLE(SoftMask)
};

}  // namespace engine
