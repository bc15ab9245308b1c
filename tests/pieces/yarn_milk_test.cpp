// Yarn lines with their cloth buttons and the milk carton, on boards written as level text:
// button hits from matches beside it and on it, the cut of every thread leaving a broken button,
// the far button that breaks whole, the carton's milk rows and the milk that starts at its target.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/board_manager.h"
#include "board/slot.h"
#include "engine/render/sprite_renderer.h"
#include "pieces/milk_carton.h"
#include "pieces/yarn.h"
#include "tests/pieces/pieces_fixture.h"

namespace {
using namespace oak;

class YarnAndMilk : public oaktest::PiecesTest {
 protected:
  // `rows` (top first) under a row of generators.
  void BuildRows(std::vector<std::string> rows, GoalTarget goal = GoalTarget::Score) {
    const size_t width = std::count(rows.front().begin(), rows.front().end(), ' ') + 1;
    std::string top;
    for (size_t i = 0; i < width; ++i) top += (i ? " " : "") + std::string("R:G");
    rows.insert(rows.begin(), top);
    oaktest::LevelText spec(oaktest::BoardRows(rows));
    spec.goal = goal;
    Build(spec);
  }
  Yarn* YarnAt(int x, int y) const { return engine::ComponentAs<Yarn>(bm->GetBlock(x, y)); }
  // A match-like crush of one cell: its piece and the blocks beside it that react to it.
  void Match(int x, int y) { bm->SlotCrush(x, y, {.radius = true, .scoreType = ScoreType::Match3, .fromCrushId = 0}); }
  // A special's blast on one cell: the cell only.
  void Blast(int x, int y) { bm->SlotCrush(x, y, {.scoreType = ScoreType::Match3, .fromCrushId = 0}); }
  void NextEvent() { gm->EventCounter(); }
  bool Gone(int x, int y) const {
    return !YarnAt(x, y) && bm->boardData->blocks[x][y] == IBlockType::None && At(x, y)->gravity;
  }
};

TEST_F(YarnAndMilk, TwoMatchesBesideALevelTwoButtonInOneEventBreakItAndItsThreadAndTheFarButton) {
  BuildRows({"N1 N2 N3", "N3 N4 N1", "E:YARN.2 E:YARN E:YARN.1"});
  Yarn* button = YarnAt(0, 0);
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->EnableBoosterHammer());
  EXPECT_FALSE(YarnAt(1, 0)->EnableBoosterHammer()) << "a thread cell takes no hammer";
  NextEvent();
  Match(0, 1);
  EXPECT_EQ(button->clothButtonLevel, 1);
  Match(0, 1);  // no once-per-event guard: the second hit counts too
  EXPECT_EQ(button->clothButtonLevel, 0);
  RunFrames(240, 1.0 / 60);
  for (int x = 0; x < 3; ++x) EXPECT_TRUE(Gone(x, 0)) << x << " " << Picture();
  ASSERT_TRUE(Settle(10)) << Picture();
  for (int x = 0; x < 3; ++x) EXPECT_NE(ChipAt(x, 0), nullptr) << "refilled " << x;
  ExpectAllCountersZero("after the cut");
}

TEST_F(YarnAndMilk, AThreadCellTakesNoHitFromItsCellOrBesideIt) {
  BuildRows({"N1 N2 N3", "N3 N4 N1", "E:YARN.1 E:YARN E:YARN.1"});
  Yarn* thread = YarnAt(1, 0);
  ASSERT_NE(thread, nullptr);
  NextEvent();
  Blast(1, 0);
  Match(1, 1);
  EXPECT_EQ(YarnAt(0, 0)->clothButtonLevel, 1) << "a match above the thread is beside neither button";
  RunFrames(120, 1.0 / 60);
  EXPECT_EQ(YarnAt(1, 0), thread);
  EXPECT_EQ(thread->dicYarnImg.size(), 2u);
  EXPECT_FALSE(thread->TakesHits());
}

TEST_F(YarnAndMilk, ABrokenButtonCutsItsThreadAndTheFarButtonBreaksOnlyWithoutAnotherThread) {
  // Buttons at x = 0, 2 and 4; the middle one (level 2) holds threads to both others.
  BuildRows({"N1 N2 N3 N4 N1", "N3 N4 N1 N2 N3", "E:YARN.1 E:YARN E:YARN.2 E:YARN E:YARN.1"});
  Yarn* middle = YarnAt(2, 0);
  ASSERT_NE(middle, nullptr);
  NextEvent();
  Blast(0, 0);
  RunFrames(240, 1.0 / 60);
  EXPECT_TRUE(Gone(0, 0));
  EXPECT_TRUE(Gone(1, 0));
  ASSERT_EQ(YarnAt(2, 0), middle) << "it still has its thread to the right";
  EXPECT_EQ(middle->clothButtonLevel, 2);
  EXPECT_FALSE(middle->dicYarnImg.contains(Side::Left));
  EXPECT_FALSE(middle->dicYarn.contains(Side::Left));
  EXPECT_NE(YarnAt(3, 0), nullptr);

  NextEvent();
  Blast(4, 0);
  RunFrames(300, 1.0 / 60);
  for (int x = 0; x < 5; ++x) EXPECT_TRUE(Gone(x, 0)) << x << " " << Picture();
  ASSERT_TRUE(Settle(10)) << Picture();
  ExpectAllCountersZero("after both cuts");
}

TEST_F(YarnAndMilk, AButtonWithThreadsOnFourSidesCutsThemAll) {
  BuildRows({"N1 E:YARN.1 N3", "N4 E:YARN N2", "E:YARN.1 E:YARN.3 E:YARN.1", "N2 E:YARN.1 N4"});
  Yarn* centre = YarnAt(1, 1);
  ASSERT_NE(centre, nullptr);
  for (int i = 0; i < 3; ++i) {
    NextEvent();
    Blast(1, 1);
  }
  EXPECT_EQ(centre->clothButtonLevel, 0);
  RunFrames(360, 1.0 / 60);
  for (auto [x, y] : std::vector<std::pair<int, int>>{{1, 1}, {0, 1}, {2, 1}, {1, 0}, {1, 2}, {1, 3}})
    EXPECT_TRUE(Gone(x, y)) << x << "," << y << " " << Picture();
  ASSERT_TRUE(Settle(10)) << Picture();
  ExpectAllCountersZero("after the four cuts");
}

TEST_F(YarnAndMilk, BadLinksNeverMakeACutWalkForEver) {
  // Links that bad data could leave: a thread linked back to the button it starts from and two
  // threads linked to each other in a ring.
  BuildRows({"N1 N2 N3 N4", "N3 N4 N1 N2", "E:YARN.1 E:YARN E:YARN E:YARN.1"});
  Yarn* a = YarnAt(1, 0);
  Yarn* b = YarnAt(2, 0);
  ASSERT_TRUE(a && b);
  a->dicYarn[Side::Right] = b;
  b->dicYarn[Side::Right] = a;
  YarnAt(3, 0)->dicYarn.clear();
  NextEvent();
  Blast(0, 0);
  RunFrames(300, 1.0 / 60);
  EXPECT_TRUE(Gone(0, 0));
  EXPECT_TRUE(Gone(1, 0));
  EXPECT_TRUE(Gone(2, 0));
  ASSERT_TRUE(Settle(10)) << Picture();
}

// --- milk carton ---

// Milk in row 0, the bells (the target) in row 2, cartons at (1, 1) and (3, 1).
const std::vector<std::string> kMilkRows{"N1 N2 N3 N4", "N2:BDE N3:BDE N4:BDE N1:BDE", "N3 O10 N1 O10",
                                         "N4:MK N1:MK N2:MK N3:MK"};

TEST_F(YarnAndMilk, ACartonRaisesTheMilkOnlyFromItsOwnCellAndTheSecondRowFreesTheCrackers) {
  BuildRows(kMilkRows, GoalTarget::CollectCracker);
  auto* carton = engine::ComponentAs<MilkCarton>(bm->GetBlock(1, 1));
  ASSERT_NE(carton, nullptr);
  EXPECT_TRUE(carton->EnableBoosterHammer());
  EXPECT_TRUE(carton->EnableBoosterCandyPack());
  ASSERT_EQ(bm->listMilkCarton.size(), 2u);
  ASSERT_EQ(bm->listCowBell.size(), 4u);
  EXPECT_EQ(gm->obstacles.curOreoMilkHeight, 0);
  EXPECT_EQ(gm->obstacles.targetOreoMilkHeight, 2);
  auto milkShown = [&](int x, int y) {
    const engine::SpriteRenderer* r = At(x, y)->MilkLayer.Get();
    return r && r->enabled();
  };
  EXPECT_FALSE(milkShown(0, 1));

  NextEvent();
  Match(1, 2);  // beside it
  Match(0, 1);
  EXPECT_EQ(gm->obstacles.curOreoMilkHeight, 0) << "a match beside it never reaches it";
  Blast(1, 1);
  EXPECT_EQ(gm->obstacles.curOreoMilkHeight, 1);
  for (int x = 0; x < 4; ++x) EXPECT_TRUE(milkShown(x, 1)) << x;
  EXPECT_FALSE(gm->obstacles.canMakeOreoCracker);
  EXPECT_EQ(bm->listMilkCarton.size(), 2u) << "the first row leaves every carton";

  NextEvent();
  Blast(3, 1);
  EXPECT_EQ(gm->obstacles.curOreoMilkHeight, 2);
  EXPECT_TRUE(gm->obstacles.canMakeOreoCracker);
  EXPECT_TRUE(bm->listMilkCarton.empty());
  EXPECT_TRUE(bm->listCowBell.empty());
  EXPECT_EQ(bm->GetBlock(1, 1), nullptr) << "every carton leaves, the one not hit too";
  EXPECT_EQ(bm->GetBlock(3, 1), nullptr);
  ASSERT_TRUE(Settle(10)) << Picture();
}

TEST_F(YarnAndMilk, ALineThroughTwoCartonsRaisesTheMilkTwoRows) {
  BuildRows({"N1 N2 N3 N4", "N2 N3 N4 N1", "N2:BDE N3:BDE N4:BDE N1:BDE", "N1 N2 N3 N4", "N3 O10 N1 O10",
             "N4:MK N1:MK N2:MK N3:MK"},
            GoalTarget::CollectCracker);
  ASSERT_EQ(gm->obstacles.targetOreoMilkHeight, 3);
  NextEvent();
  for (int x = 0; x < 4; ++x) Blast(x, 1);
  EXPECT_EQ(gm->obstacles.curOreoMilkHeight, 2);
  EXPECT_FALSE(gm->obstacles.canMakeOreoCracker);
  EXPECT_EQ(bm->listMilkCarton.size(), 2u);
}

TEST_F(YarnAndMilk, MilkAtOrPastItsTargetStillLetsTheCrackersCome) {
  // The milk starts in row 3, above the bells of row 2: the exact-row test would never pass.
  BuildRows({"N1:MK N2:MK N3:MK N4:MK", "N2:BDE N3:BDE N4:BDE N1:BDE", "N3 O10 N1 O10", "N4:MK N1:MK N2:MK N3:MK"},
            GoalTarget::CollectCracker);
  EXPECT_EQ(gm->obstacles.curOreoMilkHeight, 3);
  EXPECT_TRUE(gm->obstacles.canMakeOreoCracker);
  EXPECT_TRUE(bm->listMilkCarton.empty());
  EXPECT_EQ(bm->GetBlock(1, 1), nullptr);
  ASSERT_TRUE(Settle(10)) << Picture();

  // Milk one row short whose hit lands past the target (two rows at once) frees them too.
  bm->RemoveBoard();
  BuildRows({"N1 N2 N3 N4", "N2:BDE N3:BDE N4:BDE N1:BDE", "N3 O10 N1 O10", "N4:MK N1:MK N2:MK N3:MK"},
            GoalTarget::CollectCracker);
  gm->obstacles.curOreoMilkHeight = 2;  // as if a row had been filled past the bells' row - 1
  gm->obstacles.targetOreoMilkHeight = 2;
  NextEvent();
  Blast(1, 1);
  EXPECT_EQ(gm->obstacles.curOreoMilkHeight, 3);
  EXPECT_TRUE(gm->obstacles.canMakeOreoCracker);
  EXPECT_TRUE(bm->listMilkCarton.empty());
}

}  // namespace
