#pragma once
// The boosters. 0..7 have a stock in the player data; Move5 and Move1 are bought moves.
namespace oak {

enum class BoosterType : int {
  Hammer = 0,
  CandyPack = 1,
  Shuffle = 2,
  HBomb = 3,
  VBomb = 4,
  PreRainbow = 5,
  PreHBomb = 6,
  PreSimpleBomb = 7,
  Max = 8,
  Move5 = 9,
  Move1 = 10,
  NONE = 11,
};

constexpr bool HasBoosterStock(BoosterType t) {
  return static_cast<int>(t) >= 0 && static_cast<int>(t) < static_cast<int>(BoosterType::Max);
}

}  // namespace oak
