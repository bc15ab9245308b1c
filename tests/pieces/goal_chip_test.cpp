// The goal chips: a bring-down chip and a cracker on an exit cell are collected once, only
// while the level is played, counted for their goal, and the board refills and goes idle.
#include <gtest/gtest.h>

#include "tests/pieces/pieces_fixture.h"

namespace {
using namespace oak;

class GoalChips : public oaktest::PiecesTest {};

TEST_F(GoalChips, AGoalChipOnAnExitIsCollectedOnceWhilePlaying) {
  struct Case {
    const char* token;
    GoalTarget goal;
    CollectBlockType kind;
    ChipType chip;
  };
  const Case cases[] = {{"N0D:BDE", GoalTarget::BringDown, CollectBlockType::BringDown, ChipType::BringDown},
                        {"N0O:BDE", GoalTarget::CollectCracker, CollectBlockType::OreoCracker, ChipType::OreoCracker}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token);
    std::map<std::pair<int, int>, std::string> cells;
    for (int x = 0; x < 9; ++x) cells[{x, 8}] = "R:G";
    cells[{3, 0}] = c.token;
    oaktest::LevelText spec;
    spec.board = oaktest::BoardText(cells);
    spec.goal = c.goal;
    Build(spec);
    const int k = static_cast<int>(c.kind);
    gm->countOfEachTargetCount[k] = gm->countOfEachTargetCountPreValue[k] = 3;
    gm->targetBringDownRemainCount = 3;
    gm->isPlaying = false;
    RunFrames(30, 1.0 / 60);
    Chip* goalChip = ChipAt(3, 0);
    ASSERT_NE(goalChip, nullptr);
    ASSERT_EQ(goalChip->chipType, c.chip);
    EXPECT_FALSE(goalChip->destroing) << "not collected while the level is not played";
    // No crush takes it, and it has no colour to count.
    bm->SlotCrush(3, 0, false, ScoreType::Match3, true, 0, -1, Side::Null, false, -1, false);
    EXPECT_EQ(ChipAt(3, 0), goalChip);
    EXPECT_EQ(goalChip->id, -1);
    gm->isPlaying = true;
    ASSERT_TRUE(Settle(5)) << Picture();
    EXPECT_NE(ChipAt(3, 0), goalChip) << "collected, and the exit refilled";
    EXPECT_EQ(gm->countOfEachTargetCount[k], 2) << "counted once";
    EXPECT_EQ(gm->targetBringDownRemainCount, 2);
    RunFrames(30, 1.0 / 60);
    EXPECT_EQ(gm->countOfEachTargetCount[k], 2);
    ExpectAllCountersZero("after the collection");
    EXPECT_EQ(PiecesOutsideCells(), 0);
    bm->RemoveBoard();
  }
}

}  // namespace
