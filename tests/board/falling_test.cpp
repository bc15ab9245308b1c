// Falling, sideways slides past blocked cells, pauses, drop directions, refill from drop lists
// and colour weights, and teleports, on boards written as level text.
#include <gtest/gtest.h>

#include "board/slot_for_chip.h"
#include "board/slot_generator.h"
#include "board/slot_teleport.h"
#include "engine/core/random.h"
#include "engine/pool/pool.h"
#include "engine/pool/pools.h"
#include "tests/board/board_fixture.h"

namespace {
using namespace oak;
using oaktest::BoardRows;
using oaktest::BoardText;
using oaktest::LevelText;

class Falling : public oaktest::BoardTest {
 protected:
  int Column0Colour(int y) const { return ColourAt(0, y); }
};

TEST_F(Falling, AGeneratorFillsItsColumnFromTheBottom) {
  Build(BoardRows({"E:G", "E", "E"}));
  std::vector<Chip*> made;  // in the order the generator made them
  int maxPieces = 0;
  for (int frame = 0; frame < 240; ++frame) {
    RunFrames(1);
    int pieces = 0;
    for (int y = 0; y < 3; ++y) {
      Chip* c = ChipAt(0, y);
      if (c) ++pieces;
      if (c && std::find(made.begin(), made.end(), c) == made.end()) made.push_back(c);
    }
    maxPieces = std::max(maxPieces, pieces);
  }
  ASSERT_TRUE(IsFullAndIdle()) << Picture();
  ASSERT_EQ(made.size(), 3u);
  for (int y = 0; y < 3; ++y) EXPECT_EQ(ChipAt(0, y), made[y]) << "the first piece made lands lowest";
  EXPECT_EQ(maxPieces, 3) << "the generator makes a piece only while its own cell is empty";
  EXPECT_EQ(engine::Pools::Get("Blocks")->SpawnedCount(), 3);
  EXPECT_EQ(PiecesOutsideCells(), 0);
  EXPECT_EQ(gm->busy.gravity, 0);
}

TEST_F(Falling, PiecesTravelBetweenCellsAndLandOnce) {
  Build(BoardRows({"N1", "E", "E", "E"}));
  Chip* c = ChipAt(0, 3);
  int frames = 0, maxGravity = 0;
  bool handedOnAtOnce = false;
  while (ColourAt(0, 0) != 0 && frames < 120) {
    RunFrames(1);
    if (frames == 0) handedOnAtOnce = ChipAt(0, 2) == c;
    ++frames;
    maxGravity = std::max(maxGravity, gm->busy.gravity);
  }
  EXPECT_TRUE(handedOnAtOnce) << "the piece belongs to the next cell while it travels";
  EXPECT_EQ(maxGravity, 1) << "one falling piece counts once";
  EXPECT_EQ(ChipAt(0, 0), c);
  EXPECT_EQ(gm->busy.gravity, 0);
  EXPECT_EQ(c->transform()->localPosition(), engine::Vector3{}) << "snapped exactly on the cell";
  EXPECT_EQ(c->transform()->localScale(), Chip::baseScale);
  EXPECT_EQ(c->velocity, 0);
  // Three cells at 3000 units/s^2 from rest take well under half a second.
  EXPECT_LT(frames, 30);
  EXPECT_EQ(bm->boardData->chips[0][3], -1);
  EXPECT_EQ(bm->boardData->chips[0][0], 0);
}

TEST_F(Falling, APieceNearItsCellCreepsThereWithoutCountingAsFalling) {
  Build(BoardRows({"N1"}));
  RunFrames(1);
  Chip* c = ChipAt(0, 0);
  c->transform()->SetLocalPosition({0, 0.05f, 0});
  RunFrames(1);
  EXPECT_EQ(gm->busy.gravity, 0);
  EXPECT_FALSE(c->move());
  RunFrames(1);
  EXPECT_EQ(c->transform()->localPosition(), engine::Vector3{});
  EXPECT_EQ(gm->busy.gravity, 0);
}

TEST_F(Falling, SlidesPastABlockedCellOnlyWhenNoPieceComesFromAbove) {
  // (1, 0) lies under a block: only a diagonal slide can fill it.
  Build(BoardRows({"E:G E:G E:G", "E O2.1 E", "E E E"}));
  ASSERT_TRUE(Settle(10)) << Picture();
  EXPECT_GE(ColourAt(1, 0), 0) << Picture();
  EXPECT_EQ(PiecesOutsideCells(), 0);
}

TEST_F(Falling, ADropLockedCellNeverLetsItsPieceSlide) {
  Build(BoardRows({"E:G E:G E:G", "E:DDL O2.1 E:DDL", "E E E"}));
  RunFrames(300);
  EXPECT_EQ(ChipAt(1, 0), nullptr) << Picture();
  EXPECT_GE(ColourAt(0, 1), 0);
  EXPECT_GE(ColourAt(2, 1), 0);
  EXPECT_EQ(gm->busy.gravity, 0);
}

TEST_F(Falling, WithTwoFreeDiagonalsTheDrawPicksTheSide) {
  int left = 0, right = 0;
  for (int seed = 1; seed <= 16; ++seed) {
    engine::Random::Global().Seed(seed);
    Build(BoardRows({"x N1 x", "E O2.1 E"}));
    // Predict the draw the slide makes: the first random number of the next frame.
    engine::Random copy = engine::Random::Global();
    const bool expectRight = copy.Value() > 0.5f;
    RunFrames(60);
    Chip* l = ChipAt(0, 0);
    Chip* r = ChipAt(2, 0);
    ASSERT_NE(l != nullptr, r != nullptr) << "seed " << seed;
    EXPECT_EQ(r != nullptr, expectRight) << "seed " << seed;
    (r ? right : left) += 1;
    EXPECT_EQ(ChipAt(1, 1), nullptr);
  }
  EXPECT_GT(left, 0);
  EXPECT_GT(right, 0);
}

TEST_F(Falling, APausedCellNeitherReceivesNorPassesPieces) {
  Build(BoardRows({"N1", "E", "E"}));
  At(0, 1)->PauseGravity(0);
  RunFrames(60);
  EXPECT_EQ(ColourAt(0, 2), 0) << "nothing falls into a paused cell";
  EXPECT_FALSE(At(0, 0)->GetChipShadow()) << "the paused cell ends the drop-head walk";
  At(0, 1)->ResumeGravity();
  RunFrames(60);
  EXPECT_EQ(ColourAt(0, 0), 0);

  // A piece in a paused cell stays there.
  Build(BoardRows({"N2", "E"}));
  At(0, 1)->PauseGravity(0);
  RunFrames(60);
  EXPECT_EQ(ColourAt(0, 1), 1);
}

TEST_F(Falling, ATimedPauseRestartsWhenPausedAgain) {
  Build(BoardRows({"N1", "E"}));
  Slot* s = At(0, 0);
  s->PauseGravity(2);
  RunFrames(60);  // 1 s
  s->PauseGravity(2);
  RunFrames(100);  // 2.67 s after the first pause
  EXPECT_TRUE(s->isPausingGravity);
  RunFrames(30);  // 3.17 s
  EXPECT_FALSE(s->isPausingGravity);
  s->PauseGravity(0.5f);
  s->PauseGravity(0);
  RunFrames(120);
  EXPECT_TRUE(s->isPausingGravity) << "an open pause holds until resumed";
  s->ResumeGravity();
  EXPECT_FALSE(s->isPausingGravity);
}

TEST_F(Falling, APausedGeneratorMakesNothing) {
  Build(BoardRows({"E:G", "E"}));
  At(0, 1)->PauseGravity(0);
  RunFrames(30);
  EXPECT_EQ(ChipAt(0, 1), nullptr);
  EXPECT_EQ(ChipAt(0, 0), nullptr);
  At(0, 1)->ResumeGravity();
  EXPECT_TRUE(Settle(5));
}

TEST_F(Falling, DropDirectionsAndWalls) {
  // A row falling right; a wall on top of (0, 0) of the second case keeps its piece up.
  Build(BoardRows({"N1:DR E:DR E:DR"}));
  RunFrames(60);
  EXPECT_EQ(ColourAt(2, 0), 0) << Picture();
  EXPECT_EQ(ChipAt(0, 0), nullptr);

  Build(BoardRows({"N3", "E:WH"}));
  RunFrames(60);
  EXPECT_EQ(ColourAt(0, 1), 2);
  EXPECT_EQ(ChipAt(0, 0), nullptr);

  // Up-falling column: the piece rises.
  Build(BoardRows({"E:DU", "E:DU", "N4:DU"}));
  RunFrames(60);
  EXPECT_EQ(ColourAt(0, 2), 3);
}

TEST_F(Falling, FallingStopsWhileTheGateIsClosed) {
  Build(BoardRows({"N1", "E", "E"}));
  gm->life.isLockDrop = true;
  RunFrames(30);
  EXPECT_NE(ChipAt(0, 2), nullptr) << "locked: nothing moves";
  EXPECT_EQ(ChipAt(0, 1), nullptr);
  gm->life.isLockDrop = false;
  ASSERT_TRUE(RunUntil([&] { return ColourAt(0, 0) == 0; }, 2));
  // Something animates while nothing falls: a new piece lands but goes no further.
  gm->busy.animate = 1;
  ASSERT_NE(bm->GetNewSimpleChip(0, 2, At(0, 2)->transform()->position(), 3), nullptr);
  RunFrames(30);
  EXPECT_EQ(ColourAt(0, 2), 3);
  EXPECT_EQ(ChipAt(0, 1), nullptr);
  gm->busy.animate = 0;
  ASSERT_TRUE(RunUntil([&] { return ColourAt(0, 1) == 3; }, 2));
}

class Refill : public oaktest::BoardTest {
 protected:
  // A column of nine empty cells under its generator (the generator cell included).
  void BuildColumn(const std::string& drop, const std::string& weights, const char* generator = "E:G") {
    std::vector<std::string> rows{generator};
    for (int i = 0; i < 8; ++i) rows.push_back("E");
    LevelText lt{BoardRows(rows)};
    lt.drop = drop;
    lt.dropBlockProb = weights;
    Build(lt);
    ASSERT_TRUE(Settle(15)) << Picture();
  }
};

TEST_F(Refill, AnOrderedListGivesTheFirstSevenPiecesThenRandomOnes) {
  // Random pieces can only be green (weights), so the list entries stand out.
  BuildColumn("08=N1:N2:N3:0:N5:N6:N1", "0,0,0,100,0,0");
  const int want[9] = {0, 1, 2, 3, 4, 5, 0, 3, 3};  // bottom first: the first piece made lands lowest
  for (int y = 0; y < 9; ++y) EXPECT_EQ(ColourAt(0, y), want[y]) << "row " << y << "\n" << Picture();
  EXPECT_EQ(At(0, 8)->gameObject()->Get<SlotGenerator>()->generatorDropIndex, 7);
}

TEST_F(Refill, RandomPiecesFollowTheColourWeights) {
  engine::Random::Global().Seed(99);
  BuildColumn("", "50,0,0,0,0,50");
  int seen[6] = {};
  for (int y = 0; y < 9; ++y) seen[std::max(0, ColourAt(0, y))]++;
  EXPECT_EQ(seen[0] + seen[5], 9);
  // Same seed, same column.
  std::vector<int> first;
  for (int y = 0; y < 9; ++y) first.push_back(ColourAt(0, y));
  engine::Random::Global().Seed(99);
  BuildColumn("", "50,0,0,0,0,50");
  for (int y = 0; y < 9; ++y) EXPECT_EQ(ColourAt(0, y), first[y]);
}

TEST_F(Refill, SpecialDropTables) {
  // Weighted entries: every piece red. A kind the pools cannot make gives a plain piece of its colour.
  BuildColumn("GS|08=N1-10:N3H-10", "0,0,0,100,0,0", "E:GS");
  for (int y = 0; y < 9; ++y) {
    int c = ColourAt(0, y);
    EXPECT_TRUE(c == 0 || c == 2) << c;
  }
  // A table without weights drops random pieces.
  BuildColumn("", "0,0,0,100,0,0", "E:GS");
  for (int y = 0; y < 9; ++y) EXPECT_EQ(ColourAt(0, y), 3);
}

TEST_F(Refill, ANewPieceFollowsTheFallingPieceInFront) {
  Build(BoardRows({"E:G", "E", "E", "E"}));
  Chip* first = nullptr;
  Chip* second = nullptr;
  for (int frame = 0; frame < 120 && !second; ++frame) {
    RunFrames(1);
    Chip* c = ChipAt(0, 3);
    if (!first)
      first = c;
    else if (c && c != first)
      second = c;
  }
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(first->move());
  EXPECT_NEAR(second->transform()->position().y - first->transform()->position().y, 68, 1e-3);
  EXPECT_EQ(second->velocity, first->velocity);
  EXPECT_TRUE(Settle(5));
  EXPECT_EQ(PiecesOutsideCells(), 0);
}

class Teleport : public oaktest::BoardTest {};

TEST_F(Teleport, APieceRestingOnTheEntryMovesToTheExit) {
  // (0, 0) sends to (2, 0): id = row * 12 + column + 1.
  Build(LevelText{BoardRows({"N2 x E"})}, [](MapBoardData& d) { d.teleport[0][0] = 3; });
  Chip* c = ChipAt(0, 0);
  RunFrames(2);
  EXPECT_TRUE(At(2, 0)->teleportTarget);
  RunFrames(40);
  EXPECT_EQ(ChipAt(2, 0), c);
  EXPECT_EQ(ChipAt(0, 0), nullptr);
  EXPECT_EQ(c->transform()->localScale(), engine::Vector3::one());
  EXPECT_EQ(ColourAt(2, 0), 1);
  EXPECT_EQ(gm->busy.gravity, 0);
}

TEST_F(Teleport, AnExitThatFillsUpKeepsThePieceOnTheEntry) {
  Build(LevelText{BoardRows({"N2 x E"})}, [](MapBoardData& d) { d.teleport[0][0] = 3; });
  RunFrames(3);  // the shrink has started
  Chip* blocker = bm->GetNewSimpleChip(2, 0, At(2, 0)->transform()->position(), 4);
  ASSERT_NE(blocker, nullptr);
  RunFrames(40);
  EXPECT_EQ(ColourAt(2, 0), 4);
  EXPECT_EQ(ColourAt(0, 0), 1);
  EXPECT_EQ(ChipAt(0, 0)->transform()->localScale().x, 1.0f) << "grown back in its own cell";
}

TEST_F(Teleport, TheBoardsMotionComponentCanTakeOverTheMove) {
  int asked = 0;
  SlotTeleport::teleportChip = [&](Chip* c, Slot* target) {
    ++asked;
    target->SetChip(c);
  };
  Build(LevelText{BoardRows({"N2 x E"})}, [](MapBoardData& d) { d.teleport[0][0] = 3; });
  RunFrames(30);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(ColourAt(2, 0), 1);
}

}  // namespace
