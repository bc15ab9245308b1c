#pragma once
// The number chocolate: a block that waits with its order number until that number's turn
// comes, then turns into a numbered piece of its colour in the same cell. The numbered piece
// matches like a plain piece of its colour; destroying it counts for the goal and wakes the
// blocks of the next number.
#include <string>

#include "board/chip.h"
#include "pieces/obstacle_block.h"

namespace oak {

class NumberChocolateBlock : public ObstacleBlock {
 public:
  static constexpr int kNumbers = 9;  // order numbers that have a picture of their own

  int colorID = 4;  // the colour of the piece it becomes
  int inOrder = 0;  // its order number, from 1

  // Holds the cell still, then takes its colour (a plain block draws one by the level's colour
  // rule, a coloured one keeps its own) and its number from the board's grids.
  void Initialize() override;
  void Initialize(int id, int order);
  // Hits change nothing.
  void BlockCrush(int fromCrushId, int subId) override {}
  bool CanBeCrushedByNearSlot() override { return true; }
  bool EnableBoosterHammer() const override { return false; }
  bool EnableBoosterCandyPack() const override { return true; }
  void ActiveNumberChocolate(int order) override;

  // The waiting picture of an order number; numbers without one get the plain block.
  static std::string SpriteFor(int order);

 private:
  void HoldCell();
};

class NumberChocolateChip : public Chip {
 public:
  static constexpr int kSpriteCount = kChipColourCount * NumberChocolateBlock::kNumbers;

  int colorID = 4;
  int inOrder = 0;

  void Awake() override;
  void OnSpawned() override;
  void Initialize(int colour, int order);
  engine::Task<> DestroyChipFunction(bool isCombine) override;

  // Index of the picture of a colour and number (colour-major), -1 when there is none.
  static int SpriteIndex(int id, int order);
  static std::string SpriteFor(int id, int order);
};

}  // namespace oak
