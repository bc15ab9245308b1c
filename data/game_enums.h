#pragma once
// Enumerations shared by the level data, the board, the pieces and the level controller.
// The numbers are stored in level texts and save data: never renumber them.
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace oak {

// Kind of a piece on the board.
enum class ChipType : int {
  None = 0,
  SimpleChip = 1,
  BringDown = 2,
  SimpleBomb = 3,
  RainbowBomb = 4,
  CrossBomb = 5,
  HBomb = 6,
  VBomb = 7,
  DiagonalRBomb = 8,
  DiagonalLBomb = 9,
  MouseChip = 10,
  Chip2x2 = 11,
  ChamelonChip = 12,
  OreoCracker = 13,
  NumberChocolate = 14,
  Empty = 15,
};
inline constexpr int kChipTypeCount = 16;

// Special piece placed on a cell (the level's power-up grid, BoardManager.AddPowerup).
enum class Powerup : int {
  None = 0,
  SimpleBomb = 1,
  CrossBomb = 2,
  RainbowBomb = 3,
  ColorHBomb = 4,
  ColorVBomb = 5,
  ColorDiagonalRBomb = 6,
  ColorDiagonalLBomb = 7,
  ColorRandomLineBomb = 8,
  Plus5Move = 9,
  Chip2x2 = 10,
  BringDownObject = 11,
  Chameleon = 12,
  OreoCracker = 13,
};
inline constexpr int kPowerupCount = 14;

// Obstacle block on a cell. ChocolateJail and GreenSlimeChild keep the cell's piece under them;
// every other block replaces it.
enum class IBlockType : int {
  None = 0,
  ChocolateJail = 1,
  FruitsBox = 2,
  CandyFactory_1 = 3,
  CandyFactory_2 = 4,
  CandyFactory_3 = 5,
  CandyFactory_4 = 6,
  CandyFactory_5 = 7,
  CandyFactory_6 = 8,
  Crunky_HP1 = 9,
  Crunky_HP2 = 10,
  Crunky_HP3 = 11,
  Mouse = 12,
  MouseBlockEnd = 13,
  Weed = 14,
  RescueFriend = 15,
  Crow = 16,
  MagicalCrow = 17,
  PastryBag = 18,
  Ribbon = 19,
  DiggingBlock = 20,
  Digging_HP1 = 21,
  Digging_HP2 = 22,
  Digging_HP3 = 23,
  Digging_HP1_Collect = 24,
  Digging_HP2_Collect = 25,
  Digging_HP3_Collect = 26,
  Digging_HP1_Bomb1 = 27,
  Digging_HP2_Bomb1 = 28,
  Digging_HP3_Bomb1 = 29,
  Digging_HP1_Bomb2 = 30,
  Digging_HP2_Bomb2 = 31,
  Digging_HP3_Bomb2 = 32,
  Digging_HP1_Bomb3 = 33,
  Digging_HP2_Bomb3 = 34,
  Digging_HP3_Bomb3 = 35,
  GreenSlime = 36,
  GreenSlimeChild = 37,
  DiggingBlank = 38,
  MilkCarton = 39,
  Pocket = 40,
  Yarn = 41,
  Digging_HP1_Treasure_G1 = 42,
  Digging_HP2_Treasure_G1 = 43,
  Digging_HP3_Treasure_G1 = 44,
  Digging_HP1_Treasure_G2 = 45,
  Digging_HP2_Treasure_G2 = 46,
  Digging_HP3_Treasure_G2 = 47,
  Digging_HP1_Treasure_G3 = 48,
  Digging_HP2_Treasure_G3 = 49,
  Digging_HP3_Treasure_G3 = 50,
  SpriteDrink_1_HP1 = 51,
  SpriteDrink_1_HP2 = 52,
  SpriteDrink_1_HP3 = 53,
  SpriteDrink_2_HP1 = 54,
  SpriteDrink_2_HP2 = 55,
  SpriteDrink_2_HP3 = 56,
  SpriteDrink_3_HP1 = 57,
  SpriteDrink_3_HP2 = 58,
  SpriteDrink_3_HP3 = 59,
  SpriteDrink_4_HP1 = 60,
  SpriteDrink_4_HP2 = 61,
  SpriteDrink_4_HP3 = 62,
  SpriteDrink_5_HP1 = 63,
  SpriteDrink_5_HP2 = 64,
  SpriteDrink_5_HP3 = 65,
  SpriteDrink_6_HP1 = 66,
  SpriteDrink_6_HP2 = 67,
  SpriteDrink_6_HP3 = 68,
  NumberChocolate = 69,
  NumberChocolate_1 = 70,
  NumberChocolate_2 = 71,
  NumberChocolate_3 = 72,
  NumberChocolate_4 = 73,
  NumberChocolate_5 = 74,
  NumberChocolate_6 = 75,
};
inline constexpr int kBlockTypeCount = 76;

// A run of consecutive block types laid out as `groups` groups of `levels` types each: group g
// (from 0) at level l (from 1) is first + g * levels + l - 1. A group is a colour (candy
// factories, sprite drinks), a bomb kind or treasure grade of the digging blocks, or the number
// of a number chocolate; a level is a count of hit points.
struct BlockRun {
  IBlockType first;
  int groups = 1;
  int levels = 1;

  constexpr bool Contains(IBlockType t) const {
    return static_cast<int>(t) >= static_cast<int>(first) && Offset(t) < groups * levels;
  }
  // The group and level of a type of the run; -1 and 0 for any other type.
  constexpr int GroupOf(IBlockType t) const { return Contains(t) ? Offset(t) / levels : -1; }
  constexpr int LevelOf(IBlockType t) const { return Contains(t) ? Offset(t) % levels + 1 : 0; }
  // None when the group or the level lies outside the run.
  constexpr IBlockType At(int group, int level = 1) const {
    if (group < 0 || group >= groups || level < 1 || level > levels) return IBlockType::None;
    return static_cast<IBlockType>(static_cast<int>(first) + group * levels + level - 1);
  }

 private:
  constexpr int Offset(IBlockType t) const { return static_cast<int>(t) - static_cast<int>(first); }
};

inline constexpr BlockRun kCandyFactoryRun{IBlockType::CandyFactory_1, 6, 1};  // by colour
inline constexpr BlockRun kCrunkyRun{IBlockType::Crunky_HP1, 1, 3};
inline constexpr BlockRun kDiggingRun{IBlockType::Digging_HP1, 1, 3};
inline constexpr BlockRun kDiggingCandyRun{IBlockType::Digging_HP1_Collect, 1, 3};
inline constexpr BlockRun kDiggingBombRun{IBlockType::Digging_HP1_Bomb1, 3, 3};            // bomb kind 1 to 3
inline constexpr BlockRun kDiggingTreasureRun{IBlockType::Digging_HP1_Treasure_G1, 3, 3};  // grade G1 to G3
inline constexpr BlockRun kSpriteDrinkRun{IBlockType::SpriteDrink_1_HP1, 6, 3};            // by colour
inline constexpr BlockRun kNumberChocolateRun{IBlockType::NumberChocolate, 7, 1};          // 0 plain, 1 to 6
static_assert(kCandyFactoryRun.At(5) == IBlockType::CandyFactory_6 && kCrunkyRun.At(0, 3) == IBlockType::Crunky_HP3);
static_assert(kDiggingBombRun.At(2, 3) == IBlockType::Digging_HP3_Bomb3 &&
              kDiggingTreasureRun.At(2, 3) == IBlockType::Digging_HP3_Treasure_G3);
static_assert(kSpriteDrinkRun.At(5, 3) == IBlockType::SpriteDrink_6_HP3 &&
              kNumberChocolateRun.At(6) == IBlockType::NumberChocolate_6);

// Piece colours: 0 red, 1 orange, 2 yellow, 3 green, 4 blue, 5 purple.
inline constexpr int kChipColourCount = 6;
constexpr bool IsChipColour(int id) { return id >= 0 && id < kChipColourCount; }

// The member for one colour of a run of per-colour enumerators written red first:
// ForColour(SpawnStringBlockType::BombRed, 2) is BombYellow. The colour must be a piece colour.
template <typename E>
constexpr E ForColour(E red, int colour) {
  return static_cast<E>(static_cast<int>(red) + colour);
}

// Goal-counter kinds (index of the level controller's goal arrays).
enum class CollectBlockType : int {
  Null = -1,
  NormalRed = 0,
  NormalOrange = 1,
  NormalYellow = 2,
  NormalGreen = 3,
  NormalBlue = 4,
  NormalPurple = 5,
  RescueGingerMan = 6,
  BringDown = 7,
  RockCandy = 8,
  Crow = 9,
  RescueFriend = 10,
  Crunky = 11,
  ChocolateJail = 12,
  Jelly = 13,
  Chameleon = 14,
  PastryBag = 15,
  MagicalCrow = 16,
  MakeSimpleBomb = 17,
  MakeHBomb = 18,
  MakeVBomb = 19,
  MakeCandyChip = 20,
  MakeRainbowChip = 21,
  DiggingCandy = 22,
  MarigroveConnect = 23,
  DiggingTreasure_G3 = 24,
  DiggingTreasure_G2 = 25,
  DiggingTreasure_G1 = 26,
  OreoCracker = 27,
  CarbonatedDrink = 28,
  PocketCandy = 29,
  NumberChocolate = 30,
  Max = 31,
};

// The six colour goals come first, in colour order.
constexpr bool IsColourGoal(CollectBlockType t) { return IsChipColour(static_cast<int>(t)); }

// Goal of a level (the level record's game_mode).
enum class GoalTarget : int {
  NotAssign = -1,
  Score = 0,
  BringDown = 1,
  Marigrove = 2,
  RescueVS = 3,
  RescueMouse = 4,
  RescueGingerMan = 5,
  BonusRoulette = 6,
  BonusScore = 7,
  Jelly = 8,
  Digging = 9,
  CollectCracker = 10,
};
inline constexpr int kGoalTargetMin = -1;
inline constexpr int kGoalTargetMax = 10;

// The eight neighbours of a cell; x grows to the right, y upward.
enum class Side : int {
  Null = 0,
  Top = 1,
  Bottom = 2,
  Right = 3,
  Left = 4,
  TopRight = 5,
  TopLeft = 6,
  BottomRight = 7,
  BottomLeft = 8,
};

// Direction in which pieces fall through a cell.
enum class DropDirection : int {
  Down = 0,
  Right = 1,
  Left = 2,
  Up = 3,
};
inline constexpr int kDropDirectionCount = 4;

// Footprint of a rescue friend, width x height in cells. The anchor is the area's upper-left
// cell; the area runs right and down from it.
enum class RescueGingerManSize : int {
  Null = 0,
  Size1x2 = 1,
  Size2x1 = 2,
  Size2x4 = 3,
  Size4x2 = 4,
  Size3x6 = 5,
  Size6x3 = 6,
  Size4x8 = 7,
  Size8x4 = 8,
};

// The level editor's direction of a moving board section.
enum class MovingDirection : int {
  None = -1,
  Right = 0,
  Up = 1,
  Left = 2,
  Down = 3,
};

// Number of boss-throw weights of a level (the editor's MaxBossThrowBlockCount).
inline constexpr int kMaxBossThrowBlockCount = 6;

// Width and height of each footprint, by its number (Null is 0 x 0).
inline constexpr int kRescueGingerManSizes[][2] = {{0, 0}, {1, 2}, {2, 1}, {2, 4}, {4, 2},
                                                   {3, 6}, {6, 3}, {4, 8}, {8, 4}};

// Numbers outside the table (negative ones wrap to large) read as 0 x 0.
inline constexpr int GetRescueGingerManSizeWidth(RescueGingerManSize s) {
  const auto i = static_cast<size_t>(s);
  return i < std::size(kRescueGingerManSizes) ? kRescueGingerManSizes[i][0] : 0;
}

inline constexpr int GetRescueGingerManSizeHeight(RescueGingerManSize s) {
  const auto i = static_cast<size_t>(s);
  return i < std::size(kRescueGingerManSizes) ? kRescueGingerManSizes[i][1] : 0;
}

// The footprint named "Size{w}x{h}", Null when there is none.
inline constexpr RescueGingerManSize GetRescueGingerManSize(int w, int h) {
  for (size_t i = 1; i < std::size(kRescueGingerManSizes); ++i) {
    auto s = static_cast<RescueGingerManSize>(i);
    if (GetRescueGingerManSizeWidth(s) == w && GetRescueGingerManSizeHeight(s) == h) return s;
  }
  return RescueGingerManSize::Null;
}

}  // namespace oak
