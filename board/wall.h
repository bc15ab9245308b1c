#pragma once
// A wall on the edge between two cells. It works by cutting the neighbour links of the cells
// around it, so falling, slides and swaps see no neighbour across it. Horizontal: on the top
// edge of (x, y); vertical: on the right edge of (x, y).
#include "engine/core/component.h"

namespace oak {

class Wall : public engine::Component {
 public:
  bool h = false;
  int x = 4;
  int y = 3;

  // Cuts the links. A wall beside a position without a cell destroys itself and leaves the
  // board's wall list.
  void Initialize();
  // Takes x, y and h from where the wall now stands beside its cell (the cell it hangs under
  // may have moved or turned); false when it hangs under no cell.
  bool FollowCell();
};

}  // namespace oak
