// The blocks that hits never change: the number chocolate and its numbered piece, the pocket, the
// rescue friend, the connection object and the fruits box, on boards written as level text. Hits
// on and beside them, the turn each takes, goal counting, the booster query and the mended faults.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "board/slot_gravity.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/pool/pool.h"
#include "engine/pool/templates.h"
#include "engine/render/sprite_renderer.h"
#include "pieces/booster.h"
#include "pieces/crunky.h"
#include "pieces/fruits_box.h"
#include "pieces/number_chocolate.h"
#include "pieces/obstacle_content.h"
#include "pieces/pocket.h"
#include "pieces/rescue_friend.h"
#include "pieces/spawn_string_block.h"
#include "pieces/spawn_string_effect.h"
#include "shell/game_pools.h"
#include "tests/pieces/pieces_fixture.h"

namespace {
using namespace oak;

// Drives blocks that stay put under ordinary crushes and leave the board by another route: a
// numbered turn, a rescue or a return to the pool. The tests build small boards from level text,
// call the game's or the block's own entry points, then step frames and read the goal counts, the
// cell's block and its gravity flag. Some results are due inside the call and are checked at once;
// others, such as most goal counts, arrive frames later and are waited for. The helpers sit in a
// template over the fixture base, so that the same calls serve boards with and without the pieces'
// templates.
std::string SpriteOf(const engine::Component* c) {
  // A null component or one without a renderer gives an empty name, so a failed lookup shows up as
  // a failed comparison and not as a crash.
  const auto* r = c ? c->gameObject()->Get<engine::SpriteRenderer>() : nullptr;
  return r ? r->spriteName() : "";
}

// Shared by the fixtures with and without the pieces' templates.
template <class Base>
class CollectBoard : public Base {
 protected:
  using Base::At;
  using Base::bm;
  using Base::gm;
  void SetUp() override {
    Base::SetUp();
    // Seeding comes after the base set-up, so draws made there cannot shift the sequence a test
    // sees. Tests that need other draws seed again before they build.
    engine::Random::Global().Seed(4321);
  }
  // Called before each crush in these tests, so that two crushes in a row run under different
  // event counts.
  void NextEvent() { gm->EventCounter(); }
  // Fixes the arguments that these tests do not vary. withNeighbours makes it the kind of crush a
  // match gives, reaching blocks beside the cell; without it only the cell itself is aimed at.
  void CrushCell(int x, int y, bool withNeighbours = false, int colour = 0) {
    bm->SlotCrush(x, y, withNeighbours, ScoreType::Match3, true, 0, colour, Side::Null, false, -1, false);
  }
  template <class T>
  T* BlockAt(int x, int y) {
    // The cell must exist, since At is dereferenced unchecked. The block may be missing: the tests
    // read a null result as proof that a block has turned or gone.
    return engine::ComponentAs<T>(At(x, y)->GetBlock());
  }
  // The enum value is the index into the count array. A reference is returned, so a wait condition
  // that calls this reads the live count.
  int& Goal(CollectBlockType t) { return gm->goals.countOfEachTargetCount[static_cast<int>(t)]; }
  // Writes the count and its previous value together, so the two start equal and a later
  // difference comes from the test's own actions.
  void SetGoal(CollectBlockType t, int n) {
    gm->goals.countOfEachTargetCount[static_cast<int>(t)] = n;
    gm->goals.countOfEachTargetCountPreValue[static_cast<int>(t)] = n;
  }
  // Returns false when the task is still running after the given seconds, so callers wrap it in
  // ASSERT_TRUE to stop there. The task is moved in and cannot be used by the caller afterwards.
  bool Run(engine::Task<> task, double seconds = 10) {
    engine::TaskHandle h = gm->StartTask(std::move(task));
    return this->RunUntil([&] { return !h.IsRunning(); }, seconds);
  }
  // Null for a plain chip as well, which lets the scans below count numbered pieces by testing the
  // pointer alone.
  NumberChocolateChip* NumberedAt(int x, int y) { return engine::ComponentAs<NumberChocolateChip>(this->ChipAt(x, y)); }
};

using CollectBlocks = CollectBoard<oaktest::PiecesTest>;
// The board's own templates only: the pieces' pooled objects are missing.
using CollectBlocksWithoutPieces = CollectBoard<oaktest::BoardTest>;

// ---------------------------------------------------------------- number chocolate

TEST_F(CollectBlocks, ANumberChocolateIgnoresHitsAndTurnsIntoItsPieceWhenItsNumberComes) {
  // Purple (O13.6) number 1, blue number 2, red number 4: number 3 is missing. The board's
  // pieces are of colours 0 to 3, so no numbered piece lines up with them.
  Build(oaktest::PlainBoard(4, 4, {{{1, 1}, "O13.6:1"}, {{2, 2}, "O13.5:2"}, {{0, 3}, "O13.1:4"}}));
  // Five is more than the three blocks can supply, so the count never reaches zero and each single
  // step, 5 to 4 to 3, can be told apart.
  SetGoal(CollectBlockType::NumberChocolate, 5);
  auto* one = BlockAt<NumberChocolateBlock>(1, 1);
  ASSERT_NE(one, nullptr);
  // The colour in the level text is one above the id: O13.6 gives 5 and O13.5 gives 4.
  EXPECT_EQ(one->colorID, 5);
  EXPECT_EQ(one->inOrder, 1);
  EXPECT_EQ(SpriteOf(one), "obstacle_number_chocolate_1");
  EXPECT_EQ(SpriteOf(BlockAt<NumberChocolateBlock>(2, 2)), "obstacle_number_chocolate_2");
  EXPECT_EQ(bm->listNumberChocolate.size(), 3u);
  // A cell under a block does not take part in falling; the flag comes back when the block goes.
  EXPECT_FALSE(At(1, 1)->gravity);
  // A match beside it and a crush of its own cell change nothing.
  NextEvent();
  CrushCell(1, 0, true);
  NextEvent();
  CrushCell(1, 1);
  RunFrames(30);
  // Comparing the pointer, and not just the type, shows that the block was neither removed nor
  // replaced by a fresh one.
  ASSERT_EQ(BlockAt<NumberChocolateBlock>(1, 1), one);
  EXPECT_FALSE(one->destroying);
  EXPECT_EQ(Goal(CollectBlockType::NumberChocolate), 5);
  EXPECT_FALSE(one->CanBeHitByBooster(BoosterType::Hammer));

  // Number 2 waits while number 1 turns.
  gm->ActiveNumberChocolate(1);
  // No frame has run since the call, so the block's removal, the board data, the gravity flag and
  // the new piece must all be done inside it.
  EXPECT_EQ(At(1, 1)->GetBlock(), nullptr);
  EXPECT_EQ(bm->boardData->blocks[1][1], IBlockType::None);
  EXPECT_TRUE(At(1, 1)->gravity);
  NumberChocolateChip* piece = NumberedAt(1, 1);
  ASSERT_NE(piece, nullptr);
  EXPECT_EQ(piece->chipType, ChipType::NumberChocolate);
  EXPECT_EQ(piece->id, 5);
  EXPECT_EQ(piece->inOrder, 1);
  EXPECT_EQ(piece->gameObject()->name(), "NumberChocolate_1x1");
  EXPECT_EQ(SpriteOf(piece), "piece_number_5_1");
  EXPECT_NE(BlockAt<NumberChocolateBlock>(2, 2), nullptr);

  // Its piece destroyed: the goal counts once and number 2 turns.
  NextEvent();
  CrushCell(1, 1);
  // The goal drops only after some frames, hence the wait. The next check runs without further
  // frames, so number 2 has to have turned by the time the count reads 4.
  ASSERT_TRUE(RunUntil([&] { return Goal(CollectBlockType::NumberChocolate) == 4; }, 3));
  EXPECT_EQ(BlockAt<NumberChocolateBlock>(2, 2), nullptr);
  // Once its block is gone the new piece can fall away from (2, 2), so the whole board is searched
  // for it and not just that cell.
  RunFrames(60);
  int twos = 0;
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 4; ++y)
      if (NumberChocolateChip* c = NumberedAt(x, y)) twos += c->inOrder == 2 && c->id == 4 ? 1 : 0;
  EXPECT_EQ(twos, 1);
  // Number 2's piece gone: nothing is numbered 3, so number 4 never turns.
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 4; ++y)
      if (NumberedAt(x, y)) {
        NextEvent();
        // No frames run inside the scan, so the board does not fall between cells and the single
        // numbered piece is crushed once.
        CrushCell(x, y);
      }
  ASSERT_TRUE(RunUntil([&] { return Goal(CollectBlockType::NumberChocolate) == 3; }, 3));
  RunFrames(60);
  // The wake asks for number 3 exactly and does not skip to the next higher one, so the chain 1,
  // 2, 4 ends at the gap.
  EXPECT_NE(BlockAt<NumberChocolateBlock>(0, 3), nullptr);
  EXPECT_EQ(Goal(CollectBlockType::NumberChocolate), 3);
  EXPECT_EQ(PiecesOutsideCells(), 0);
}

TEST_F(CollectBlocks, BlocksOfOneNumberTurnTogetherAndASecondWakeMakesNoSecondPiece) {
  Build(oaktest::PlainBoard(4, 3, {{{0, 1}, "O13.6:1"}, {{3, 1}, "O13.5:1"}, {{1, 2}, "O13.5:2"}}));
  gm->ActiveNumberChocolate(1);
  ASSERT_NE(NumberedAt(0, 1), nullptr);
  ASSERT_NE(NumberedAt(3, 1), nullptr);
  // Each piece takes the colour of its own block, not one shared by the number: O13.6 gives 5,
  // O13.5 gives 4.
  EXPECT_EQ(NumberedAt(0, 1)->id, 5);
  EXPECT_EQ(NumberedAt(3, 1)->id, 4);
  // Both pieces of number 1 wake number 2 in the same frame: it turns once.
  auto* two = BlockAt<NumberChocolateBlock>(1, 2);
  ASSERT_NE(two, nullptr);
  gm->ActiveNumberChocolate(2);
  // The middle wake goes straight to the block, the other two through the game. No frame passes
  // between them, so the block itself must remember that it has turned.
  two->ActiveNumberChocolate(2);
  gm->ActiveNumberChocolate(2);
  EXPECT_TRUE(Settle());
  int numbered = 0;
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 3; ++y) numbered += NumberedAt(x, y) ? 1 : 0;
  // Two pieces of number 1 and one of number 2. A wake that was obeyed twice would make it four.
  EXPECT_EQ(numbered, 3);
  EXPECT_EQ(PiecesOutsideCells(), 0);
}

TEST_F(CollectBlocks, AMagicalCrowBesideANumberedPieceMovesInsteadOfEatingIt) {
  Build(oaktest::PlainBoard(4, 3, {{{1, 1}, "O7"}, {{2, 1}, "O13.6:1"}}));
  // Turned before the crow acts, so that the crow's neighbour is the numbered piece and no longer
  // its block.
  gm->ActiveNumberChocolate(1);
  ASSERT_NE(NumberedAt(2, 1), nullptr);
  ASSERT_TRUE(Run(gm->DoMoveCrow()));
  // The hit count stays at zero when nothing was eaten; the scan below then confirms that the
  // piece survived, wherever the crow's move left it.
  EXPECT_EQ(gm->obstacles.magicalCrowHitCount, 0);
  int numbered = 0;
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 3; ++y) numbered += NumberedAt(x, y) ? 1 : 0;
  EXPECT_EQ(numbered, 1) << "the chain's piece is still on the board";
}

TEST_F(CollectBlocks, APlainNumberChocolateDrawsItsColourByTheLevelsRuleAndKeepsIt) {
  std::set<int> seen;
  // The block is built afresh for eight fixed seeds, so the range is checked on several draws and
  // the outcome is the same on every run.
  for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
    SCOPED_TRACE(seed);
    engine::Random::Global().Seed(seed);
    Build(oaktest::PlainBoard(3, 3, {{{1, 1}, "O13.0:1"}}));
    auto* b = BlockAt<NumberChocolateBlock>(1, 1);
    ASSERT_NE(b, nullptr);
    // The level drops colours 0 to 3 only.
    EXPECT_GE(b->colorID, 0);
    EXPECT_LE(b->colorID, 3);
    // The drawn colour is written back into the block type as 70 plus the id, so colour 2 gives
    // 72. The board data must hold the same value, or the two would disagree about what stands in
    // the cell.
    EXPECT_EQ(static_cast<int>(b->blockType), 70 + b->colorID);
    EXPECT_EQ(static_cast<int>(bm->boardData->blocks[1][1]), 70 + b->colorID);
    const int colour = b->colorID;
    seen.insert(colour);
    // Frames pass between the draw and the turn, so a colour drawn again on the way would show as
    // a different id on the piece.
    RunFrames(10);
    gm->ActiveNumberChocolate(1);
    ASSERT_NE(NumberedAt(1, 1), nullptr);
    EXPECT_EQ(NumberedAt(1, 1)->id, colour);
    bm->RemoveBoard();
  }
  // Asks for two different colours only, since eight draws from four need not show them all.
  EXPECT_GE(seen.size(), 2u) << "drawn, not fixed";
}

TEST_F(CollectBlocks, NumberChocolatePicturesAreLookedUpWithinTheirTable) {
  struct Case {
    int id, order, index;
    const char* sprite;
  };
  // The index is id * 9 + order - 1, for ids 0 to 5 and orders 1 to 9: 5 and 9 give 45 + 8 = 53,
  // the last entry. An order out of range keeps the colour's plain picture, and an id out of range
  // falls back to the general name; both report -1.
  const Case cases[] = {{0, 1, 0, "piece_number_0_1"},  {0, 9, 8, "piece_number_0_9"}, {1, 1, 9, "piece_number_1_1"},
                        {5, 9, 53, "piece_number_5_9"}, {2, 0, -1, "piece_2"},         {2, 10, -1, "piece_2"},
                        {6, 1, -1, "piece_number"},     {-1, 3, -1, "piece_number"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + "/" + std::to_string(c.order));
    EXPECT_EQ(NumberChocolateChip::SpriteIndex(c.id, c.order), c.index);
    EXPECT_EQ(NumberChocolateChip::SpriteFor(c.id, c.order), c.sprite);
  }
  EXPECT_EQ(NumberChocolateBlock::SpriteFor(12), "obstacle_number_chocolate");
  // A number past the pictures still takes its turn, with the plain looks.
  Build(oaktest::PlainBoard(3, 3, {{{1, 1}, "O13.3:12"}}));
  auto* b = BlockAt<NumberChocolateBlock>(1, 1);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(SpriteOf(b), "obstacle_number_chocolate");
  EXPECT_TRUE(LogContains("order number 12"));
  gm->ActiveNumberChocolate(12);
  ASSERT_NE(NumberedAt(1, 1), nullptr);
  // O13.3 is colour 2, and order 12 is past 9, so the piece shows that colour's plain picture.
  EXPECT_EQ(SpriteOf(NumberedAt(1, 1)), "piece_2");
  // The numbered piece's pooled name has its object.
  EXPECT_TRUE(engine::Templates::Has(SpawnStringBlock::Get(SpawnStringBlockType::NumberChocolate)));
}

TEST_F(CollectBlocksWithoutPieces, ANumberChocolateWithoutItsPooledPieceStillCountsAndWakesTheNext) {
  Build(oaktest::PlainBoard(4, 3, {{{0, 1}, "O13.1:1"}, {{3, 1}, "O13.2:2"}}));
  SetGoal(CollectBlockType::NumberChocolate, 2);
  gm->ActiveNumberChocolate(1);
  // Checked without running a frame. With no piece to destroy, number 1 counts as it turns and
  // wakes number 2, which does the same: 2 to 1 to 0 within one call.
  EXPECT_EQ(Goal(CollectBlockType::NumberChocolate), 0) << "both counted: the next one woke too";
  EXPECT_EQ(At(0, 1)->GetBlock(), nullptr);
  EXPECT_EQ(At(3, 1)->GetBlock(), nullptr);
  EXPECT_TRUE(At(0, 1)->gravity);
  EXPECT_TRUE(LogContains("no numbered piece"));
  // Nothing waits for the missing piece.
  RunFrames(60);
  // These counters hold the board while something is under way. One left above zero by the missing
  // piece would show here.
  EXPECT_EQ(gm->busy.matching, 0);
  EXPECT_EQ(gm->busy.gravity, 0);
  EXPECT_EQ(gm->busy.dropLockCount, 0);
  EXPECT_EQ(PiecesOutsideCells(), 0);
}

// ---------------------------------------------------------------- pocket

TEST_F(CollectBlocks, APocketTakesNoHitNorBoosterAndEveryGoalInCountsOnce) {
  Build(oaktest::PlainBoard(3, 3, {{{1, 1}, "O12"}}));
  auto* pocket = BlockAt<Pocket>(1, 1);
  ASSERT_NE(pocket, nullptr);
  EXPECT_EQ(pocket->blockType, IBlockType::Pocket);
  SetGoal(CollectBlockType::PocketCandy, 2);
  NextEvent();
  // Crushes the cell below the pocket with its neighbours, so the pocket is reached from the side;
  // the second crush aims at its own cell.
  CrushCell(1, 0, true);
  NextEvent();
  CrushCell(1, 1);
  RunFrames(30);
  EXPECT_EQ(BlockAt<Pocket>(1, 1), pocket);
  EXPECT_EQ(Goal(CollectBlockType::PocketCandy), 2);
  for (BoosterType t : {BoosterType::Hammer, BoosterType::HBomb, BoosterType::VBomb, BoosterType::CandyPack})
    EXPECT_FALSE(pocket->CanBeHitByBooster(t));
  // The hammer's own check of the cell.
  EXPECT_FALSE(Booster::KindTakesHammer(static_cast<int>(IBlockType::Pocket)));

  // A refused side returns false and starts nothing: the goal still reads 2 when the first
  // straight side is tried, since it then reaches 1 and later 0.
  EXPECT_FALSE(pocket->GoalIn(Side::TopLeft)) << "only straight sides";
  ASSERT_TRUE(pocket->GoalIn(Side::Top));
  // GoalIn only accepts the candy; the count follows some frames later. Waiting for 1 before the
  // next call keeps the two goal-ins apart.
  ASSERT_TRUE(RunUntil([&] { return Goal(CollectBlockType::PocketCandy) == 1; }, 5));
  ASSERT_TRUE(pocket->GoalIn(Side::Left));
  ASSERT_TRUE(RunUntil([&] { return Goal(CollectBlockType::PocketCandy) == 0; }, 5));
  // Long enough for a late second count to arrive, and to show that the pocket outlives a finished
  // goal.
  RunFrames(120);
  EXPECT_EQ(BlockAt<Pocket>(1, 1), pocket) << "the pocket stays";
  EXPECT_TRUE(gm->IsCompletedThrowCollectItem());
}

TEST_F(CollectBlocks, APocketShowsItsGoalInOnTheFarSide) {
  struct Case {
    Side from;
    SpawnStringEffectType shown;
  };
  const Case cases[] = {{Side::Top, SpawnStringEffectType::PocketGoalInBottom},
                        {Side::Bottom, SpawnStringEffectType::PocketGoalInTop},
                        {Side::Right, SpawnStringEffectType::PocketGoalInLeft},
                        {Side::Left, SpawnStringEffectType::PocketGoalInRight}};
  for (const Case& c : cases) {
    SpawnStringEffectType got{};
    // The effect comes back through the second argument, and the return value says whether the
    // side has one. It is drawn opposite to the entry side: in from the top, shown at the bottom.
    ASSERT_TRUE(Pocket::GoalInEffect(c.from, got));
    EXPECT_EQ(got, c.shown);
    EXPECT_TRUE(engine::Templates::Has(SpawnStringEffect::Get(got)));
  }
  SpawnStringEffectType got{};
  EXPECT_FALSE(Pocket::GoalInEffect(Side::BottomRight, got));
}

// ---------------------------------------------------------------- rescue friend

TEST_F(CollectBlocks, ARescueFriendIsFreedByTheTurnOnceNoCrackerBesideItHoldsIt) {
  // A friend between two crackers; a missing cell above it holds nothing.
  Build(oaktest::PlainBoard(3, 3, {{{1, 1}, "O5"}, {{0, 1}, "O2.1"}, {{2, 1}, "O2.2"}, {{1, 2}, "x"}}));
  gm->life.isPlaying = true;
  auto* fr = BlockAt<RescueFriend>(1, 1);
  ASSERT_NE(fr, nullptr);
  EXPECT_EQ(bm->remainRescueFriendInBoard, 1);
  SetGoal(CollectBlockType::RescueFriend, 1);
  // Hits on it and beside it change nothing of the friend.
  NextEvent();
  CrushCell(1, 1);
  NextEvent();
  // The cells beside (1, 0) are the friend's own and two plain ones. The crackers at (0, 1) and
  // (2, 1) are not among them, so both still stand for the next check.
  CrushCell(1, 0, true);
  RunFrames(30);
  EXPECT_EQ(BlockAt<RescueFriend>(1, 1), fr);
  EXPECT_FALSE(fr->destroying);
  EXPECT_FALSE(fr->CanBeHitByBooster(BoosterType::Hammer));
  EXPECT_FALSE(fr->IsFree());
  // The turn's task must end even when it frees nobody, otherwise the game would wait on a held
  // friend.
  ASSERT_TRUE(Run(gm->DoRescueFriend()));
  EXPECT_EQ(BlockAt<RescueFriend>(1, 1), fr) << "held by both crackers";
  NextEvent();
  CrushCell(0, 1);
  RunFrames(30);
  ASSERT_TRUE(Run(gm->DoRescueFriend()));
  EXPECT_EQ(BlockAt<RescueFriend>(1, 1), fr) << "still held by the right one";
  NextEvent();
  CrushCell(2, 1);
  // A new event separates the two crushes of the same cell, so that the second is not taken as
  // part of the first.
  NextEvent();
  CrushCell(2, 1);
  RunFrames(30);
  EXPECT_TRUE(fr->IsFree());
  ASSERT_TRUE(gm->HasRescueFriend());
  ASSERT_TRUE(Run(gm->DoRescueFriend()));
  // The cell is free as soon as the task ends, while the goal count is waited for: the board may
  // refill before the friend has reached its goal.
  EXPECT_EQ(At(1, 1)->GetBlock(), nullptr);
  EXPECT_TRUE(At(1, 1)->gravity);
  ASSERT_TRUE(RunUntil([&] { return Goal(CollectBlockType::RescueFriend) == 0; }, 5));
  EXPECT_EQ(bm->remainRescueFriendInBoard, 0);
  EXPECT_FALSE(gm->HasRescueFriend());
  // The rescue has to give back what it took while it acted, and leave the level in play as it
  // found it.
  EXPECT_EQ(gm->obstacles.actingCount, 0);
  EXPECT_TRUE(gm->life.isPlaying);
  RunFrames(30);
  EXPECT_EQ(PiecesOutsideCells(), 0);
  ExpectAllCountersZero("after the rescue");
}

TEST_F(CollectBlocks, AFriendRescuedTwiceCountsOnceAndTheBoardCountsEveryFriend) {
  Build(oaktest::PlainBoard(5, 3, {{{0, 0}, "O5"}, {{2, 2}, "O5"}, {{4, 0}, "O5"}}));
  EXPECT_EQ(bm->remainRescueFriendInBoard, 3);
  SetGoal(CollectBlockType::RescueFriend, 3);
  auto* fr = BlockAt<RescueFriend>(2, 2);
  ASSERT_NE(fr, nullptr);
  EXPECT_TRUE(fr->Rescue());
  // The return value tells whether this call started the rescue. A second call in the same frame
  // is refused, so the goal goes from 3 to 2 and the board's own tally does too.
  EXPECT_FALSE(fr->Rescue());
  ASSERT_TRUE(RunUntil([&] { return Goal(CollectBlockType::RescueFriend) == 2; }, 5));
  // Gives a second count time to arrive before the goal is read again.
  RunFrames(120);
  EXPECT_EQ(Goal(CollectBlockType::RescueFriend), 2);
  EXPECT_EQ(bm->remainRescueFriendInBoard, 2);
}

TEST_F(CollectBlocksWithoutPieces, AFriendWithoutItsEffectsStillReachesItsGoal) {
  Build(oaktest::PlainBoard(3, 3, {{{1, 1}, "O5"}}));
  SetGoal(CollectBlockType::RescueFriend, 1);
  gm->life.isPlaying = true;
  ASSERT_TRUE(Run(gm->DoRescueFriend()));
  EXPECT_EQ(At(1, 1)->GetBlock(), nullptr);
  // The goal must not hang on an effect that ends the flight: with no effect objects to spawn, the
  // count still has to come down.
  ASSERT_TRUE(RunUntil([&] { return Goal(CollectBlockType::RescueFriend) == 0; }, 5));
  EXPECT_EQ(gm->obstacles.actingCount, 0);
}

// ---------------------------------------------------------------- connection object, fruits box

TEST_F(CollectBlocks, AConnectionObjectFliesToTheRoadGoalEvenWithNoCountAndFreesItsCell) {
  Build(oaktest::PlainBoard(3, 3, {{{1, 1}, "E"}}));
  Slot* cell = At(1, 1);
  engine::Ref<engine::GameObject> go = engine::Templates::Instantiate(
      ObstacleContent::kConnectionTemplate, cell->gameObject(), cell->transform()->position());
  ASSERT_TRUE(go);
  auto* obj = go->Get<ConnectionObj>();
  ASSERT_NE(obj, nullptr);
  // The object is made from its template and not by the level loader, so the test does the
  // loader's steps: the slot is set before Initialize, and the cell takes the block last.
  obj->slot = cell;
  obj->Initialize();
  cell->SetBlock(obj);
  EXPECT_FALSE(cell->gravity);
  EXPECT_FALSE(obj->CanBeHitByBooster(BoosterType::Hammer));
  // No goal is set for this kind, so the remaining count cannot show an arrival. The change notice
  // is counted instead, one for each call with this kind.
  int updates = 0;
  gm->collectChanged.Add([&](CollectBlockType t, int) { updates += t == CollectBlockType::MarigroveConnect; });
  EXPECT_TRUE(obj->Rescue());
  EXPECT_FALSE(obj->Rescue());
  EXPECT_EQ(cell->GetBlock(), nullptr);
  EXPECT_TRUE(cell->gravity);
  ASSERT_TRUE(RunUntil([&] { return updates > 0; }, 5));
  RunFrames(60);
  EXPECT_EQ(updates, 1);
  // The reference turns empty when its object is destroyed, so it can be tested after the object
  // is gone.
  EXPECT_FALSE(go) << "destroyed on arrival";
}

TEST_F(CollectBlocks, AFruitsBoxKnowsItsCellForTheDragAndLeavesBackToItsPool) {
  Build(oaktest::PlainBoard(3, 3, {{{1, 1}, "E"}}));
  Slot* cell = At(1, 1);
  engine::Pool* pool = PoolGameBlocks();
  ASSERT_NE(pool, nullptr);
  // Spawned from the block pool, unlike the connection object above, so that the return to that
  // pool can be checked at the end.
  engine::Ref<engine::GameObject> go = pool->Spawn(ObstacleContent::kFruitsBoxTemplate, cell->transform()->position());
  ASSERT_TRUE(go);
  auto* box = go->Get<FruitsBox>();
  ASSERT_NE(box, nullptr);
  box->slot = cell;
  box->Initialize();
  cell->SetBlock(box);
  // A piece beside it that may join a drag.
  Chip* piece = ChipAt(0, 1);
  ASSERT_NE(piece, nullptr);
  // The same component goes on a plain piece, to show that it works out what it sits on by itself.
  auto* pieceDrag = piece->gameObject()->Add<FruitsBoxDragEnable>();
  // The kind is read only after frames have run, which gives both components time to set
  // themselves up.
  RunFrames(2);
  auto* drag = go->Get<FruitsBoxDragEnable>();
  ASSERT_NE(drag, nullptr);
  EXPECT_EQ(drag->putType, FruitsBoxDragEnable::PutType::FruitsBox);
  EXPECT_EQ(pieceDrag->putType, FruitsBoxDragEnable::PutType::Chip);
  drag->SetParentSlot();
  pieceDrag->SetParentSlot();
  // Each finds its own cell: the box through the block's slot, the plain piece through the cell
  // that holds it.
  EXPECT_EQ(drag->parentSlot.Get(), cell);
  EXPECT_EQ(pieceDrag->parentSlot.Get(), At(0, 1));
  // Hits leave it.
  NextEvent();
  CrushCell(1, 1);
  NextEvent();
  CrushCell(1, 0, true);
  RunFrames(10);
  EXPECT_EQ(cell->GetBlock(), box);
  box->RemoveBlock();
  // Both the cell and its gravity are freed inside RemoveBlock, before any frame runs.
  EXPECT_EQ(cell->GetBlock(), nullptr);
  EXPECT_TRUE(cell->gravity);
  EXPECT_FALSE(pool->IsSpawned(go.Get())) << "back in its pool";
  // Only the added component is destroyed. The plain piece stays in its cell, and the last check
  // counts it there.
  engine::GameObject::Destroy(pieceDrag);
  RunFrames(30);
  EXPECT_EQ(PiecesOutsideCells(), 0);
}

}  // namespace
