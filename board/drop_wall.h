#pragma once
// A drop-wall marker. Drop walls live only as the cells' dropWallMask; nothing makes this
// component, it is kept for templates that carry it.
#include "engine/core/component.h"

namespace oak {

class DropWall : public engine::Component {
 public:
  bool h = false;
  int x = 4;
  int y = 3;
};

}  // namespace oak
