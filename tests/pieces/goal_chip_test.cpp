// The goal chips: a bring-down chip and a cracker on an exit cell are collected once, only
// while the level is played, counted for their goal, and the board refills and goes idle.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "board/animation_assistant.h"
#include "engine/core/game_object.h"
#include "engine/pool/pool.h"
#include "shell/game_pools.h"
#include "tests/pieces/pieces_fixture.h"

namespace {
using namespace oak;

// Follows goal pieces from the moment they are made by a generator to their collection on an exit
// cell. The tests vary one condition at a time (level in play, piece at rest, swap running, exit
// open) and step frames to see when the piece's destroing flag rises, then read the goal counts.
// That flag marks the start of a collection; the piece itself goes away later, so references that
// turn empty are used to watch it. The later tests run a one-column board, where the order in
// which pieces are made can be read from their height.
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
    // The top row refills the board, so an exit emptied by a collection gets a new piece and
    // Settle can finish.
    for (int x = 0; x < 9; ++x) cells[{x, 8}] = "R:G";
    cells[{3, 0}] = c.token;
    oaktest::LevelText spec;
    spec.board = oaktest::BoardText(cells);
    spec.goal = c.goal;
    Build(spec);
    const int k = static_cast<int>(c.kind);
    gm->goals.countOfEachTargetCount[k] = gm->goals.countOfEachTargetCountPreValue[k] = 3;
    gm->goals.targetBringDownRemainCount = 3;
    // The piece already stands on an open exit. Thirty frames pass with only this flag in the way,
    // so the collection seen later is due to the flag alone.
    gm->life.isPlaying = false;
    RunFrames(30, 1.0 / 60);
    Chip* goalChip = ChipAt(3, 0);
    ASSERT_NE(goalChip, nullptr);
    ASSERT_EQ(goalChip->chipType, c.chip);
    EXPECT_FALSE(goalChip->destroing) << "not collected while the level is not played";
    // No crush takes it, and it has no colour to count.
    bm->SlotCrush(3, 0, false, ScoreType::Match3, true, 0, -1, Side::Null, false, -1, false);
    // The direct crush must leave the same piece in place. Its id of -1 also keeps it out of the
    // colour goals, whose counts are indexed from 0.
    EXPECT_EQ(ChipAt(3, 0), goalChip);
    EXPECT_EQ(goalChip->id, -1);
    gm->life.isPlaying = true;
    ASSERT_TRUE(Settle(5)) << Picture();
    // The pointer is only compared here, never followed, as the piece it named has been collected.
    EXPECT_NE(ChipAt(3, 0), goalChip) << "collected, and the exit refilled";
    EXPECT_EQ(gm->goals.countOfEachTargetCount[k], 2) << "counted once";
    EXPECT_EQ(gm->goals.targetBringDownRemainCount, 2);
    // The exit now holds a refill piece. More frames on an open exit must not lower the count
    // again: 3 to 2, and there it stays.
    RunFrames(30, 1.0 / 60);
    EXPECT_EQ(gm->goals.countOfEachTargetCount[k], 2);
    ExpectAllCountersZero("after the collection");
    EXPECT_EQ(PiecesOutsideCells(), 0);
    bm->RemoveBoard();
  }
}

TEST_F(GoalChips, ABringDownChipWaitsToRestOnTheExitACrackerDoesNot) {
  struct Case {
    const char* token;
    GoalTarget goal;
    bool waitsForRest;
  };
  const Case cases[] = {{"N0D", GoalTarget::BringDown, true}, {"N0O", GoalTarget::CollectCracker, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token);
    // The goal piece sits two cells above its exit; the two pieces under it go, and it falls.
    std::map<std::pair<int, int>, std::string> cells;
    for (int x = 0; x < 9; ++x) cells[{x, 8}] = "R:G";
    cells[{3, 0}] = "N4:BDE";
    cells[{3, 1}] = "N5";
    cells[{3, 2}] = c.token;
    oaktest::LevelText spec(oaktest::BoardText(cells));
    spec.goal = c.goal;
    Build(spec);
    gm->life.isPlaying = true;
    gm->goals.targetBringDownRemainCount = 1;
    for (CollectBlockType t : {CollectBlockType::BringDown, CollectBlockType::OreoCracker})
      gm->goals.countOfEachTargetCount[static_cast<int>(t)] =
          gm->goals.countOfEachTargetCountPreValue[static_cast<int>(t)] = 3;
    ASSERT_TRUE(Settle());
    // A checked reference, because the loop below can outlive the piece. The id of -1 confirms
    // that a goal piece was picked up and not a coloured one.
    engine::Ref<Chip> goalChip(ChipAt(3, 2));
    ASSERT_TRUE(goalChip && goalChip->id == -1);
    // Emptying (3, 0) and (3, 1) together makes the goal piece fall two cells without a stop, so
    // it comes into the exit still moving.
    bm->SlotCrush(3, 0, false, ScoreType::Match3, true, 0, -1, Side::Null, false, -1, false);
    bm->SlotCrush(3, 1, false, ScoreType::Match3, true, 0, -1, Side::Null, false, -1, false);
    bool collectedWhileMoving = false, sawOnExitMoving = false, collected = false;
    for (int f = 0; f < 180 && !collected; ++f) {
      RunFrames(1, 1.0 / 60);
      // A piece that vanished without being seen in collection leaves `collected` false, and the
      // check after the loop fails.
      if (!goalChip) break;
      // Read in the same frame as the destroing flag, so the two together tell whether the
      // collection began in mid-fall.
      const bool moving = goalChip->move();
      if (goalChip->destroing) {
        collected = true;
        collectedWhileMoving = moving;
      } else if (ChipAt(3, 0) == goalChip.Get() && moving) {
        // Proves that the wait was put to the test: the bring-down chip was the exit's piece in at
        // least one frame while it still moved, and was passed over.
        sawOnExitMoving = true;
      }
    }
    EXPECT_TRUE(collected);
    if (c.waitsForRest) {
      EXPECT_TRUE(sawOnExitMoving) << "it was the exit's piece while still falling";
      EXPECT_FALSE(collectedWhileMoving) << "and was collected only at rest";
    } else {
      EXPECT_TRUE(collectedWhileMoving) << "collected the first frame it sits in the exit";
    }
    ASSERT_TRUE(Settle(5)) << Picture();
    // One piece was owed and one collected, so nothing is left for either kind.
    EXPECT_EQ(gm->goals.targetBringDownRemainCount, 0);
    bm->RemoveBoard();
    RunFrames(1, 1.0 / 60);
  }
}

TEST_F(GoalChips, APieceTakenOffWhileSwallowedLeavesNoBagBehind) {
  std::map<std::pair<int, int>, std::string> cells;
  for (int x = 0; x < 9; ++x) cells[{x, 8}] = "R:G";
  cells[{3, 0}] = "N0D:BDE";
  oaktest::LevelText spec(oaktest::BoardText(cells));
  spec.goal = GoalTarget::BringDown;
  Build(spec);
  gm->life.isPlaying = true;
  engine::Ref<Chip> goalChip(ChipAt(3, 0));
  // The collection has begun but not ended: the flag is up while the piece is still in play.
  ASSERT_TRUE(RunUntil([&] { return goalChip && goalChip->destroing; }, 2));
  RunFrames(6, 1.0 / 60);  // swallowing: the bag is out
  // Without an effect out at this point the final count of zero would prove nothing.
  ASSERT_GT(PoolGameEffect()->SpawnedCount(), 0);
  // Takes the piece away in the middle of its collection, as a board being cleared might. Its
  // effect then has no piece left to finish it.
  engine::Pools::Despawn(goalChip->gameObject());
  // Two seconds at 60 frames, so effects that return by themselves are not mistaken for one left
  // behind.
  RunFrames(120, 1.0 / 60);  // every timed effect is back by now
  EXPECT_EQ(PoolGameEffect()->SpawnedCount(), 0) << "the bag went with its piece";
}

TEST_F(GoalChips, NoCollectionWhileASwapAnimates) {
  for (const auto& [token, goal] :
       {std::pair{"N0D:BDE", GoalTarget::BringDown}, std::pair{"N0O:BDE", GoalTarget::CollectCracker}}) {
    SCOPED_TRACE(token);
    std::map<std::pair<int, int>, std::string> cells;
    for (int x = 0; x < 9; ++x) cells[{x, 8}] = "R:G";
    cells[{3, 0}] = token;
    cells[{6, 4}] = "N1";
    cells[{7, 4}] = "N2";
    oaktest::LevelText spec(oaktest::BoardText(cells));
    spec.goal = goal;
    Build(spec);
    // Made anew for each case on an object of its own, and destroyed at the end of the case so
    // that the next one starts without it.
    auto* swap = engine::GameObject::Create("Swap")->Add<AnimationAssistant>();
    gm->life.isPlaying = true;
    gm->tally.moveCount = 20;
    gm->goals.targetBringDownRemainCount = 1;
    for (CollectBlockType t : {CollectBlockType::BringDown, CollectBlockType::OreoCracker})
      gm->goals.countOfEachTargetCount[static_cast<int>(t)] =
          gm->goals.countOfEachTargetCountPreValue[static_cast<int>(t)] = 3;
    // The board settles with the exit closed; it opens as a swap starts.
    At(3, 0)->bringDownEndSlot = false;
    ASSERT_TRUE(Settle());
    engine::Ref<Chip> goalChip(ChipAt(3, 0));
    ASSERT_TRUE(goalChip && goalChip->id == -1 && !goalChip->destroing);
    swap->SwapTwoItem(ChipAt(6, 4), ChipAt(7, 4), Side::Right);
    ASSERT_TRUE(swap->Swaping());
    // Opened only once the swap is running, so the swap is the one thing that can hold the
    // collection back.
    At(3, 0)->bringDownEndSlot = true;
    int frames = 0;
    while (swap->Swaping() && frames < 120) {
      // Checked before each step, so the last check covers the frame before the one in which the
      // swap ends; a collection may begin in that final frame.
      ASSERT_FALSE(goalChip->destroing) << "collected during a swap";
      RunFrames(1, 1.0 / 60);
      ++frames;
    }
    // A swap that ended at once would skip the loop and pass unseen, so some frames of real
    // waiting are required.
    EXPECT_GT(frames, 5);
    RunFrames(2, 1.0 / 60);
    // Either state will do: the piece may still be on its way out, or already be gone and the
    // reference empty.
    EXPECT_TRUE(!goalChip || goalChip->destroing) << "collected once the swap is over";
    ASSERT_TRUE(Settle(5)) << Picture();
    EXPECT_EQ(gm->goals.targetBringDownRemainCount, 0);
    engine::GameObject::Destroy(swap->gameObject());
    bm->RemoveBoard();
    RunFrames(1, 1.0 / 60);
  }
}

TEST_F(GoalChips, AGoalGeneratorKeepsTheWantedNumberOnTheBoardUntilAllAreMade) {
  // A column under a goal generator with the exit at its foot; the level wants two goal pieces
  // in view and five in all.
  struct Case {
    GoalTarget goal;
    ChipType chip;
    bool canMakeCracker;
    // Zero for the cases in which the goal, the cracker switch or the cell rules the generator
    // out; the counts below are worked out from this number.
    int made;  // goal pieces the generator makes in all
    const char* generator = "E:G:BDS";
  };
  const Case cases[] = {
      {GoalTarget::BringDown, ChipType::BringDown, false, 5},
      {GoalTarget::CollectCracker, ChipType::OreoCracker, true, 5},
      {GoalTarget::CollectCracker, ChipType::OreoCracker, false, 0},
      {GoalTarget::Score, ChipType::BringDown, true, 0},
      {GoalTarget::BringDown, ChipType::BringDown, true, 0, "E:G"},  // not a goal generator
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "goal " << static_cast<int>(c.goal) << " cracker " << c.canMakeCracker << " "
                                    << c.generator);
    // Nine rows from top to bottom: the generator is at y = 8, seven empty cells follow, and the
    // exit is at y = 0.
    std::vector<std::string> rows{c.generator};
    for (int i = 0; i < 7; ++i) rows.push_back("E");
    rows.push_back("E:BDE");
    oaktest::LevelText spec(oaktest::BoardRows(rows));
    spec.goal = c.goal;
    // The wanted number in view is set through the build's callback, so that it is in place before
    // the first piece is made.
    Build(spec, [](MapBoardData&) { MapData::main->keepShowBringDownObjectCount = 2; });
    gm->life.isPlaying = true;
    At(0, 0)->bringDownEndSlot = false;  // no collection until the column stands
    gm->obstacles.canMakeOreoCracker = c.canMakeCracker;
    gm->goals.createdBringDownCount = 0;
    gm->goals.targetBringDownCount = gm->goals.targetBringDownRemainCount = 5;
    for (CollectBlockType t : {CollectBlockType::BringDown, CollectBlockType::OreoCracker})
      gm->goals.countOfEachTargetCount[static_cast<int>(t)] =
          gm->goals.countOfEachTargetCountPreValue[static_cast<int>(t)] = 5;
    auto goalPieces = [&] {
      int n = 0;
      // Pieces already being collected are left out, since they no longer count as in view and
      // their replacements may be on the way.
      for (int y = 0; y < 9; ++y)
        if (Chip* p = ChipAt(0, y); p && p->chipType == c.chip && !p->destroing) ++n;
      return n;
    };
    ASSERT_TRUE(Settle(10)) << Picture();
    if (c.made > 0) {
      // The first two pieces made land lowest: both goal pieces, then plain ones only.
      EXPECT_EQ(ChipAt(0, 0)->chipType, c.chip);
      EXPECT_EQ(ChipAt(0, 1)->chipType, c.chip);
    }
    // With five to make, min(2, 5) = 2 are out and the rest of the column is plain; the ruled-out
    // cases give min(2, 0) = 0.
    EXPECT_EQ(goalPieces(), std::min(2, c.made));
    EXPECT_EQ(gm->goals.createdBringDownCount, std::min(2, c.made));

    // The two at the exit are collected; the next two made sit on top of the plain pieces.
    At(0, 0)->bringDownEndSlot = true;
    // Lets the collections begin and the column start to move before Settle, which could otherwise
    // find the full column idle.
    RunFrames(120, 1.0 / 60);
    ASSERT_TRUE(Settle(10)) << Picture();
    if (c.made > 0) {
      // Two collected leave 5 - 2 = 3 to go, and two replacements bring the made count to 2 + 2 =
      // 4.
      EXPECT_EQ(gm->goals.targetBringDownRemainCount, 3);
      EXPECT_EQ(gm->goals.createdBringDownCount, 4);
      // The seven plain pieces drop to y = 0 to 6, so the replacements, made last, fill 7 and 8.
      EXPECT_EQ(ChipAt(0, 8)->chipType, c.chip);
      EXPECT_EQ(ChipAt(0, 7)->chipType, c.chip);
    }
    // Clearing plain pieces from the foot brings them down; the fifth and last follows, then
    // only plain pieces.
    int most = 0;
    // At most 3600 frames, or a minute of play. It ends once the column is full and idle, the
    // whole number is made and none is in view; where nothing is to be made that already holds,
    // and the loop does not run.
    for (int f = 0; f < 60 * 60 && !(IsFullAndIdle() && gm->goals.createdBringDownCount == c.made && goalPieces() == 0);
         ++f) {
      if (IsFullAndIdle()) {
        // Looks from the foot upwards and crushes one plain piece, then waits until the column is
        // full and idle again. Goal pieces are skipped, as only the exit may take them.
        for (int y = 0; y < 9; ++y) {
          if (ChipAt(0, y)->chipType == ChipType::SimpleChip) {
            bm->SlotCrush(0, y, false, ScoreType::Match3, true, 0, -1, Side::Null, false, -1, false);
            break;
          }
        }
      }
      RunFrames(1, 1.0 / 60);
      // Sampled after every frame, so a third piece in view is caught even if it is there only
      // briefly.
      most = std::max(most, goalPieces());
    }
    EXPECT_LE(most, 2) << "never more in view than the level wants";
    EXPECT_EQ(gm->goals.createdBringDownCount, c.made) << "no more than the goal asks for";
    EXPECT_EQ(gm->goals.targetBringDownRemainCount, 5 - c.made);
    EXPECT_EQ(goalPieces(), 0);
    ASSERT_TRUE(Settle(5)) << Picture();
    // With the number used up, the generator must have gone back to plain pieces for all nine
    // cells.
    for (int y = 0; y < 9; ++y) EXPECT_EQ(ChipAt(0, y)->chipType, ChipType::SimpleChip) << y;
    bm->RemoveBoard();
    RunFrames(1, 1.0 / 60);
  }
}

TEST_F(GoalChips, GoalCountsAsLargeAsAnIntDoNotWrapTheRefillRule) {
  // The goal asks for as many pieces as an int holds: the count of pieces in view is still one
  // below the two wanted, so exactly one more is made.
  std::vector<std::string> rows{"E:G:BDS"};
  // None of the cells is an exit, so nothing is collected and the remaining count stays equal to
  // the target.
  for (int i = 0; i < 8; ++i) rows.push_back("E");
  oaktest::LevelText spec(oaktest::BoardRows(rows));
  spec.goal = GoalTarget::BringDown;
  Build(spec, [](MapBoardData&) { MapData::main->keepShowBringDownObjectCount = 2; });
  gm->life.isPlaying = true;
  gm->goals.createdBringDownCount = 1;
  // Both counts at the limit cancel out, INT_MAX - INT_MAX = 0, which leaves the one piece counted
  // as made. Adding that 1 to either count first would pass the range of an int.
  gm->goals.targetBringDownCount = gm->goals.targetBringDownRemainCount = INT_MAX;
  ASSERT_TRUE(Settle(10)) << Picture();
  EXPECT_EQ(gm->goals.createdBringDownCount, 2);
  // The first piece made lands lowest, so the single goal piece is at the foot and the one above
  // it is already plain.
  EXPECT_EQ(ChipAt(0, 0)->chipType, ChipType::BringDown);
  EXPECT_EQ(ChipAt(0, 1)->chipType, ChipType::SimpleChip);
}

}  // namespace
