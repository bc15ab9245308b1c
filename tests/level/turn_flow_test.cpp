// A level played in the whole level scene: moves counted by turn, a swap that goes back, the
// five-moves text, win and loss, and the session loop's guarantees.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analytics/app_event_manager.h"
#include "board/animation_assistant.h"
#include "board/control_assistant.h"
#include "engine/audio/sound_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/pool/pool.h"
#include "engine/pool/pools.h"
#include "level/c_panel_game_ui.h"
#include "level/level_scene.h"
#include "pieces/simple_chip.h"
#include "pieces/spawn_string_effect.h"
#include "tests/level/level_fixture.h"
#include "tests/support/input_helpers.h"

namespace {
using namespace oak;
using oaktest::LevelRows;

// Swapping (0,0) with (1,0) lines up three reds in the bottom row; (3,0) with (4,0) makes
// nothing. The top row refills from generators.
std::vector<std::string> Board() {
  return {"R:G R:G R:G R:G R:G", "N4 N5 N4 N5 N4", "N5 N4 N5 N4 N5", "N4 N5 N4 N5 N4", "N1 N2 N1 N1 N3"};
}

class TurnFlow : public oaktest::LevelTest {
 protected:
  // Drags one piece onto another and runs until the swap's motion is over.
  void Swipe(int fx, int fy, int tx, int ty) {
    oaktest::Drag(ScreenOf(fx, fy), ScreenOf(tx, ty), 4);
    RunUntil([] { return !AnimationAssistant::main->Swaping(); }, 2);
  }
  oaktest::LevelSpec Spec(int moves, const std::string& collect) {
    return {LevelRows(Board(), false), GoalTarget::Score, moves, collect};
  }
  // Runs until the level is decided; false after maxSeconds.
  bool RunToResult(double maxSeconds = 20) {
    return RunUntil([this] { return gm()->life.isGameResult; }, maxSeconds);
  }
};

TEST_F(TurnFlow, AMatchingSwapCostsOneMoveAndTheTurnEnds) {
  ASSERT_TRUE(StartLevel(Spec(20, "N5:40")));
  EXPECT_EQ(gm()->tally.moveCount, 20);
  Swipe(0, 0, 1, 0);
  EXPECT_EQ(gm()->tally.moveCount, 19);
  EXPECT_EQ(gm()->tally.usedMoveCount, 1);
  EXPECT_EQ(AppEventManager::m_TempBox.UsedMoveCount, 1);
  EXPECT_FALSE(gm()->turn.isTurnResultEnd);
  EXPECT_GT(gm()->tally.score, 0);
  ASSERT_TRUE(WaitForInput());
  EXPECT_TRUE(gm()->turn.isTurnResultEnd);
  EXPECT_EQ(CPanelGameUI::Instance()->MovesText(), "19");
}

TEST_F(TurnFlow, ASwapWithoutAMatchGoesBackAndCostsNothing) {
  ASSERT_TRUE(StartLevel(Spec(20, "N5:40")));
  engine::Ref<Chip> a(ChipAt(3, 0)), b(ChipAt(4, 0));
  const int events = gm()->turn.eventCount;
  Swipe(3, 0, 4, 0);
  RunFrames(30);
  EXPECT_EQ(ChipAt(3, 0), a.Get());
  EXPECT_EQ(ChipAt(4, 0), b.Get());
  EXPECT_TRUE(a->IsAtCell());
  EXPECT_TRUE(b->IsAtCell());
  EXPECT_EQ(gm()->tally.moveCount, 20);
  EXPECT_EQ(gm()->tally.usedMoveCount, 0);
  EXPECT_EQ(gm()->tally.score, 0);
  EXPECT_EQ(AppEventManager::m_TempBox.GameUnMatchedMoveBlockCount, 1);
  EXPECT_GT(gm()->turn.eventCount, events) << "the swap itself counts as an event";
  EXPECT_EQ(gm()->busy.animate, 0);
  EXPECT_TRUE(ControlAssistant::IsInputOpen());
}

TEST_F(TurnFlow, TheFiveMovesTextShowsOnceAfterTheMoveThatLeavesFive) {
  ASSERT_TRUE(StartLevel(Spec(6, "N5:40")));
  CPanelGameUI* hud = CPanelGameUI::Instance();
  int shown = 0;
  bool was = false;
  auto watch = [&] {
    const bool now = hud->NoticeText() == "5 moves left!";
    if (now && !was) ++shown;
    was = now;
    return false;
  };
  Swipe(0, 0, 1, 0);
  RunUntil(
      [&] {
        watch();
        return ControlAssistant::IsInputOpen();
      },
      15);
  EXPECT_EQ(gm()->tally.moveCount, 5);
  EXPECT_EQ(shown, 1);
  // The next move leaves four: no text.
  auto moves = gm()->FindMoves(false);
  ASSERT_FALSE(moves.empty());
  gm()->SelectBestMove(moves);
  const GameMain::Move m = *gm()->turn.bestMove;
  Swipe(m.fromX, m.fromY, m.toX, m.toY);
  RunUntil(
      [&] {
        watch();
        return ControlAssistant::IsInputOpen() || gm()->life.isGameResult;
      },
      15);
  EXPECT_EQ(gm()->tally.moveCount, 4);
  EXPECT_EQ(shown, 1);
}

TEST_F(TurnFlow, TheLastMoveWinsWhileItsGoalItemsAreStillFlying) {
  // One move left, three reds to collect: the move clears them and they fly to the HUD.
  ASSERT_TRUE(StartLevel(Spec(1, "N1:3")));
  Swipe(0, 0, 1, 0);
  bool sawFlying = false;
  ASSERT_TRUE(RunUntil(
      [&] {
        if (gm()->IsGameSuccess(true) && !gm()->IsGameSuccess(false) && gm()->busy.throwingCollectItemCount > 0 &&
            gm()->tally.moveCount == 0) {
          sawFlying = true;
        }
        return gm()->life.isGameResult;
      },
      15));
  EXPECT_TRUE(sawFlying);
  EXPECT_EQ(GameMain::lastGamePlayStatus, LastGamePlayStatus::Cleared);
  EXPECT_EQ(gm()->goals.countOfEachTargetCount[0], 0);
  RunFrames(200);  // the celebration
  EXPECT_TRUE(gm()->life.outOfGame);
  EXPECT_EQ(analytics->Count("SendAppEventLevelClear"), 1);
  EXPECT_EQ(analytics->Count("SendAppEventLevelFail"), 0);
}

TEST_F(TurnFlow, OutOfMovesIsALossOnlyOnceTheBoardHasRested) {
  struct Case {
    const char* collect;
    GameFailResultReason reason;
  };
  // Collecting reds scores their goal points (above the first threshold of 1000); a purple
  // goal leaves the score at the match's 60.
  const Case cases[] = {{"N1:30", GameFailResultReason::MissionFailed}, {"N5:30", GameFailResultReason::ScoreNoStar}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.collect);
    Fresh();
    ASSERT_TRUE(StartLevel(Spec(1, c.collect)));
    Swipe(0, 0, 1, 0);
    ASSERT_EQ(gm()->tally.moveCount, 0);
    int idleFrames = 0;
    int idleWhenLost = -1;
    ASSERT_TRUE(RunUntil(
        [&] {
          idleFrames = gm()->CanIWait() && gm()->turn.isTurnResultEnd ? idleFrames + 1 : 0;
          if (gm()->life.isGameResult && idleWhenLost < 0) idleWhenLost = idleFrames;
          return gm()->life.isGameResult;
        },
        20));
    EXPECT_EQ(GameMain::lastGamePlayStatus, LastGamePlayStatus::Failed);
    EXPECT_EQ(gm()->life.failReason, c.reason);
    EXPECT_TRUE(gm()->life.waitContinue);
    EXPECT_GE(idleWhenLost, 6) << "lost only after more than 0.1 s of a resting board";
  }
}

TEST_F(TurnFlow, AGoalMetAnyTimeBeforeTheLossWinsTheLevel) {
  // The last move leaves the goal open; the frames from the end of its turn to the loss are
  // counted once, then the goal is met on each of those frames in turn: every time the level
  // is won, also when it happens during the loop's idle wait before the loss.
  auto playLastMove = [&] {
    Fresh();
    EXPECT_TRUE(StartLevel(Spec(1, "N6:1")));
    Swipe(0, 0, 1, 0);
    EXPECT_TRUE(RunUntil([&] { return gm()->turn.isTurnResultEnd; }, 15));
  };
  playLastMove();
  int untilLoss = 0;  // frames stepped until the loss
  ASSERT_TRUE(RunUntil(
      [&] {
        if (gm()->life.isGameResult) return true;
        ++untilLoss;
        return false;
      },
      15));
  ASSERT_EQ(GameMain::lastGamePlayStatus, LastGamePlayStatus::Failed);
  ASSERT_GT(untilLoss, 6);
  for (int d = 0; d < untilLoss; ++d) {
    SCOPED_TRACE("goal met " + std::to_string(d) + " frames after the turn");
    playLastMove();
    RunFrames(d);
    ASSERT_FALSE(gm()->life.isGameResult);
    gm()->DecreaseCollect(CollectBlockType::NormalPurple, true);
    ASSERT_TRUE(RunToResult());
    EXPECT_EQ(GameMain::lastGamePlayStatus, LastGamePlayStatus::Cleared);
  }
}

TEST_F(TurnFlow, AGoalItemThatCanNeverLandStillCompletesItsGoal) {
  struct Case {
    const char* name;
    bool removeFlightObject;  // no effect object for the flight
    bool destroyInFlight;     // the object is destroyed during its flight
  };
  const Case cases[] = {{"no object to fly", true, false}, {"the object destroyed in flight", false, true}};
  // The effect table is the process's: the name taken away is given back for the next case.
  const std::string flightName = SpawnStringEffect::Get(95);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    SpawnStringEffect::Register(95, c.removeFlightObject ? "" : flightName);
    ASSERT_TRUE(StartLevel(Spec(5, "N1:3")));
    Swipe(0, 0, 1, 0);
    if (c.destroyInFlight) {
      RunFrames(2);
      engine::Pool* pool = engine::Pools::Get("GameEffect");
      ASSERT_NE(pool, nullptr);
      int destroyed = 0;
      std::vector<engine::GameObject*> flying;
      for (const auto& child : pool->gameObject()->children()) flying.push_back(child.get());
      for (engine::GameObject* go : flying) {
        if (go->name() == flightName && pool->IsSpawned(go)) {
          engine::GameObject::Destroy(go);
          ++destroyed;
        }
      }
      ASSERT_GT(destroyed, 0);
    }
    ASSERT_TRUE(RunToResult());
    EXPECT_EQ(GameMain::lastGamePlayStatus, LastGamePlayStatus::Cleared);
    EXPECT_EQ(gm()->busy.throwingCollectItemCount, 0);
    EXPECT_FALSE(LogContains("never landed")) << "the items landed at their time, without the loop's help";
  }
  SpawnStringEffect::Register(95, flightName);
}

TEST_F(TurnFlow, APendingGoalWithNothingInFlightIsCountedByTheLoop) {
  ASSERT_TRUE(StartLevel(Spec(5, "N6:2")));
  // Committed but never thrown (a piece of the game that forgot its flight).
  gm()->PrevThrowCollectItem(CollectBlockType::NormalPurple);
  gm()->PrevThrowCollectItem(CollectBlockType::NormalPurple);
  ASSERT_TRUE(RunToResult(2));
  EXPECT_EQ(GameMain::lastGamePlayStatus, LastGamePlayStatus::Cleared);
  EXPECT_EQ(gm()->goals.countOfEachTargetCount[5], 0);
  EXPECT_TRUE(LogContains("never landed"));
}

TEST_F(TurnFlow, TheLevelMusicStartsAfterTheJingleDespiteTheSessionStart) {
  MakeLevel(Spec(20, "N5:40"));
  LevelScene::Build();
  RunFrames(60 * 3);  // the entrance is over and the session has started
  ASSERT_TRUE(gm()->life.isPlaying);
  engine::SoundManager* sm = engine::SoundManager::Existing();
  ASSERT_NE(sm, nullptr);
  EXPECT_NE(sm->CurrentConnection(), "BGM");
  RunFrames(60);
  EXPECT_EQ(sm->CurrentConnection(), "BGM") << "3.6 s after the start";
}

TEST_F(TurnFlow, ARoadLevelGivesPlayBackAfterItsStartDelay) {
  MakeLevel({LevelRows(Board(), false), GoalTarget::Marigrove, 20, "N5:40"});
  LevelScene::Build();
  ASSERT_TRUE(RunUntil([&] { return bm() && !bm()->IsPlayingBoardCreateAnimation; }, 10));
  RunFrames(1);
  EXPECT_FALSE(gm()->life.isPlaying);
  RunFrames(70);
  EXPECT_TRUE(gm()->life.isPlaying);
  EXPECT_TRUE(WaitForInput(2));
}

}  // namespace

namespace {
using namespace oak;
using oaktest::LevelRows;

class ChameleonTurn : public oaktest::LevelTest {};

TEST_F(ChameleonTurn, AChameleonChangesColourAfterAMoveNotAtTheStart) {
  ASSERT_TRUE(StartLevel(
      {LevelRows({"R:G R:G R:G R:G R:G", "N4 N5 N4 N5 N4", "N5 N4 N5 N4 N0R", "N4 N5 N4 N5 N4", "N1 N2 N1 N1 N3"},
                 false),
       GoalTarget::Score, 20, "N5:40"}));
  auto* before = dynamic_cast<SimpleChip*>(ChipAt(4, 2));
  ASSERT_NE(before, nullptr);
  ASSERT_EQ(before->subType, SimpleChipSubType::Chameleon);
  const int colour = before->id;
  EXPECT_EQ(gm()->obstacles.chameleonColorChanged, 0) << "no change when play begins";
  oaktest::Drag(ScreenOf(0, 0), ScreenOf(1, 0), 4);
  // The new colour may line up and be matched away, so it is watched for as the turn ends.
  const bool changed = RunUntil(
      [&] {
        auto* c = dynamic_cast<SimpleChip*>(ChipAt(4, 2));
        return c && c->subType == SimpleChipSubType::Chameleon && c->id != colour;
      },
      10);
  EXPECT_TRUE(changed) << "a chameleon of a new colour in its cell after the move";
  ASSERT_TRUE(WaitForInput());
  EXPECT_EQ(gm()->obstacles.chameleonColorChanged, 1);
  EXPECT_TRUE(gm()->life.isPlaying);
}

}  // namespace
