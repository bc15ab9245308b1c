// Random and hinted swaps through the whole level scene on the built-in levels whose boards
// carry features (jelly, rails with portals, a rotating section, a digging board, number
// chocolate, rescue friends, yarn, milk cartons): every move must bring the board back to input
// with its counters at 0 and every piece in a cell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/animation_assistant.h"
#include "board/board_manager.h"
#include "data/map_data.h"
#include "engine/core/random.h"
#include "level/level_scene.h"
#include "tests/level/level_flow_fixture.h"
#include "tests/support/board_checks.h"

namespace {
using namespace oak;

class FeatureSoak : public oaktest::LevelFlowTest, public ::testing::WithParamInterface<int> {};

TEST_P(FeatureSoak, SwapsOnFeatureBoardsNeverHang) {
  const int kMovesPerLevel = 120;
  {
    const int gid = GetParam();
    ASSERT_TRUE(LevelScene::LoadBuiltInLevelAsMain(gid));
    LevelScene::Build();
    ASSERT_TRUE(WaitForInput(30));
    // Goals that cannot be met: the level goes on for every move of the soak.
    for (size_t i = 0; i < gm()->goals.countOfEachTargetCount.size(); ++i) {
      if (gm()->goals.countOfEachTargetCount[i] > 0) {
        gm()->goals.countOfEachTargetCount[i] = 9999;
        gm()->goals.countOfEachTargetCountPreValue[i] = 9999;
      }
    }
    gm()->goals.targetBringDownCount = gm()->goals.targetBringDownRemainCount = 9999;
    auto yarnBlocks = [&] {
      int n = 0;
      for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y) n += bm()->boardData->blocks[x][y] == IBlockType::Yarn;
      return n;
    };
    const int yarnAtStart = yarnBlocks();
    engine::Random rng(static_cast<uint64_t>(gid) * 7919);
    int turned = 0, played = 0;
    for (int move = 0; move < kMovesPerLevel; ++move) {
      const std::string what = "move " + std::to_string(move);
      gm()->tally.moveCount = 50;  // never runs out
      engine::Ref<Slot> corner = bm()->GetSlot(3, 5);
      if (rng.Next(3) == 0 || !PlayAnyMove()) {
        Chip* c = ChipAt(rng.Next(9), rng.Next(9));
        if (c) c->Swap(rng.Next(2) ? Side::Right : Side::Top);
        RunUntil([] { return !AnimationAssistant::main->Swaping(); }, 5);
      }
      RunFrames(1);
      if (!WaitForInput(60)) {
        // Only a decided level (its goals met) takes no further move.
        ASSERT_TRUE(gm()->life.isGameResult) << what << ": the board did not come back to input";
        break;
      }
      ASSERT_EQ(gm()->busy.matching, 0) << what;
      ASSERT_EQ(gm()->busy.animate, 0) << what;
      ASSERT_EQ(gm()->busy.dropLockCount, 0) << what;
      ASSERT_FALSE(gm()->life.isLockDrop) << what;
      ASSERT_EQ(oaktest::CountPiecesOutsideCells(bm()), 0) << what;
      if (bm()->GetSlot(3, 5) != corner.Get()) ++turned;
      ++played;
    }
    EXPECT_EQ(played, kMovesPerLevel) << "every move was played";
    if (gid == 24) EXPECT_GT(turned, 0) << "matches inside the section turned it";
    if (gid == 25) EXPECT_GT(MapData::main->currentLineDataIndex, 1) << "the digging board scrolled";
    if (gid == 26) { EXPECT_LT(yarnBlocks(), yarnAtStart) << "buttons broke and their threads were cut"; }
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, FeatureSoak, ::testing::Values(7, 11, 23, 24, 25, 26, 27, 28, 29));

}  // namespace
