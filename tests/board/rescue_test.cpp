// The rescue goal: a figure under an area of cells is freed once its last cover is gone, and it
// counts for the goal even when it is destroyed while it wakes.
#include <string>

#include "engine/core/game_object.h"
#include "engine/pool/templates.h"
#include "engine/render/sprite_renderer.h"
#include "tests/board/board_fixture.h"

namespace {

using namespace oak;
using oaktest::BoardText;
using oaktest::LevelText;

class Rescue : public oaktest::BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    if (!engine::Templates::Has("Eff_Saveginger_21")) {
      engine::Templates::Register("Eff_Saveginger_21",
                                  [](engine::GameObject& root) { root.Add<engine::SpriteRenderer>("white"); });
    }
  }
  // A 1 x 2 figure under (2, 5) and (2, 4), both under rock candy; the goal is that one figure.
  void BuildFigure() {
    LevelText lt{BoardText({{{2, 5}, "R:RB12:B1"}, {{2, 4}, "R:B1"}})};
    lt.collect = "RB:1";
    Build(lt);
    ASSERT_EQ(bm->ObjRescueGingerMan.count("2x5"), 1u);
    gm->goals.countOfEachTargetCount[static_cast<int>(CollectBlockType::RescueGingerMan)] = 1;
    gm->goals.countOfEachTargetCountPreValue[static_cast<int>(CollectBlockType::RescueGingerMan)] = 1;
  }
  int Count() const { return gm->goals.countOfEachTargetCount[static_cast<int>(CollectBlockType::RescueGingerMan)]; }
  int Pending() const {
    return gm->goals.countOfEachTargetCountPreValue[static_cast<int>(CollectBlockType::RescueGingerMan)];
  }
  void Clear(int x, int y) {
    At(x, y)->RockCandyRemove();
    gm->CheckRescueGingerMan(x, y);
  }
};

TEST_F(Rescue, TheFigureIsFreedOnceWhenItsLastCellIsClear) {
  BuildFigure();
  EXPECT_EQ(bm->boardData->rescueGinerManSize[2][4], RescueGingerManSize::Size1x2);
  Clear(2, 5);
  EXPECT_EQ(bm->ObjRescueGingerMan.count("2x5"), 1u) << "(2, 4) still has its candy";
  EXPECT_EQ(Pending(), 1);
  Clear(2, 4);
  gm->CheckRescueGingerMan(2, 5);  // the same area again in the same frame
  EXPECT_TRUE(bm->ObjRescueGingerMan.empty());
  EXPECT_EQ(Pending(), 0) << "the pending count drops at the start of the release";
  EXPECT_EQ(Count(), 1);
  ASSERT_TRUE(RunUntil([&] { return Count() == 0; }, 5));
  EXPECT_EQ(Pending(), 0) << "released once";
  gm->CheckRescueGingerMan(2, 4);
  EXPECT_EQ(Count(), 0);
  EXPECT_TRUE(RunUntil([&] { return gm->IsCompletedThrowCollectItem(); }, 3));
}

TEST_F(Rescue, AFigureDestroyedWhileItWakesStillCounts) {
  BuildFigure();
  engine::Ref<engine::GameObject> figure = bm->ObjRescueGingerMan["2x5"];
  Clear(2, 5);
  Clear(2, 4);
  RunFrames(10);
  ASSERT_TRUE(figure);
  engine::GameObject::Destroy(figure.Get());
  ASSERT_TRUE(RunUntil([&] { return Count() == 0; }, 5)) << "the goal is not left waiting for it";
  EXPECT_TRUE(RunUntil([&] { return gm->IsCompletedThrowCollectItem(); }, 3));
}

// Checks on cells of no figure, or outside the grid, do nothing.
TEST_F(Rescue, ChecksOutsideAnyFigureDoNothing) {
  BuildFigure();
  for (auto [x, y] : {std::pair{0, 0}, std::pair{-1, 3}, std::pair{9, 9}, std::pair{2, 6}})
    gm->CheckRescueGingerMan(x, y);
  EXPECT_EQ(bm->ObjRescueGingerMan.size(), 1u);
}

}  // namespace
