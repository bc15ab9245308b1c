#pragma once
// The milk carton of the cracker levels: every hit on its own cell raises the milk by one row.
// Once the milk has reached the row of the cow bells, every carton and bell leaves the board and
// the goal generators may drop crackers. A match beside it never reaches it.
#include "pieces/obstacle_block.h"

namespace oak {

class MilkCarton : public ObstacleBlock {
 public:
  void Initialize() override;
  void BlockCrush(int fromCrushId, int subId) override;
  bool CanBeCrushedByNearSlot() override { return false; }
  bool EnableBoosterHammer() const override { return true; }
  bool EnableBoosterCandyPack() const override { return true; }
  void DestroyMilkCarton();

  // Milk at or above the target row: crackers may come, bells and cartons go. Also run when
  // the board starts with its milk already there, so such a level can still be won.
  static void MilkReachedTarget();
};

}  // namespace oak
