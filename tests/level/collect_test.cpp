// Goal counters and collected items: committed at once, flown to the goal on the HUD, counted
// when they land; staggered when several start in one frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/pool/pool.h"
#include "engine/pool/pools.h"
#include "engine/render/sprite_renderer.h"
#include "level/c_panel_game_ui.h"
#include "pieces/spawn_string_effect.h"
#include "tests/level/level_fixture.h"

namespace {
using namespace oak;
using oaktest::LevelRows;

class Collect : public oaktest::LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    ASSERT_TRUE(
        StartLevel({LevelRows({"R:G R:G R:G", "N4 N5 N4", "N5 N4 N5"}, false), GoalTarget::Score, 20, "N1:5,N2:1"}));
    pool = engine::Pools::Get("GameEffect");
    ASSERT_NE(pool, nullptr);
  }
  // The effect names of the goal items that fly to the HUD: a plain piece or a special, per colour.
  static bool IsFlyingGoalItem(const std::string& name) {
    for (int k = 0; k < kChipColourCount; ++k) {
      if (name == SpawnStringEffect::Get(ForColour(SpawnStringEffectType::CandyCollectTailBlockRed, k)) ||
          name == SpawnStringEffect::Get(ForColour(SpawnStringEffectType::CandyCollectTailRed, k)))
        return true;
    }
    return false;
  }
  // Flying goal items out of the effect pool, in the order they were made.
  std::vector<engine::Ref<engine::GameObject>> Flying() {
    std::vector<engine::Ref<engine::GameObject>> out;
    for (const auto& child : pool->gameObject()->children()) {
      if (IsFlyingGoalItem(child->name()) && pool->IsSpawned(child.get())) out.emplace_back(child.get());
    }
    return out;
  }
  engine::Pool* pool = nullptr;
  const engine::Vector3 from{0, -200, 0};
};

TEST_F(Collect, ItemsStartedInOneFrameAreStaggeredAndLandInTurn) {
  for (int i = 0; i < 3; ++i) gm()->DecreaseCollectCandy(from, 0);
  EXPECT_EQ(gm()->goals.countOfEachTargetCountPreValue[0], 2) << "committed at once";
  EXPECT_EQ(gm()->goals.countOfEachTargetCount[0], 5);
  auto items = Flying();
  ASSERT_EQ(items.size(), 3u);
  RunFrames(1);
  gm()->DecreaseCollectCandy(from, 0);  // the next frame: no stagger again
  items = Flying();
  ASSERT_EQ(items.size(), 4u);

  const engine::Vector3 target =
      CPanelGameUI::Instance()->GetCollectObjectGameCameraPosition(CollectBlockType::NormalRed);
  const float flight = GameMain::CalculateThrowingTime(from, target);
  ASSERT_GT(flight, 0.5f);
  std::vector<int> startFrame(4, -1);
  std::vector<int> landed;  // frames at which the goal count dropped
  int count = gm()->goals.countOfEachTargetCount[0];
  for (int f = 1; f < 150; ++f) {
    RunFrames(1);
    for (size_t i = 0; i < items.size(); ++i) {
      engine::GameObject* go = items[i].Get();
      if (startFrame[i] < 0 && go && pool->IsSpawned(go) &&
          engine::Vector3::Distance(go->transform()->position(), from) > 0.01f)
        startFrame[i] = f;
    }
    while (gm()->goals.countOfEachTargetCount[0] < count) {
      --count;
      landed.push_back(f);
    }
  }
  // Frames counted from the first throw; the fourth was thrown one frame later.
  EXPECT_LE(startFrame[0], 1);
  EXPECT_NEAR(startFrame[1], 12, 1);
  EXPECT_NEAR(startFrame[2], 24, 1);
  EXPECT_LE(startFrame[3], 2);
  ASSERT_EQ(landed.size(), 4u);
  // Each lands (flight + stagger - 0.3 s) after its throw.
  const double fps = 60;
  std::vector<double> expected{flight - 0.3, flight + 1 / fps - 0.3, flight + 0.2 - 0.3, flight + 0.4 - 0.3};
  std::sort(expected.begin(), expected.end());
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(landed[i] / fps, expected[i], 2.5 / fps) << "item " << i;
  EXPECT_EQ(gm()->goals.countOfEachTargetCount[0], 1);
  EXPECT_EQ(gm()->busy.throwingCollectItemCount, 0);
  EXPECT_EQ(CPanelGameUI::Instance()->ShownCollectCount(CollectBlockType::NormalRed), 1);
  EXPECT_EQ(gm()->tally.score, 4 * 4000);
  // Back in the pool as a reused item must start: full scale, opaque white.
  for (auto& r : items) {
    engine::GameObject* go = r.Get();
    ASSERT_NE(go, nullptr);
    EXPECT_FALSE(pool->IsSpawned(go));
    EXPECT_EQ(go->transform()->localScale(), engine::Vector3::one());
    EXPECT_EQ(go->Get<engine::SpriteRenderer>()->color(), engine::Color::white());
  }
}

TEST_F(Collect, AGoalWithOneLeftTakesOnlyTheFirstOfTwoPieces) {
  gm()->DecreaseCollectCandy(from, 1);
  gm()->DecreaseCollectCandy(from, 1);
  EXPECT_EQ(Flying().size(), 1u);
  EXPECT_EQ(gm()->busy.throwingCollectItemCount, 1);
  EXPECT_TRUE(RunUntil([&] { return gm()->busy.throwingCollectItemCount == 0; }, 3));
  EXPECT_EQ(gm()->goals.countOfEachTargetCount[1], 0);
}

TEST_F(Collect, TwoItemsThrownRegardlessLowerTheGoalOnlyOnce) {
  for (int i = 0; i < 2; ++i) {
    engine::GameObject* item = pool->Spawn(SpawnStringEffect::Get(96)).Get();
    ASSERT_NE(item, nullptr);
    item->transform()->SetPosition(from);
    gm()->ThrowCollectItem(item, CollectBlockType::NormalOrange, 0, pool);
  }
  EXPECT_EQ(Flying().size(), 2u);
  EXPECT_TRUE(RunUntil([&] { return gm()->busy.throwingCollectItemCount == 0; }, 3));
  EXPECT_EQ(gm()->goals.countOfEachTargetCount[1], 0);
  EXPECT_EQ(gm()->tally.score, 4000);
}

TEST_F(Collect, AnItemForAMetGoalStaysPutAndCountsNothing) {
  gm()->goals.countOfEachTargetCount[1] = 0;
  engine::GameObject* item = pool->Spawn(SpawnStringEffect::Get(96)).Get();
  item->transform()->SetPosition(from);
  engine::Ref<engine::GameObject> ref(item);
  gm()->ThrowCollectItem(item, CollectBlockType::NormalOrange, 0, pool);
  RunFrames(20);
  ASSERT_TRUE(ref);
  EXPECT_EQ(ref->transform()->position(), from);
  EXPECT_TRUE(RunUntil([&] { return !pool->IsSpawned(ref.Get()); }, 3)) << "removed after its flight time";
  EXPECT_EQ(gm()->tally.score, 0);
}

TEST_F(Collect, RoadAndRescueGoalsFollowTheirOwnRules) {
  std::vector<std::pair<CollectBlockType, int>> told;
  gm()->collectChanged.Add([&](CollectBlockType t, int n) { told.emplace_back(t, n); });
  // The road goal's item flies even with its count at 0 and ticks the goal.
  engine::GameObject* road = pool->Spawn(SpawnStringEffect::Get(97)).Get();
  road->transform()->SetPosition(from);
  gm()->ThrowCollectItem(road, CollectBlockType::MarigroveConnect, 0, pool);
  ASSERT_TRUE(RunUntil([&] { return gm()->busy.throwingCollectItemCount == 0; }, 3));
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], std::make_pair(CollectBlockType::MarigroveConnect, -1));
  // A rescued friend lowers the count of friends on the board even when its goal is met.
  bm()->remainRescueFriendInBoard = 2;
  gm()->DecreaseCollect(CollectBlockType::RescueFriend, true);
  EXPECT_EQ(bm()->remainRescueFriendInBoard, 1);
  EXPECT_EQ(gm()->tally.score, 0);
}

TEST_F(Collect, ThrowingTimeGrowsWithTheCubeRootOfTheDistance) {
  const struct {
    float cells;
    float seconds;
  } rows[] = {{0, 0}, {1, 0.5f}, {8, 1.0f}, {27, 1.5f}};
  for (const auto& r : rows) {
    EXPECT_NEAR(GameMain::CalculateThrowingTime({0, 0, 0}, {r.cells * 68, 0, 0}), r.seconds, 1e-4) << r.cells;
  }
}

TEST_F(Collect, AMakeGoalWithoutAFlyingObjectStillLands) {
  // No effect object exists for made 2 x 2 pieces: the goal lands unseen after the flight.
  gm()->goals.countOfEachTargetCount[static_cast<int>(CollectBlockType::MakeCandyChip)] = 1;
  gm()->goals.countOfEachTargetCountPreValue[static_cast<int>(CollectBlockType::MakeCandyChip)] = 1;
  gm()->DecreaseCollectMakeSpecialBlock(CollectBlockType::MakeCandyChip, from, 0);
  EXPECT_EQ(gm()->goals.countOfEachTargetCountPreValue[static_cast<int>(CollectBlockType::MakeCandyChip)], 0);
  EXPECT_EQ(gm()->busy.throwingCollectItemCount, 1);
  ASSERT_TRUE(RunUntil([&] { return gm()->busy.throwingCollectItemCount == 0; }, 3));
  EXPECT_EQ(gm()->goals.countOfEachTargetCount[static_cast<int>(CollectBlockType::MakeCandyChip)], 0);
}

}  // namespace
