// The level controller's counters, gates and goal counts that the board reads and writes.
#include <gtest/gtest.h>

#include "engine/audio/recording_audio_backend.h"
#include "engine/audio/sound_manager.h"
#include "shell/sound_sfx.h"
#include "tests/board/board_fixture.h"

namespace {
using namespace oak;
using oaktest::BoardRows;
using oaktest::BoardText;

// Checks the level controller mostly by writing its counters and flags directly and reading back
// its gates, goal counts and events. Tests build a board only where the result depends on one,
// such as the level's move count, the cells removed by a reset or pieces landing. Event listeners
// store the last value sent, so a test can compare what was announced with what the controller
// holds.
class GameMainTest : public oaktest::BoardTest {};

TEST_F(GameMainTest, GatesTable) {
  struct Row {
    const char* what;
    // The first two lines are the state written to the controller, the third the answer expected
    // from each gate.
    int animate, matching, gravity, milk, moveFx, homing;
    bool turnEnd, lockDrop, justGenerated;
    bool animateGate, match, nextTurn, shuffle, fall, wait;
  };
  // A lone swap closes the fall gate, but with gravity at 2 it stays open, so pieces already
  // falling can finish during an animation. A bought move in flight closes only CanIWait, while
  // milk or a homing piece closes CanIShuffle as well.
  const Row rows[] = {
      {"idle", 0, 0, 0, 0, 0, 0, true, false, false, true, true, true, true, true, true},
      {"a swap animates", 1, 0, 0, 0, 0, 0, true, false, false, true, false, false, false, false, false},
      {"animating while pieces fall", 1, 0, 2, 0, 0, 0, true, false, false, false, false, false, false, true, false},
      {"pieces fall", 0, 0, 1, 0, 0, 0, true, false, false, false, false, false, false, true, false},
      {"a match resolves", 0, 3, 0, 0, 0, 0, true, false, false, false, true, false, false, true, false},
      {"drops locked", 0, 0, 0, 0, 0, 0, true, true, false, true, true, true, false, false, true},
      {"turn work pending", 0, 0, 0, 0, 0, 0, false, false, false, true, true, false, false, true, true},
      {"a piece was just made", 0, 0, 0, 0, 0, 0, true, false, true, true, true, true, false, true, true},
      {"milk fills", 0, 0, 0, 1, 0, 0, true, false, false, true, true, true, false, true, false},
      {"a bought move flies", 0, 0, 0, 0, 1, 0, true, false, false, true, true, true, true, true, false},
      {"a box piece homes", 0, 0, 0, 0, 0, 1, true, false, false, true, true, true, false, true, false},
  };
  // Each row sets all nine inputs, so nothing carries over from the row before.
  for (const Row& r : rows) {
    gm->busy.animate = r.animate;
    gm->busy.matching = r.matching;
    gm->busy.gravity = r.gravity;
    gm->busy.fillingMilkEffectCount = r.milk;
    gm->busy.throwingMoveEffectCount = r.moveFx;
    gm->busy.homingBlockCount = r.homing;
    gm->turn.isTurnResultEnd = r.turnEnd;
    gm->life.isLockDrop = r.lockDrop;
    gm->life.isJustGenerateChip = r.justGenerated;
    EXPECT_EQ(gm->CanIAnimate(), r.animateGate) << r.what;
    EXPECT_EQ(gm->CanIMatch(), r.match) << r.what;
    EXPECT_EQ(gm->CanINextTurn(), r.nextTurn) << r.what;
    EXPECT_EQ(gm->CanIShuffle(), r.shuffle) << r.what;
    EXPECT_EQ(gm->CanIGravity(), r.fall) << r.what;
    EXPECT_EQ(gm->CanIWait(), r.wait) << r.what;
  }
  // The fall gate has to be open here, so that the guard below is what closes it.
  gm->life.isLockDrop = false;
  gm->busy.animate = gm->busy.matching = gm->busy.gravity = 0;
  {
    // The lock lasts as long as this object: leaving the block releases it and falling is allowed
    // again.
    GameMain::DropLockGuard lock;
    EXPECT_FALSE(gm->CanIGravity());
    EXPECT_FALSE(gm->CanIShuffle());
  }
  EXPECT_TRUE(gm->CanIGravity());
}

TEST_F(GameMainTest, ResetPreparesANewBoard) {
  oaktest::LevelText lt(BoardText({}));
  lt.moves = 27;
  Build(lt);
  EXPECT_EQ(gm->MoveCount(), 27) << "the level's moves";
  EXPECT_TRUE(gm->life.isPlaying);
  gm->busy.animate = 2;
  gm->busy.matching = 1;
  gm->tally.score = 500;
  gm->turn.eventCount = 9;
  // Uses up one id, so the 1 expected after the reset shows that numbering starts over.
  gm->GetMovementID();
  gm->goals.countOfEachTargetCount[3] = 4;
  gm->life.isGameResult = true;
  gm->Reset();
  EXPECT_EQ(gm->busy.animate, 0);
  EXPECT_EQ(gm->busy.matching, 0);
  EXPECT_EQ(gm->busy.gravity, 0);
  EXPECT_EQ(gm->tally.score, 0);
  EXPECT_EQ(gm->turn.eventCount, 0);
  EXPECT_EQ(gm->goals.countOfEachTargetCount[3], 0);
  EXPECT_FALSE(gm->life.isGameResult);
  EXPECT_EQ(gm->GetMovementID(), 1);
  EXPECT_EQ(gm->GetMovementID(), 2);
  // Checked with no frame run in between: the reference must already be empty when Reset returns.
  EXPECT_FALSE(bm->slotGroup) << "the board's cells went with it";
}

TEST_F(GameMainTest, MovesAndScoreTellTheHud) {
  // Neither value can be -1 after the calls below, so a listener that was not called would show.
  int shownMoves = -1, shownScore = -1;
  gm->moveCountChanged.Add([&](int v) { shownMoves = v; });
  gm->scoreChanged.Add([&](int v) { shownScore = v; });
  // A negative count is clamped to 0, and the listener gets the clamped value, not -3.
  gm->SetMoveCount(-3);
  EXPECT_EQ(gm->MoveCount(), 0);
  EXPECT_EQ(shownMoves, 0);
  gm->IncreaseMoveCount(5);
  EXPECT_EQ(shownMoves, 5);
  gm->SetScore(1200);
  EXPECT_EQ(shownScore, 1200);
}

TEST_F(GameMainTest, GoalSuccessWithAndWithoutPendingCounts) {
  gm->life.isCollectMode = false;
  EXPECT_FALSE(gm->IsGameSuccess(false));
  EXPECT_FALSE(gm->life.reachedTheTarget);
  gm->life.isCollectMode = true;
  // One item is still to be collected, but the pending count is already 0. Asking with true goes
  // by the pending count and succeeds; asking with false goes by the real count and fails.
  gm->goals.countOfEachTargetCount[2] = 1;
  gm->goals.countOfEachTargetCountPreValue[2] = 0;
  EXPECT_TRUE(gm->IsGameSuccess(true));
  EXPECT_TRUE(gm->life.reachedTheTarget);
  EXPECT_FALSE(gm->IsGameSuccess(false));
  // The flag follows the latest answer, so a later failed check clears it again.
  EXPECT_FALSE(gm->life.reachedTheTarget);
}

TEST_F(GameMainTest, GoalCountsFallInTwoStages) {
  Build(BoardRows({"N1"}));
  CollectBlockType changed = CollectBlockType::Null;
  // Starts at -5 because -1 is a value the listener really receives further down.
  int changedTo = -5;
  gm->collectChanged.Add([&](CollectBlockType t, int n) {
    changed = t;
    changedTo = n;
  });
  // Both counts start at 1, and the single call below brings both to 0. Index 1 is reported to
  // listeners as NormalOrange.
  gm->goals.countOfEachTargetCount[1] = gm->goals.countOfEachTargetCountPreValue[1] = 1;
  gm->DecreaseCollectCandy({}, 1);
  EXPECT_EQ(gm->goals.countOfEachTargetCountPreValue[1], 0);
  EXPECT_EQ(gm->goals.countOfEachTargetCount[1], 0);
  EXPECT_EQ(changed, CollectBlockType::NormalOrange);
  EXPECT_EQ(changedTo, 0);
  EXPECT_EQ(gm->tally.score, 4000);
  gm->DecreaseCollectCandy({}, 1);
  EXPECT_EQ(gm->tally.score, 4000) << "a met goal takes nothing more";
  gm->PrevThrowCollectItem(CollectBlockType::NormalRed);
  EXPECT_EQ(gm->goals.countOfEachTargetCountPreValue[0], 0) << "never below zero";
  // The road goal ticks even with nothing left; rescue friends count down on the board.
  gm->DecreaseCollect(CollectBlockType::MarigroveConnect, false);
  EXPECT_EQ(changed, CollectBlockType::MarigroveConnect);
  // The count was 0, and the listener is told -1, so this goal is not held at zero as the colour
  // goals are.
  EXPECT_EQ(changedTo, -1);
  bm->remainRescueFriendInBoard = 2;
  gm->DecreaseCollect(CollectBlockType::RescueFriend, true);
  EXPECT_EQ(bm->remainRescueFriendInBoard, 1);
  // Set first so that the throw has something to clear.
  gm->obstacles.canMakeChocolateJail = true;
  gm->PrevThrowCollectItem(CollectBlockType::ChocolateJail);
  EXPECT_FALSE(gm->obstacles.canMakeChocolateJail);
}

TEST_F(GameMainTest, BlockSoundsPlayOncePerFrame) {
  auto* sm = engine::SoundManager::Instance();
  // The clips last only a millisecond, so a few frames are enough for one to end before the next
  // sound is tested.
  sm->recording()->AddClip(std::string(SoundSFX::ClipName(SFXIndex::BlockRemove)), 0.001f);
  sm->recording()->AddClip(std::string(SoundSFX::ClipName(SFXIndex::BlockDrop)), 0.001f);
  // Counts plays since recording began, so later checks expect a running total or compare with an
  // earlier count.
  auto plays = [&](SFXIndex i) {
    return sm->CountEvents(engine::SoundEventKind::Play, std::string(SoundSFX::ClipName(i)));
  };
  for (int i = 0; i < 10; ++i) gm->PlaySoundBlockRemove();
  EXPECT_EQ(plays(SFXIndex::BlockRemove), 1);
  RunFrames(1);
  for (int i = 0; i < 10; ++i) gm->PlaySoundBlockRemove();
  EXPECT_EQ(plays(SFXIndex::BlockRemove), 2);
  // Nine pieces landing in one frame (once the last remove sound is over: they share a group).
  RunFrames(3);
  Build(BoardRows({"N1 N2 N3 N1 N2 N3 N1 N2 N3", "E E E E E E E E E"}));
  // Taken after the build, so only sounds from the landing frame are counted.
  int before = plays(SFXIndex::BlockDrop);
  RunFrames(1);
  EXPECT_EQ(plays(SFXIndex::BlockDrop), before + 1);
}

}  // namespace
