#pragma once
// The rock-candy layer of a cell: 0 for none, else the hits it still takes. Clearing the last
// layer counts for the rock-candy goal.
#include "engine/core/component.h"

namespace oak {

class RockCandy : public engine::Component {
 public:
  int level = 0;
  int targetLevel = 0;  // level as homing pieces see it; follows every change of level

  void InitLevel(int lv);
  // One hit: true when the candy has just reached 0 (and lowered its goal).
  bool Crush();
  // Clears the candy without counting it.
  void Remove();

 private:
  void Show();
};

}  // namespace oak
