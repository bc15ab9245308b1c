#pragma once
// A block that draws itself by its remaining layers and goes when the last one is hit. It
// stands in for every obstacle kind whose own behaviour is not on the board yet: it holds its
// cell still, takes one layer per hit and counts for its goal when it goes.
#include "pieces/block_interface.h"

namespace oak {

class GenericBlock : public BlockInterface {
 public:
  int layers = 0;  // hits left; 0 for a block that no hit removes

  void Initialize() override;
  void BlockCrush(int fromCrushId, int subId) override;
  bool CanBeCrushedByNearSlot() override { return layers > 0 && !destroying; }
  void SetLevel() override;

  // Hits a block of the kind takes (0: none removes it).
  static int LayersOf(IBlockType t);
  // The goal a removed block of the kind counts for.
  static CollectBlockType GoalOf(IBlockType t);
  static const char* SpriteFor(IBlockType t, int layers);
  // Kinds whose level homing pieces aim by: the crackers, and the dig blocks that hold something.
  static bool KeepsTargetLevel(IBlockType t);
  // Kinds whose landing flights bring the level back in line: the crackers.
  static bool ResetsTargetLevel(IBlockType t);

 private:
  void Show();
  void Remove();
};

}  // namespace oak
