// The named ranges of the stored enumerations: the runs of block types by colour, grade and hit
// points, and the per-colour members.
#include "data/game_enums.h"

#include <gtest/gtest.h>

#include <string>

namespace {
using namespace oak;

// Pairs a run with a label, so that a failure inside a loop over all runs names the one concerned.
struct NamedRun {
  const char* name;
  BlockRun run;
};
const NamedRun kRuns[] = {{"candy factory", kCandyFactoryRun},
                          {"crunky", kCrunkyRun},
                          {"digging", kDiggingRun},
                          {"digging candy", kDiggingCandyRun},
                          {"digging bomb", kDiggingBombRun},
                          {"digging treasure", kDiggingTreasureRun},
                          {"sprite drink", kSpriteDrinkRun},
                          {"number chocolate", kNumberChocolateRun}};

// Checks the mapping in both directions: from a type to its group and level, and from that pair
// back to the type. Groups count from 0 and levels from 1, so SpriteDrink_4_HP2 is group 3, level
// 2, and At(3, 2) must return it.
TEST(BlockRuns, GroupAndLevelOfTypesInsideTheirRun) {
  struct Row {
    IBlockType type;
    const BlockRun& run;
    int group;
    int level;
  };
  const Row rows[] = {
      {IBlockType::CandyFactory_1, kCandyFactoryRun, 0, 1},
      {IBlockType::CandyFactory_6, kCandyFactoryRun, 5, 1},
      {IBlockType::Crunky_HP2, kCrunkyRun, 0, 2},
      {IBlockType::Digging_HP3, kDiggingRun, 0, 3},
      {IBlockType::Digging_HP1_Collect, kDiggingCandyRun, 0, 1},
      // Bombs and treasures run hit points first, then the bomb kind or grade.
      {IBlockType::Digging_HP3_Bomb1, kDiggingBombRun, 0, 3},
      {IBlockType::Digging_HP1_Bomb2, kDiggingBombRun, 1, 1},
      {IBlockType::Digging_HP2_Bomb3, kDiggingBombRun, 2, 2},
      {IBlockType::Digging_HP3_Treasure_G2, kDiggingTreasureRun, 1, 3},
      {IBlockType::Digging_HP1_Treasure_G3, kDiggingTreasureRun, 2, 1},
      {IBlockType::SpriteDrink_1_HP3, kSpriteDrinkRun, 0, 3},
      {IBlockType::SpriteDrink_4_HP2, kSpriteDrinkRun, 3, 2},
      {IBlockType::SpriteDrink_6_HP1, kSpriteDrinkRun, 5, 1},
      // The plain number chocolate is group 0, the numbered ones their number.
      {IBlockType::NumberChocolate, kNumberChocolateRun, 0, 1},
      {IBlockType::NumberChocolate_1, kNumberChocolateRun, 1, 1},
      {IBlockType::NumberChocolate_6, kNumberChocolateRun, 6, 1},
  };
  for (const Row& r : rows) {
    const int v = static_cast<int>(r.type);
    EXPECT_TRUE(r.run.Contains(r.type)) << v;
    EXPECT_EQ(r.run.GroupOf(r.type), r.group) << v;
    EXPECT_EQ(r.run.LevelOf(r.type), r.level) << v;
    EXPECT_EQ(r.run.At(r.group, r.level), r.type) << v;
  }
}

// Walks through all type values instead of chosen samples, so a run that starts too early, ends
// too late or overlaps another is noticed.
TEST(BlockRuns, EveryTypeBelongsToAtMostOneRunAndTheRestToNone) {
  int inRuns = 0;
  // Starts two values below zero and ends two past the last type, so numbers that are no type at
  // all must be refused as well.
  for (int v = -2; v < kBlockTypeCount + 2; ++v) {
    const auto t = static_cast<IBlockType>(v);
    int owners = 0;
    for (const NamedRun& n : kRuns) {
      if (!n.run.Contains(t)) {
        // Outside a run the answers are group -1 and level 0, neither of which is a valid place,
        // as groups start at 0 and levels at 1.
        EXPECT_EQ(n.run.GroupOf(t), -1) << n.name << " " << v;
        EXPECT_EQ(n.run.LevelOf(t), 0) << n.name << " " << v;
        continue;
      }
      ++owners;
      EXPECT_EQ(n.run.At(n.run.GroupOf(t), n.run.LevelOf(t)), t) << n.name << " " << v;
    }
    // With at most one owner per value, the sum counts each type once, and the total below then
    // equals the number of different types in the runs.
    EXPECT_LE(owners, 1) << v;
    inRuns += owners;
  }
  // 6 factories, 3 + 3 + 3 crunkies and digging blocks, 9 bombs, 9 treasures, 18 drinks and
  // 7 number chocolates: the neighbours of each run (Mouse after the crunkies, DiggingBlock
  // before the digging blocks, GreenSlime after the bombs) stay outside.
  EXPECT_EQ(inRuns, 58);
  for (IBlockType t :
       {IBlockType::FruitsBox, IBlockType::Mouse, IBlockType::DiggingBlock, IBlockType::GreenSlime, IBlockType::Yarn}) {
    for (const NamedRun& n : kRuns) EXPECT_FALSE(n.run.Contains(t)) << n.name << " " << static_cast<int>(t);
  }
}

// At must check group and level separately. Level 4 of drink group 2 does not exist, and must give
// None instead of spilling over into another place of the same run. The rows try values just below
// the first and just past the last group or level.
TEST(BlockRuns, PlacesOutsideARunAreNone) {
  struct Row {
    const BlockRun& run;
    int group;
    int level;
  };
  const Row rows[] = {{kCandyFactoryRun, -1, 1},  {kCandyFactoryRun, 6, 1}, {kCandyFactoryRun, 0, 2},
                      {kCrunkyRun, 0, 0},         {kCrunkyRun, 0, 4},       {kCrunkyRun, 1, 1},
                      {kDiggingBombRun, 3, 1},    {kSpriteDrinkRun, 6, 1},  {kSpriteDrinkRun, 2, 4},
                      {kNumberChocolateRun, 7, 1}};
  for (const Row& r : rows) EXPECT_EQ(r.run.At(r.group, r.level), IBlockType::None) << r.group << "/" << r.level;
}

TEST(Colours, ColourGoalsAndPerColourMembers) {
  for (int c = -1; c <= kChipColourCount; ++c) {
    // The limit is written as 6 instead of kChipColourCount, so the functions are compared with a
    // number that does not move with the constant. The loop also takes in -1 and the count itself,
    // the nearest values on either side of the colours.
    const bool colour = c >= 0 && c < 6;
    EXPECT_EQ(IsChipColour(c), colour) << c;
    EXPECT_EQ(IsColourGoal(static_cast<CollectBlockType>(c)), colour) << c;
  }
  EXPECT_FALSE(IsColourGoal(CollectBlockType::RescueGingerMan));
  // Offset 5 is the last of the six colours: counting from red as 0, it lands on purple.
  EXPECT_EQ(ForColour(CollectBlockType::NormalRed, 5), CollectBlockType::NormalPurple);
}

}  // namespace
