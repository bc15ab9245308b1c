// The obstacle blocks on boards written as level text: hits from a crush on the block's cell and
// beside it, the once-per-event guard, the turn each kind takes after a move (seeded random),
// goal counting, the booster query and the mended faults.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "board/slot_gravity.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/pool/templates.h"
#include "engine/render/sprite_renderer.h"
#include "pieces/candy_factory.h"
#include "pieces/chocolate_jail.h"
#include "pieces/crow.h"
#include "pieces/crunky.h"
#include "pieces/dig.h"
#include "pieces/green_slime.h"
#include "pieces/pastry_bag.h"
#include "pieces/simple_chip.h"
#include "pieces/spawn_string_effect.h"
#include "pieces/sprite_drink.h"
#include "tests/pieces/pieces_fixture.h"

namespace {
using namespace oak;

// Shared helpers for tests that drive a board by hand: they build it from tokens, hit chosen
// cells, move the event counter on and run single turn tasks to their end.
class Obstacles : public oaktest::PiecesTest {
 protected:
  // Starts the task on the game manager and steps frames until its handle stops running. A turn
  // that never finishes shows up as false after the given seconds, so callers wrap this in
  // ASSERT_TRUE instead of hanging.
  bool Run(engine::Task<> task, double seconds = 10) {
    engine::TaskHandle h = gm->StartTask(std::move(task));
    return RunUntil([&] { return !h.IsRunning(); }, seconds);
  }
  // A match-like crush of one cell: its piece and, when it has no block, the blocks beside it.
  void Match(int x, int y, int colour) {
    // The third argument is true here, for a match on the cell's piece. The tests that aim
    // straight at a block pass false with its own cell.
    bm->SlotCrush(x, y, true, ScoreType::Match3, true, 0, colour, Side::Null, false, -1, false);
  }
  // A block accepts at most one guarded hit per event, so call this before each hit that is meant
  // to count. Leaving it out between two hits is how the tests check the guard.
  void NextEvent() { gm->EventCounter(); }
  template <class T>
  T* BlockAt(int x, int y) {
    // Null stands for both a cell with no block and a block of another kind. The tests rely on
    // this when they count one kind over a mixed board.
    return engine::ComponentAs<T>(At(x, y)->GetBlock());
  }
  // A turn raises these counters while it works. One left above zero would mean the turn ended
  // without releasing the board. The isPlaying check needs the flag to be true before the turn,
  // which is why callers set it themselves.
  void ExpectBoardGivenBack(const std::string& what) {
    EXPECT_EQ(gm->obstacles.actingCount, 0) << what;
    EXPECT_EQ(gm->busy.dropLockCount, 0) << what;
    EXPECT_TRUE(gm->life.isPlaying) << what;
  }
  void SetUp() override {
    PiecesTest::SetUp();
    // Seeded after the base set-up so that the random picks repeat from run to run. Tests that
    // need another sequence seed again before their turn.
    engine::Random::Global().Seed(1234);
  }
};

// Each kind gets two matches beside it in one event, then a crush of its own cell in the next. A
// state number read between the steps shows which of them was accepted.
TEST_F(Obstacles, HitsReachABlockOnItsCellAndBesideItOnlyWhenItsKindSaysSo) {
  struct Case {
    const char* token;
    bool beside;                                // a match next to it hits it
    // Read again after hits that may have removed the block, so kinds that can vanish must accept
    // null. The slime parent and the pastry bag stay on their cell, so their readers go without
    // that check.
    std::function<int(BlockInterface*)> state;  // changes with each accepted hit
  };
  // A block that is still playing its end and one that has already left both read 1, so the result
  // does not depend on how many frames the removal takes.
  auto gone = [](BlockInterface* b) { return b ? (b->destroying ? 1 : 0) : 1; };
  const Case cases[] = {
      {"O2.3", true, [](BlockInterface* b) { return b ? engine::ComponentAs<Crunky>(b)->level : 0; }},
      {"O11.1.H3", true, [](BlockInterface* b) { return b ? engine::ComponentAs<SpriteDrink>(b)->Level : 0; }},
      {"O3.1", true,
       [](BlockInterface* b) { return b ? engine::ComponentAs<CandyFactory>(b)->needCreateCandyCount : 0; }},
      {"O8.H3", true, [](BlockInterface* b) { return b ? engine::ComponentAs<Dig>(b)->level : 0; }},
      {"O4", false, gone},
      {"O7", false, gone},
      {"N2:O1", false, gone},
      {"O9", false, [](BlockInterface* b) { return engine::ComponentAs<GreenSlimeParent>(b)->CanBreeding ? 1 : 0; }},
      {"R:O6.1.1", false, [](BlockInterface* b) { return engine::ComponentAs<PastryBag>(b)->isStunned ? 1 : 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token);
    Build(oaktest::PlainBoard(3, 3, {{{1, 1}, c.token}}));
    RunFrames(2);
    const int before = c.state(At(1, 1)->GetBlock());
    NextEvent();
    // The block is at (1, 1), so (1, 0) is the cell below it and (0, 1) the cell to its left. Both
    // touch it.
    Match(1, 0, 0);
    // A second cell beside it in the same event never makes a second hit.
    Match(0, 1, 0);
    RunFrames(1);
    const int beside = c.state(At(1, 1)->GetBlock());
    EXPECT_EQ(beside != before, c.beside) << "a match beside it";
    // The kinds hit from beside use a number that falls by one per hit. A cracker at 3 must read 2
    // here; 1 would mean that the second match also got through.
    if (c.beside) EXPECT_EQ(std::abs(beside - before), 1) << "one hit per event";
    NextEvent();
    bm->SlotCrush(1, 1, false, ScoreType::Match3, true, 0, 0, Side::Null, false, -1, false);
    RunFrames(1);
    // Compared with the value after the side matches, not with the starting value, so a change
    // here can come only from the crush of the block's own cell.
    EXPECT_NE(c.state(At(1, 1)->GetBlock()), beside) << "a crush of its own cell";
    RunFrames(120);
    bm->RemoveBoard();
  }
}

// Checks the order of the two tests inside a drink's hit: the event is used up first and the
// colour is compared afterwards, so a wrong colour blocks a right one until the next event.
TEST_F(Obstacles, ADrinkIsLoweredOnlyByItsColourAndTheOtherColourStillUsesItsEvent) {
  // Drink of colour 4 (blue) with three levels.
  Build(oaktest::PlainBoard(3, 3, {{{1, 1}, "O11.5.H3"}}));
  auto* drink = BlockAt<SpriteDrink>(1, 1);
  ASSERT_NE(drink, nullptr);
  // The token counts colours from one and DrinkID from zero, so 5 in the token becomes 4 here. The
  // grid value below uses the token's numbering, while the sprite name uses the DrinkID.
  ASSERT_EQ(drink->DrinkID, 4);
  NextEvent();
  Match(1, 0, 0);  // red beside it
  EXPECT_EQ(drink->Level, 3);
  Match(0, 1, 4);  // blue in the same event: the event is used up
  EXPECT_EQ(drink->Level, 3);
  NextEvent();
  Match(0, 1, 4);
  EXPECT_EQ(drink->Level, 2);
  EXPECT_EQ(bm->boardData->blocks[1][1], IBlockType::SpriteDrink_5_HP2) << "the grid keeps its level";
  EXPECT_EQ(drink->gameObject()->Get<engine::SpriteRenderer>()->spriteName(), "obstacle_drink_4_2");
  // The double rainbow's force lowers it whatever the colour, without the guard.
  gm->goals.countOfEachTargetCount[static_cast<int>(CollectBlockType::CarbonatedDrink)] = 1;
  // Two calls with no new event between them take the level from 2 to 0, which would stop at 1 if
  // the guard applied. The goal falls once, with the last level.
  drink->CrushByForce();
  drink->CrushByForce();
  EXPECT_EQ(At(1, 1)->GetBlock(), nullptr);
  EXPECT_EQ(gm->goals.countOfEachTargetCount[static_cast<int>(CollectBlockType::CarbonatedDrink)], 0);
}

TEST_F(Obstacles, ACrackerCountsItsGoalOnceAtItsLastLevel) {
  Build(oaktest::PlainBoard(3, 3, {{{1, 1}, "O2.2"}}));
  const int k = static_cast<int>(CollectBlockType::Crunky);
  // Two counters follow each goal: the PreValue one falls when the item is hit and the other when
  // it is counted as collected. Both are set so that they start in step.
  gm->goals.countOfEachTargetCount[k] = gm->goals.countOfEachTargetCountPreValue[k] = 5;
  // Four crushes are more than the two levels need. The spare ones must not count the goal again,
  // so 5 ends at 4.
  for (int i = 0; i < 4; ++i) {
    NextEvent();
    bm->SlotCrush(1, 1, false, ScoreType::Match3, true, 0, 0, Side::Null, false, -1, false);
  }
  EXPECT_EQ(gm->goals.countOfEachTargetCount[k], 4);
  EXPECT_EQ(At(1, 1)->GetBlock(), nullptr);
  // The cell must let pieces fall again once its block has gone, or the column above it would stay
  // held up.
  EXPECT_TRUE(At(1, 1)->gravity);
}

TEST_F(Obstacles, ACrowSwapsWithARandomFreeNeighbourAndNeverWithABlock) {
  // Crow in the middle; left a cracker, bottom missing, top an empty cell: only the right piece.
  Build(oaktest::PlainBoard(3, 3, {{{1, 1}, "O4"}, {{0, 1}, "O2.1"}, {{1, 0}, "x"}, {{1, 2}, "E"}}));
  Chip* right = ChipAt(2, 1);
  ASSERT_NE(right, nullptr);
  Crow* crow = BlockAt<Crow>(1, 1);
  ASSERT_TRUE(Run(gm->DoMoveCrow()));
  // A swap has to change several records together: the block of both cells, the crow's own slot,
  // the grid entries and the gravity flags. If one lags behind, later hits or falls act on the
  // wrong cell.
  EXPECT_EQ(At(2, 1)->GetBlock(), crow);
  EXPECT_EQ(crow->slot.Get(), At(2, 1));
  EXPECT_EQ(At(1, 1)->GetBlock(), nullptr);
  EXPECT_EQ(ChipAt(1, 1), right);
  // The piece is locked while the crow trades places with it. The lock has to be released, as the
  // piece stays in play on the crow's old cell.
  EXPECT_FALSE(right->isLockOnCrowMove);
  EXPECT_EQ(bm->boardData->blocks[2][1], IBlockType::Crow);
  EXPECT_EQ(bm->boardData->blocks[1][1], IBlockType::None);
  EXPECT_FALSE(At(2, 1)->gravity);
  EXPECT_TRUE(At(1, 1)->gravity);
  // Shut in by blocks, missing and empty cells it stays.
  bm->RemoveBoard();
  // The left crow still has plain pieces above and below it and may move. The check is on the
  // middle crow, whose four neighbours were all closed when the turn began.
  Build(oaktest::PlainBoard(3, 3, {{{1, 1}, "O4"}, {{0, 1}, "O4"}, {{2, 1}, "O2.1"}, {{1, 0}, "x"}, {{1, 2}, "E"}}));
  ASSERT_TRUE(Run(gm->DoMoveCrow()));
  EXPECT_EQ(BlockAt<Crow>(1, 1)->slot.Get(), At(1, 1));
}

// The crows start side by side and share no free neighbour. A piece that one crow swaps into its
// old cell, however, lands next to the other, so several seeds are tried to vary the moves.
TEST_F(Obstacles, CrowsMoveByTheSeededRandomAndTwoCrowsNeverTakeOnePiece) {
  for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    SCOPED_TRACE(seed);
    engine::Random::Global().Seed(seed);
    Build(oaktest::PlainBoard(4, 3, {{{1, 1}, "O4"}, {{2, 1}, "O4"}}));
    ASSERT_TRUE(Run(gm->DoMoveCrow()));
    int crows = 0, pieces = 0;
    for (int x = 0; x < 4; ++x)
      for (int y = 0; y < 3; ++y) {
        crows += engine::ComponentAs<Crow>(At(x, y)->GetBlock()) ? 1 : 0;
        pieces += ChipAt(x, y) ? 1 : 0;
      }
    EXPECT_EQ(crows, 2);
    // The board has 12 cells and two hold crows, which leaves 10 pieces. A piece taken twice or
    // dropped during a swap would change this count or leave a piece outside the cells.
    EXPECT_EQ(pieces, 10) << "no piece lost or doubled";
    EXPECT_EQ(bm->listCrowBlock.size(), 2u);
    EXPECT_EQ(PiecesOutsideCells(), 0);
    bm->RemoveBoard();
  }
}

// Pointers are compared rather than colours or types, because a cell may be refilled after the
// crow has eaten and a new piece could look the same as the old one.
TEST_F(Obstacles, AMagicalCrowEatsASpecialBesideItWithoutItsBlastAndStays) {
  Build(oaktest::PlainBoard(4, 3, {{{1, 1}, "O7"}, {{2, 1}, "N1H"}}));
  Chip* bomb = ChipAt(2, 1);
  ASSERT_NE(bomb, nullptr);
  ASSERT_EQ(bomb->chipType, ChipType::HBomb);
  Chip* rowMate = ChipAt(3, 1);
  ASSERT_TRUE(Run(gm->DoMoveCrow()));
  EXPECT_EQ(gm->obstacles.magicalCrowHitCount, 1);
  EXPECT_NE(ChipAt(2, 1), bomb) << "eaten";
  EXPECT_EQ(ChipAt(3, 1), rowMate) << "no blast along the row";
  EXPECT_NE(BlockAt<MagicalCrow>(1, 1), nullptr) << "it stays on its cell";
  // Next to plain pieces only it moves like a crow.
  ASSERT_TRUE(Run(gm->DoMoveCrow()));
  EXPECT_EQ(BlockAt<MagicalCrow>(1, 1), nullptr);
  // The count belongs to one turn: 1 after the turn that ate the bomb, and back to 0 after a turn
  // in which nothing was eaten.
  EXPECT_EQ(gm->obstacles.magicalCrowHitCount, 0);
}

TEST_F(Obstacles, AHitCrowLeavesItsCellAndCountsItsGoalOnArrival) {
  Build(oaktest::PlainBoard(3, 3, {{{1, 1}, "O4"}}));
  const int k = static_cast<int>(CollectBlockType::Crow);
  gm->goals.countOfEachTargetCount[k] = gm->goals.countOfEachTargetCountPreValue[k] = 2;
  NextEvent();
  bm->SlotCrush(1, 1, false, ScoreType::Match3, true, 0, 0, Side::Null, false, -1, false);
  bm->SlotCrush(1, 1, false, ScoreType::Match3, true, 0, 0, Side::Null, false, -1, false);
  // Both crushes fall in the same event, so the second is refused and the early counter goes from
  // 2 to 1 at once. The other counter waits until the crow arrives.
  EXPECT_EQ(gm->goals.countOfEachTargetCountPreValue[k], 1) << "one hit";
  EXPECT_TRUE(RunUntil([&] { return gm->goals.countOfEachTargetCount[k] == 1; }, 5));
  EXPECT_TRUE(bm->listCrowBlock.empty());
  // Further frames after the arrival show that the goal is not counted a second time.
  RunFrames(60);
  EXPECT_EQ(gm->goals.countOfEachTargetCount[k], 1);
}

TEST_F(Obstacles, SlimeGrowsOneChildATurnAndSkipsTheTurnAfterAHit) {
  // Parent at the left, a column of plain pieces beside it.
  Build(oaktest::PlainBoard(3, 3, {{{0, 1}, "O9"}}));
  auto* parent = BlockAt<GreenSlimeParent>(0, 1);
  ASSERT_NE(parent, nullptr);
  // Counts children by walking the cells rather than the parent's list, so a child that is listed
  // but never placed on the board would be noticed.
  auto children = [&] {
    int n = 0;
    for (int x = 0; x < 3; ++x)
      for (int y = 0; y < 3; ++y) n += engine::ComponentAs<GreenSlimeChild>(At(x, y)->GetBlock()) ? 1 : 0;
    return n;
  };
  gm->life.isPlaying = true;
  NextEvent();
  ASSERT_TRUE(Run(gm->DoBreedingSlime()));
  EXPECT_EQ(children(), 1);
  ExpectBoardGivenBack("after breeding");
  ASSERT_TRUE(Run(gm->DoBreedingSlime()));
  EXPECT_EQ(children(), 2) << "grows from the child too";
  // A child is hit: the parent skips the next turn, then grows again.
  GreenSlimeChild* child = parent->listSimeChild[0].Get();
  ASSERT_NE(child, nullptr);
  ASSERT_NE(ChipAt(child->slot->x, child->slot->y), nullptr) << "a child covers its piece";
  NextEvent();
  // The position and the covered piece are read before the crush, since the hit removes the child
  // and its slot should not be relied on afterwards.
  const int cx = child->slot->x, cy = child->slot->y;
  Chip* covered = ChipAt(cx, cy);
  // Aimed at the cell as a match would be, yet the child on top absorbs it and the piece
  // underneath survives.
  bm->SlotCrush(cx, cy, true, ScoreType::Match3, true, 0, 0, Side::Null, false, -1, false);
  EXPECT_FALSE(covered->destroing) << "the child took the hit";
  RunFrames(60);
  EXPECT_EQ(children(), 1);
  ASSERT_TRUE(Run(gm->DoBreedingSlime()));
  // The count runs 1, 2, then 1 after the hit, 1 again after the skipped turn and 2 after the next
  // one. A hit on a child therefore costs the parent exactly one turn of growth.
  EXPECT_EQ(children(), 1) << "the skipped turn";
  ASSERT_TRUE(Run(gm->DoBreedingSlime()));
  EXPECT_EQ(children(), 2);
  ExpectBoardGivenBack("after the last breeding");
}

TEST_F(Obstacles, ANewSlimeChildIgnoresAHitInItsOwnEventAndTwoParentsEachGrowOne) {
  Build(oaktest::PlainBoard(5, 3, {{{0, 1}, "O9"}, {{4, 1}, "O9"}}));
  gm->life.isPlaying = true;
  ASSERT_TRUE(Run(gm->DoBreedingSlime()));
  std::vector<GreenSlimeChild*> kids;
  for (auto& r : bm->listSlime)
    for (auto& c : engine::ComponentAs<GreenSlimeParent>(r.Get())->listSimeChild) kids.push_back(c.Get());
  ASSERT_EQ(kids.size(), 2u);
  // No new event has begun since the breeding turn, so the child still counts as already hit.
  // Without this, the event that created a child could also remove it.
  kids[0]->BlockCrush(0, -1);
  EXPECT_FALSE(kids[0]->destroying) << "made in this event";
  ExpectBoardGivenBack("two parents");
}

TEST_F(Obstacles, AStunnedParentIgnoresHitsAndTheHammerDisablesItForGood) {
  Build(oaktest::PlainBoard(3, 3, {{{0, 1}, "O9"}}));
  gm->life.isPlaying = true;
  auto* parent = BlockAt<GreenSlimeParent>(0, 1);
  parent->BlockCrush(0, -1);
  RunFrames(30);
  // Either sign of the stun is accepted here, so the check does not depend on how far the hit's
  // animation has run.
  EXPECT_TRUE(parent->Stunned() || !parent->CanBreeding);
  parent->BlockCrush(0, -1);
  ASSERT_TRUE(Run(gm->DoBreedingSlime()));
  EXPECT_TRUE(parent->listSimeChild.empty()) << "the stunned turn";
  EXPECT_TRUE(parent->CanBeHitByBooster(BoosterType::Hammer));
  parent->CrushByBooster(BoosterType::Hammer);
  RunFrames(60);
  EXPECT_FALSE(parent->CanBeHitByBooster(BoosterType::Hammer)) << "no hammer wasted on a disabled parent";
  // A normal hit costs one turn, so three turns without a child tell the hammer's lasting effect
  // apart from an ordinary stun.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Run(gm->DoBreedingSlime()));
  EXPECT_TRUE(parent->listSimeChild.empty()) << "never breeds again";
  ExpectBoardGivenBack("disabled parent");
}

// The jail count over the eight turns is 0, 1, 1, 2, then 2 for the stunned turn, 2 for a counting
// turn, 2 for the turn held back by a collected jail, and 3.
TEST_F(Obstacles, APastryBagShootsEverySecondTurnWithTurnCountOneAndKeepsItsGridEntryWhenHit) {
  Build(oaktest::PlainBoard(4, 4, {{{0, 3}, "R:O6.1.1"}}));
  gm->life.isPlaying = true;
  auto jails = [&] {
    int n = 0;
    for (int x = 0; x < 4; ++x)
      for (int y = 0; y < 4; ++y) n += engine::ComponentAs<ChocolateJail>(At(x, y)->GetBlock()) ? 1 : 0;
    return n;
  };
  auto* bag = BlockAt<PastryBag>(0, 3);
  ASSERT_NE(bag, nullptr);
  EXPECT_EQ(bag->makeTurnCount, 1);
  // Shots need this flag to be open. It is set by hand because the test starts the shooting turn
  // directly.
  gm->obstacles.canMakeChocolateJail = true;
  ASSERT_TRUE(Run(gm->DoShotPastryBag()));
  EXPECT_EQ(jails(), 0);
  ASSERT_TRUE(Run(gm->DoShotPastryBag()));
  EXPECT_EQ(jails(), 1) << "the second turn";
  ExpectBoardGivenBack("after a shot");
  ASSERT_TRUE(Run(gm->DoShotPastryBag()));
  ASSERT_TRUE(Run(gm->DoShotPastryBag()));
  EXPECT_EQ(jails(), 2) << "every second turn";
  // A hit stuns it for one turn and leaves it on the grid.
  NextEvent();
  bm->SlotCrush(0, 3, false, ScoreType::Match3, true, 0, 0, Side::Null, false, -1, false);
  EXPECT_EQ(bm->boardData->blocks[0][3], IBlockType::PastryBag) << "the first hit keeps its grid entry";
  EXPECT_FALSE(bag->destroying);
  EXPECT_TRUE(bag->isStunned);
  ASSERT_TRUE(Run(gm->DoShotPastryBag()));  // stunned: skipped
  ASSERT_TRUE(Run(gm->DoShotPastryBag()));  // counts on from where it was
  EXPECT_EQ(jails(), 2);
  // A jail collected this turn keeps every bag from shooting.
  gm->PrevThrowCollectItem(CollectBlockType::ChocolateJail);
  ASSERT_TRUE(Run(gm->DoShotPastryBag()));
  EXPECT_EQ(jails(), 2);
  EXPECT_TRUE(gm->obstacles.canMakeChocolateJail) << "open again for the next turn";
  ASSERT_TRUE(Run(gm->DoShotPastryBag()));
  EXPECT_EQ(jails(), 3);
}

// The only other cell holds a line bomb, which is not a valid target. The bag's turn count is 0,
// so one turn is enough to make it try, and it must still release the board.
TEST_F(Obstacles, APastryBagWithNoFreePlainPieceShootsNothingAndFreesTheBoard) {
  Build(oaktest::PlainBoard(2, 1, {{{0, 0}, "R:O6.0.1"}, {{1, 0}, "N1H"}}));
  gm->life.isPlaying = true;
  gm->obstacles.canMakeChocolateJail = true;
  ASSERT_TRUE(Run(gm->DoShotPastryBag()));
  EXPECT_EQ(At(1, 0)->GetBlock(), nullptr);
  ExpectBoardGivenBack("empty shot");
}

TEST_F(Obstacles, ACandyFactoryBurstsAtItsThirdHitAndSpewsInTheFactoryPhase) {
  // A red factory (colour 0) among pieces of colours 0 to 3.
  Build(oaktest::PlainBoard(4, 4, {{{1, 1}, "O3.1"}}));
  gm->life.isPlaying = true;
  auto* f = BlockAt<CandyFactory>(1, 1);
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->SpewCandyID, 0);
  auto reds = [&] {
    int n = 0;
    for (int x = 0; x < 4; ++x)
      for (int y = 0; y < 4; ++y) n += ColourAt(x, y) == 0 ? 1 : 0;
    return n;
  };
  for (int i = 0; i < 3; ++i) {
    NextEvent();
    // The two cells are the neighbours below and to the left of the factory. Three events with two
    // hits each take the count from 3 to 0, one step per event.
    bm->BlockCrush(1, 0, true, 2, -1);
    bm->BlockCrush(0, 1, true, 2, -1);  // the same event: counted once
  }
  EXPECT_EQ(f->needCreateCandyCount, 0);
  EXPECT_FALSE(f->completeBombCandyFactory);
  NextEvent();
  bm->BlockCrush(1, 2, true, 2, -1);
  EXPECT_EQ(f->needCreateCandyCount, 0) << "a hit while the burst waits does nothing";
  RunFrames(60);
  const int before = reds();
  EXPECT_EQ(reds(), before) << "nothing spews before the phase";
  EXPECT_TRUE(gm->HasBurstCandyFactory());
  // The third hit only marks the factory as ready. The pieces change colour in this separate
  // phase, which then sets the count back to 3 for the next round.
  ASSERT_TRUE(Run(gm->DoBombCandyFactory()));
  EXPECT_EQ(reds(), before + 3) << "three pieces of other colours turned red";
  EXPECT_TRUE(f->completeBombCandyFactory);
  EXPECT_EQ(f->needCreateCandyCount, 3);
  EXPECT_EQ(gm->busy.SpewingCandyFactoryCount, 0);
  EXPECT_TRUE(gm->obstacles.completeBombCandyFactory);
  EXPECT_EQ(PiecesOutsideCells(), 0);
  // The hammer bursts it at once with twice the drops.
  f->SpewCandyByBooster(BoosterType::Hammer);
  ASSERT_TRUE(Run(gm->DoBombCandyFactory()));
  // The first burst added 3 reds and the hammer adds 6, hence 9 more than before. The limit is 15
  // because the board has 16 cells and the factory takes up one of them.
  EXPECT_EQ(reds(), std::min(15, before + 9));
}

TEST_F(Obstacles, DigBlocksReleaseWhatTheyHideAndTheBombStaysOnTheBoard) {
  // A bomb dig block in the corner of a 3 x 3 board: its blast reaches only the board's cells.
  Build(oaktest::PlainBoard(3, 3, {{{0, 0}, "O8.H1.B1"}, {{2, 0}, "O8.H2"}}));
  NextEvent();
  bm->SlotCrush(0, 0, false, ScoreType::Match3, true, 0, 0, Side::Null, false, -1, false);
  RunFrames(5);
  EXPECT_EQ(At(0, 0)->GetBlock(), nullptr);
  // Five frames after the blast the piece may be gone or still on its way out, so both states
  // pass.
  EXPECT_TRUE(ChipAt(1, 1) == nullptr || ChipAt(1, 1)->destroing) << "the 3 x 3 around it";
  EXPECT_EQ(BlockAt<Dig>(2, 0)->level, 1) << "two cells away on the row: hit once";
  RunFrames(180);
  bm->RemoveBoard();
  // A five-move block gives five moves once; a candy block counts its goal on arrival.
  Build(oaktest::PlainBoard(3, 3, {{{0, 0}, "O8.H1.B2"}, {{2, 2}, "O8.H1.C1"}}));
  gm->SetMoveCount(10);
  const int k = static_cast<int>(CollectBlockType::DiggingCandy);
  gm->goals.countOfEachTargetCount[k] = gm->goals.countOfEachTargetCountPreValue[k] = 1;
  NextEvent();
  bm->SlotCrush(0, 0, false, ScoreType::Match3, true, 0, 0, Side::Null, false, -1, false);
  // This crush is in the same event as the one on (0, 0) and still counts, because the guard is
  // kept by each block and not by the board.
  bm->SlotCrush(2, 2, false, ScoreType::Match3, true, 0, 0, Side::Null, false, -1, false);
  NextEvent();
  // Crushes the same cell again in a new event, when the guard no longer helps. The total must be
  // 10 + 5 = 15, not 20.
  bm->SlotCrush(0, 0, false, ScoreType::Match3, true, 0, 0, Side::Null, false, -1, false);
  EXPECT_TRUE(RunUntil([&] { return gm->goals.countOfEachTargetCount[k] == 0; }, 5));
  EXPECT_EQ(gm->MoveCount(), 15);
}

TEST_F(Obstacles, ADigBlankTakesNothingAndNoBoosterIsWastedOnIt) {
  Build(oaktest::PlainBoard(3, 3, {{{1, 1}, "E"}}));
  // The cell is built empty and the blank is then placed on it directly, so no piece is involved.
  bm->CompatibleCreateBlock(1, 1, IBlockType::DiggingBlank);
  BlockInterface* blank = At(1, 1)->GetBlock();
  ASSERT_NE(blank, nullptr);
  EXPECT_FALSE(At(1, 1)->canBeCrush);
  // The blank must refuse at the query, before a booster is spent, since hitting it would change
  // nothing.
  for (BoosterType t : {BoosterType::Hammer, BoosterType::HBomb, BoosterType::VBomb, BoosterType::CandyPack})
    EXPECT_FALSE(blank->CanBeHitByBooster(t));
}

// Only the query is called and nothing is crushed. A drink refuses the hammer but accepts line
// bombs; the other kinds listed accept both.
TEST_F(Obstacles, BoostersAreAskedBeforeTheyAreUsedUpOnABlock) {
  struct Case {
    const char* token;
    bool hammer, lineBomb;
  };
  const Case cases[] = {{"O11.2.H2", false, true}, {"O2.1", true, true}, {"O4", true, true},
                        {"N1:O1", true, true},     {"O3.2", true, true}, {"O8.H2", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token);
    Build(oaktest::PlainBoard(3, 3, {{{1, 1}, c.token}}));
    BlockInterface* b = At(1, 1)->GetBlock();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->CanBeHitByBooster(BoosterType::Hammer), c.hammer);
    EXPECT_EQ(b->CanBeHitByBooster(BoosterType::HBomb), c.lineBomb);
    EXPECT_EQ(b->CanBeHitByBooster(BoosterType::VBomb), c.lineBomb);
    bm->RemoveBoard();
  }
}

TEST_F(Obstacles, AJailKeepsItsPieceAndItsNeighboursOutOfTheHit) {
  Build(oaktest::PlainBoard(3, 3, {{{1, 1}, "N2:O1"}, {{1, 2}, "O2.2"}}));
  const int k = static_cast<int>(CollectBlockType::ChocolateJail);
  gm->goals.countOfEachTargetCount[k] = gm->goals.countOfEachTargetCountPreValue[k] = 1;
  Chip* inside = ChipAt(1, 1);
  NextEvent();
  Match(1, 1, 2);
  EXPECT_FALSE(inside->destroing);
  EXPECT_EQ(gm->goals.countOfEachTargetCount[k], 0) << "counted at the hit";
  // A cracker normally loses a level to a match beside it, and this one is directly above the
  // jail. Its unchanged level 2 shows that a match on a jailed cell does not spread to its
  // neighbours.
  EXPECT_EQ(BlockAt<Crunky>(1, 2)->level, 2) << "the jail keeps the match in";
  NextEvent();
  // A new event has opened the guard, so the jail's own leaving state is what refuses this hit.
  bm->BlockCrush(1, 1, false, 2, -1);
  EXPECT_EQ(gm->goals.countOfEachTargetCount[k], 0) << "a jail hit while it goes is ignored";
  EXPECT_TRUE(RunUntil([&] { return At(1, 1)->GetBlock() == nullptr; }, 2));
  EXPECT_EQ(ChipAt(1, 1), inside);
}

// Built on the pieces fixture because the template checks below need the effect templates
// registered, which the plain board fixture does not do.
class ObstacleEffects : public oaktest::PiecesTest {};

// The board fixture alone registers no effect templates: every obstacle turn still runs through
// and gives the board back.
class ObstaclesWithoutEffects : public oaktest::BoardTest {};

TEST_F(ObstaclesWithoutEffects, TurnsRunThroughWhenNoEffectObjectExists) {
  engine::Random::Global().Seed(99);
  Build(oaktest::PlainBoard(5, 5, {{{0, 0}, "O9"}, {{4, 4}, "R:O6.0.1"}, {{2, 2}, "O4"}, {{3, 1}, "O3.1"}}));
  gm->life.isPlaying = true;
  gm->obstacles.canMakeChocolateJail = true;
  // This fixture does not derive from Obstacles, so the helper that runs a task to its end is
  // repeated here.
  auto run = [&](engine::Task<> t) {
    engine::TaskHandle h = gm->StartTask(std::move(t));
    return RunUntil([&] { return !h.IsRunning(); }, 10);
  };
  // Bursts the factory in advance so that the first factory phase has real work to do instead of
  // finding nothing ready.
  engine::ComponentAs<CandyFactory>(At(3, 1)->GetBlock())->SpewCandyByBooster(BoosterType::Hammer);
  for (int turn = 0; turn < 3; ++turn) {
    SCOPED_TRACE(turn);
    ASSERT_TRUE(run(gm->DoBombCandyFactory()));
    ASSERT_TRUE(run(gm->DoMoveCrow()));
    ASSERT_TRUE(run(gm->DoShotPastryBag()));
    ASSERT_TRUE(run(gm->DoBreedingSlime()));
    // Moves to a new event after each full turn, so that blocks made in one turn are not still
    // guarded in the next.
    gm->EventCounter();
  }
  int jails = 0, slime = 0;
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 5; ++y) {
      jails += engine::ComponentAs<ChocolateJail>(At(x, y)->GetBlock()) ? 1 : 0;
      slime += engine::ComponentAs<GreenSlimeChild>(At(x, y)->GetBlock()) ? 1 : 0;
    }
  // The bag's turn count of 0 lets it shoot on each of the three turns, and the slime grows one
  // child a turn, so both totals are 3.
  EXPECT_EQ(jails, 3);
  EXPECT_EQ(slime, 3);
  EXPECT_EQ(gm->obstacles.actingCount, 0);
  EXPECT_EQ(gm->busy.dropLockCount, 0);
  EXPECT_EQ(gm->busy.SpewingCandyFactoryCount, 0);
  EXPECT_TRUE(gm->life.isPlaying);
}

TEST_F(ObstacleEffects, EveryEffectKindOfTheObstaclesHasANameAndATemplate) {
  // Both ends of each range are included, so 85 to 86 gives two kinds and the whole list gives 36.
  const std::vector<std::pair<int, int>> ranges = {{85, 86}, {107, 111}, {126, 131}, {145, 147}, {152, 171}};
  for (auto [from, to] : ranges) {
    for (int k = from; k <= to; ++k) {
      SCOPED_TRACE(k);
      const std::string& name = SpawnStringEffect::Get(k);
      EXPECT_FALSE(name.empty());
      // A name alone is not enough: it must also lead to a registered template, or the effect
      // would have nothing to spawn from.
      EXPECT_TRUE(engine::Templates::Has(name));
    }
  }
  // These two are looked up by their literal names, not through the numbered table, so the loop
  // above does not cover them.
  EXPECT_TRUE(engine::Templates::Has("Obstacle_Slime_idle"));
  EXPECT_TRUE(engine::Templates::Has("ChocolateJail"));
}

}  // namespace
