// The HUD follows the level controller through its moves, score and goal events, bound once per
// level start, and a HUD that goes first leaves the controller nothing to call.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "board/animation_assistant.h"
#include "engine/core/game_object.h"
#include "level/c_panel_game_ui.h"
#include "level/game_main.h"
#include "tests/level/level_fixture.h"
#include "tests/support/input_helpers.h"

namespace {
using namespace oak;
using oaktest::LevelRows;

// Swapping (0,0) with (1,0) lines up three reds in the bottom row.
std::vector<std::string> Board() {
  return {"R:G R:G R:G R:G R:G", "N4 N5 N4 N5 N4", "N5 N4 N5 N4 N5", "N4 N5 N4 N5 N4", "N1 N2 N1 N1 N3"};
}

class HudEvents : public oaktest::LevelTest {
 protected:
  bool Start() { return StartLevel({LevelRows(Board(), false), GoalTarget::Score, 20, "N1:40"}); }
};

TEST_F(HudEvents, ARealSwapReachesTheHudThroughTheControllersEvents) {
  ASSERT_TRUE(Start());
  CPanelGameUI* hud = CPanelGameUI::Instance();
  ASSERT_NE(hud, nullptr);
  EXPECT_EQ(gm()->moveCountChanged.Count(), 1U);
  EXPECT_EQ(gm()->scoreChanged.Count(), 1U);
  EXPECT_EQ(gm()->collectChanged.Count(), 1U);
  EXPECT_EQ(hud->MovesText(), "20");
  const std::string scoreBefore = hud->ScoreText();
  EXPECT_EQ(hud->ShownCollectCount(CollectBlockType::NormalRed), 40);

  oaktest::Drag(ScreenOf(0, 0), ScreenOf(1, 0), 4);
  RunUntil([] { return !AnimationAssistant::main->Swaping(); }, 2);
  ASSERT_TRUE(WaitForInput());
  RunFrames(60);  // the score rolls in
  EXPECT_EQ(gm()->tally.moveCount, 19);
  EXPECT_EQ(hud->MovesText(), "19");
  EXPECT_NE(hud->ScoreText(), scoreBefore);
  EXPECT_EQ(hud->targetScore(), gm()->tally.score);
  const int left = gm()->goals.countOfEachTargetCount[GameMain::CollectIndex(CollectBlockType::NormalRed)];
  EXPECT_LT(left, 40);
  EXPECT_EQ(hud->ShownCollectCount(CollectBlockType::NormalRed), left);

  // The event alone moves the HUD: it is what the HUD listens to.
  gm()->moveCountChanged.Invoke(7);
  EXPECT_EQ(hud->MovesText(), "7");
  gm()->collectChanged.Invoke(CollectBlockType::NormalRed, 3);
  EXPECT_EQ(hud->ShownCollectCount(CollectBlockType::NormalRed), 3);
}

TEST_F(HudEvents, BindingAgainReplacesTheOldHandlers) {
  ASSERT_TRUE(Start());
  CPanelGameUI* hud = CPanelGameUI::Instance();
  ASSERT_NE(hud, nullptr);
  const std::array<int, 3> stars{100, 200, 300};
  hud->Reset(0, 12, stars, {}, 1);
  hud->Reset(0, 12, stars, {}, 1);
  EXPECT_EQ(gm()->moveCountChanged.Count(), 1U);
  EXPECT_EQ(gm()->scoreChanged.Count(), 1U);
  EXPECT_EQ(gm()->collectChanged.Count(), 1U);
  gm()->SetMoveCount(9);
  EXPECT_EQ(hud->MovesText(), "9");
}

TEST_F(HudEvents, AHudDestroyedFirstLeavesNoHandlerBehind) {
  ASSERT_TRUE(Start());
  CPanelGameUI* hud = CPanelGameUI::Instance();
  ASSERT_NE(hud, nullptr);
  engine::GameObject::Destroy(hud->gameObject());
  RunFrames(2);
  EXPECT_EQ(CPanelGameUI::Instance(), nullptr);
  EXPECT_TRUE(gm()->moveCountChanged.Empty());
  EXPECT_TRUE(gm()->scoreChanged.Empty());
  EXPECT_TRUE(gm()->collectChanged.Empty());
  // The controller goes on changing what it would show; nothing is left to call.
  gm()->SetMoveCount(3);
  gm()->SetScore(500);
  gm()->DecreaseCollect(CollectBlockType::NormalRed, false);
  EXPECT_EQ(gm()->tally.moveCount, 3);
  EXPECT_EQ(gm()->goals.countOfEachTargetCount[GameMain::CollectIndex(CollectBlockType::NormalRed)], 39);
}

}  // namespace
