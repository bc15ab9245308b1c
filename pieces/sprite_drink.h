#pragma once
// The carbonated drink: only hits of its own colour lower it (a hit of another colour still
// uses up its event); the double rainbow lowers it whatever the colour.
#include "pieces/obstacle_block.h"

namespace oak {

class SpriteDrink : public ObstacleBlock {
 public:
  int DrinkID = 1;  // colour 0 to 5
  int Level = 3;    // hit points left, 1 to 3

  void Initialize() override;
  // Colour and level from the kind (id 0 to 5, level 0 to 2).
  void Initialize(int id, int level);
  void BlockCrush(int fromCrushId, int subId) override;
  bool CanBeCrushedByNearSlot() override { return true; }
  bool EnableBoosterHammer() const override { return true; }
  bool EnableBoosterCandyPack() const override { return true; }
  // Only a hit of the drink's colour changes it: the hammer's colourless hit would be wasted on
  // it. A line booster is still worth its use there, for the line it sweeps.
  bool CanBeHitByBooster(BoosterType type) const override { return type != BoosterType::Hammer; }
  // One hit whatever the colour, with no event guard.
  void CrushByForce();

  static std::string SpriteFor(int id, int level);

 private:
  void Lower();
};

}  // namespace oak
