#pragma once
// The dig blocks of digging levels: layers of earth that lose one per hit and, when the last goes,
// release what they hide (nothing, a candy or a treasure for its goal, a bomb, five moves or a
// vertical blast). The dig blank is a walled filler cell that nothing reaches.
#include "engine/task/task.h"
#include "pieces/obstacle_block.h"

namespace oak {

class Dig : public ObstacleBlock {
 public:
  int level = 1;

  void Initialize() override;
  void BlockCrush(int fromCrushId, int subId) override;
  bool CanBeCrushedByNearSlot() override { return true; }
  bool EnableBoosterHammer() const override { return true; }
  // One cell of a dig bomb's blast; cells off the board are left alone.
  static void SlotClushDig(int x, int y, int id, bool isPaintJelly, Side dir);
  // The side a blast cell at (dx, dy) from the bomb is hit from.
  static Side BlastSide(int dx, int dy);

  static std::string SpriteFor(IBlockType t, int level);

 private:
  engine::Task<> Release();
  bool KeepsTargetLevel() const { return !kDiggingRun.Contains(blockType); }
};

class DigBlank : public ObstacleBlock {
 public:
  void Initialize() override;
  bool TakesHits() const override { return false; }
};

}  // namespace oak
