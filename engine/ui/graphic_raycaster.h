#pragma once
// Put on a canvas object to make the graphics of that canvas hittable by the event system.
// A nested canvas needs its own: its graphics are not hit through the parent's.
#include "engine/core/component.h"

namespace engine {

class GraphicRaycaster : public Component {
 public:
  ENGINE_CLONEABLE(GraphicRaycaster)
};

}  // namespace engine
