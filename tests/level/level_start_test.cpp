// The start of a level: its moves after balancing, the analytics record, the goals, the music,
// the level logs sent to the game server, and the plain HUD.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "analytics/app_event_manager.h"
#include "data/player_data_manager.h"
#include "data/server_data_table.h"
#include "engine/audio/sound_manager.h"
#include "engine/platform/reachability.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "level/c_panel_game_ui.h"
#include "level/in_game_ui_collect_block.h"
#include "level/in_game_ui_orientation_variable.h"
#include "level/level_scene.h"
#include "online/game_server.h"
#include "online/net_request_level_clear_rate_log.h"
#include "online/recording_game_server_transport.h"
#include "tests/level/level_fixture.h"
#include "tests/support/input_helpers.h"

namespace {
using namespace oak;
using oaktest::LevelRows;

// Rows are listed from the top down, so the last string is y = 0. Swapping (0,0) with (1,0) turns
// its N1 N2 N1 N1 into N2 N1 N1 N1, a run of three reds, which is how the level log test wins. The
// N4 and N5 rows alternate, so they hold no ready run.
std::vector<std::string> Board() {
  return {"R:G R:G R:G R:G R:G", "N4 N5 N4 N5 N4", "N5 N4 N5 N4 N5", "N4 N5 N4 N5 N4", "N1 N2 N1 N1 N3"};
}

class LevelStart : public oaktest::LevelTest {
 protected:
  // The default goal asks for 40 of N6, a colour the start rows above do not contain, so a test
  // that only starts the level opens with the goal fully unmet.
  oaktest::LevelSpec Spec(int moves = 20, const std::string& collect = "N6:40") {
    return {LevelRows(Board(), false), GoalTarget::Score, moves, collect};
  }
};

TEST_F(LevelStart, MovesAfterDynamicBalancingOrTheWinningStreak) {
  {
    SCOPED_TRACE("dynamic balancing: three fewer, one more");
    // Fetched before the table is changed: loading the options after the assignments below could
    // overwrite them.
    PlayerDataManager* player = PlayerDataManager::Instance();  // it loads the tables' options
    ServerDataTable* t = ServerDataTable::Instance();
    t->DynamicBalancingOnOff = true;
    t->DynamicBalancingWinningStreakCount = 1;
    t->DynamicBalancingTryCount = 0;
    t->m_arrayDynamicBalancingSuc.assign(1, {});
    // Every entry of a row holds the same number, so the result does not depend on which entry the
    // level picks.
    t->m_arrayDynamicBalancingSuc[0].values = {3, 3, 3, 3, 3, 3, 3, 3, 3, 3};
    t->m_arrayDynamicBalancingTry.assign(1, {});
    t->m_arrayDynamicBalancingTry[0].values = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    // The streak would take moves too, but balancing takes precedence.
    t->WinningStreakEventEnabled = true;
    t->WinningStreakEventDecreaseMoveCount_2 = 2;
    player->winningStreakCount = 2;
    ASSERT_TRUE(StartLevel(Spec(20)));
    // 20 - 3 + 1 = 18. Had the streak's two moves been taken off as well, the count would be 16.
    EXPECT_EQ(gm()->moveCount, 18);
  }
  {
    SCOPED_TRACE("winning streak of two: two fewer");
    // The second case needs a new state, because the first one left balancing on and a level
    // running. Both managers are fetched again afterwards instead of keeping pointers across the
    // reset.
    Fresh();
    PlayerDataManager* player = PlayerDataManager::Instance();
    ServerDataTable* t = ServerDataTable::Instance();
    t->DynamicBalancingOnOff = false;
    t->WinningStreakEventEnabled = true;
    t->WinningStreakEventStartLevel = 0;
    t->WinningStreakEventDecreaseMoveCount_2 = 2;
    player->winningStreakCount = 2;
    ASSERT_TRUE(StartLevel(Spec(20)));
    EXPECT_EQ(gm()->moveCount, 18);
    EXPECT_EQ(CPanelGameUI::Instance()->MovesText(), "18");
  }
}

TEST_F(LevelStart, ThePreGameBoostersAreWrittenForAnalytics) {
  PlayerDataManager::Instance()->runPreBooster = {false, true, false};
  ASSERT_TRUE(StartLevel(Spec()));
  // One digit for each flag in order, 1 where the booster is chosen: false, true, false gives 010.
  EXPECT_EQ(AppEventManager::m_TempBox.stagePreBoosterInfo, "010");
  EXPECT_EQ(analytics->Count("SendAppEventTimeSpent"), 1);
  EXPECT_EQ(analytics->Named("SendAppEventTimeSpent")[0].Param("where"), "Lobby");
}

TEST_F(LevelStart, TheLaterOfTwoEntriesOfOneGoalCounts) {
  ASSERT_TRUE(StartLevel(Spec(20, "N6:10,N6:15")));
  // N6 has index 5, since colours count from 0. The result 15 tells replacement apart from both
  // other outcomes: adding the entries would give 25, and keeping the first would give 10.
  EXPECT_EQ(gm()->countOfEachTargetCount[5], 15);
  EXPECT_EQ(gm()->countOfEachTargetCountPreValue[5], 15);
  EXPECT_TRUE(gm()->isCollectMode);
  EXPECT_EQ(CPanelGameUI::Instance()->GoalsText(), "Purple 15");
}

TEST_F(LevelStart, ABonusLevelHasNoJingleAndItsMusicStartsAtOnce) {
  // Built by hand so that the music is checked just three frames after the scene exists, far
  // sooner than a jingle delay such as the 2.7 s of a jelly level would end.
  MakeLevel({LevelRows(Board(), false), GoalTarget::BonusScore, 20, "N6:40"});
  LevelScene::Build();
  RunFrames(3);
  engine::SoundManager* sm = engine::SoundManager::Existing();
  ASSERT_NE(sm, nullptr);
  EXPECT_EQ(sm->CurrentConnection(), "BGM");
  EXPECT_EQ(GameMain::StartJingleDelay(GoalTarget::BonusScore), 0.0f);
  EXPECT_EQ(GameMain::StartJingleDelay(GoalTarget::Jelly), 2.7f);
  EXPECT_EQ(GameMain::StartJingleDelay(GoalTarget::RescueGingerMan), 4.366f);
}

TEST_F(LevelStart, TheLevelLogsGoToTheGameServer) {
  // The network status and the recording transport must be in place before CompleteGameStart(),
  // because that call already sends the start log. The log is read back below before any scene is
  // built.
  engine::Reachability::SetStatus(engine::ReachabilityStatus::Verified);
  auto transport = std::make_shared<RecordingGameServerTransport>();
  GameServer::SetTransport(transport);
  MakeLevel(Spec(1, "N1:3"));
  GameMain::CompleteGameStart();
  EXPECT_EQ(AppEventManager::m_TempBox.sessionGamePlayCount, 1);
  EXPECT_EQ(analytics->Count("SendAppEventLevelStart"), 1);
  auto starts = transport->RequestsTo(NetRequestLevelClearRateLog::kPathStart);
  // Stops the test unless exactly one log was sent, since the lines below index the first.
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].Field("gid"), "1");
  EXPECT_TRUE(starts[0].Field("episode").has_value());
  EXPECT_TRUE(starts[0].Field("event_episode").has_value());

  // Won with one move: the clear log carries the moves used.
  LevelScene::Build();
  ASSERT_TRUE(WaitForInput());
  // The drag lines up three reds at (1,0) to (3,0), which meets the goal N1:3 with the single move
  // the level allows. The match still has to be played out, so the result is awaited for up to 15
  // s.
  oaktest::Drag(ScreenOf(0, 0), ScreenOf(1, 0), 3);
  ASSERT_TRUE(RunUntil([&] { return gm()->isGameResult; }, 15));
  auto ends = transport->RequestsTo(NetRequestLevelClearRateLog::kPathEnd);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].Field("used_move"), "1");
  // The transport is static state that outlives this test, so it is taken out again.
  GameServer::SetTransport(nullptr);
}

TEST_F(LevelStart, TheHudShowsMovesScoreAndGoalsAndRollsTheScore) {
  ASSERT_TRUE(StartLevel(Spec(20, "N1:12,B:3")));
  CPanelGameUI* hud = CPanelGameUI::Instance();
  ASSERT_NE(hud, nullptr);
  EXPECT_EQ(hud->MovesText(), "20");
  EXPECT_EQ(hud->ScoreText(), "0");
  EXPECT_EQ(hud->LevelText(), "Level 1");
  EXPECT_EQ(hud->GoalsText(), "Red 12  Rock 3");
  // Goal items fly to their goal's icon: the target seen by the board camera is the icon's place
  // on the screen, in the goals box at the top left, the goals in the level's order.
  float lastX = 0;
  // Positions count from the lower left, so y above 1050 is near the top of a screen 1280 high.
  // Comparing x with the previous icon checks the order: red must be right of 0, and the rock
  // right of red.
  for (CollectBlockType type : {CollectBlockType::NormalRed, CollectBlockType::RockCandy}) {
    const engine::Vector3 icon = hud->varPortrait->dicCollectObjs.at(type)->ImageTarget->transform()->position();
    const engine::Vector3 at =
        engine::Camera::main()->WorldToScreenPoint(hud->GetCollectObjectGameCameraPosition(type));
    EXPECT_NEAR(at.x, icon.x, 1);
    EXPECT_NEAR(at.y, icon.y, 1);
    EXPECT_LT(at.x, 360);
    EXPECT_GT(at.y, 1050);
    EXPECT_GT(at.x, lastX);
    lastX = at.x;
  }
  // The shown score runs after the real one: after 3 frames it must lie strictly between 0 and
  // 1000, which rules out both a jump and a standstill, and 14 frames later it must have arrived.
  gm()->SetScore(1000);
  RunFrames(3);
  EXPECT_GT(hud->currentScore(), 0);
  EXPECT_LT(hud->currentScore(), 1000);
  RunFrames(14);  // 0.25 s after the change
  EXPECT_EQ(hud->currentScore(), 1000);
  EXPECT_EQ(hud->ScoreText(), "1,000");
  // The argument is the new count, not a difference, and a negative one is held at 0, which the
  // HUD then shows.
  gm()->SetMoveCount(-3);
  EXPECT_EQ(gm()->moveCount, 0);
  EXPECT_EQ(hud->MovesText(), "0");
}

}  // namespace
