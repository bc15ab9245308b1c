#pragma once
// The cracker: loses a level per hit (from a match on it or beside it) and counts for its goal
// when the last one goes.
#include "pieces/obstacle_block.h"

namespace oak {

class Crunky : public ObstacleBlock {
 public:
  int level = 1;  // hit points left; the board's kind gives the start

  void Initialize() override;
  void BlockCrush(int fromCrushId, int subId) override;
  bool CanBeCrushedByNearSlot() override { return true; }
  void SetLevel() override { targetLevel = level; }
  bool EnableBoosterHammer() const override { return true; }
  bool EnableBoosterCandyPack() const override { return true; }

  static const char* SpriteFor(int level);
};

}  // namespace oak
