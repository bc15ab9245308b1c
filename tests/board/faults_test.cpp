// Faults the board must not have: ghost pieces, busy counters that never return to zero, and
// falling left locked by a hint whose piece went away.
#include <gtest/gtest.h>

#include "board/slot_for_chip.h"
#include "engine/core/game_object.h"
#include "engine/pool/pool.h"
#include "engine/pool/pools.h"
#include "tests/board/board_fixture.h"

namespace {
using namespace oak;
using oaktest::BoardRows;
using oaktest::BoardText;

class Faults : public oaktest::BoardTest {
 protected:
  std::string FullBoard() {
    std::map<std::pair<int, int>, std::string> cells;
    for (int x = 0; x < 9; ++x) cells[{x, 8}] = "R:G";
    return BoardText(cells);
  }
  // No cell reads as holding a piece that is not live and out of its pool.
  int GhostCells() const {
    int n = 0;
    for (int x = 0; x < 9; ++x)
      for (int y = 0; y < 9; ++y)
        if (Chip* c = ChipAt(x, y);
            c && (!c->gameObject()->activeInHierarchy() || c->parentSlot != At(x, y)->slotForChip))
          ++n;
    return n;
  }
};

TEST_F(Faults, AReplacementThatIsNotMadeLeavesNoGhostAndTheCellRefills) {
  Build(FullBoard());
  ASSERT_TRUE(Settle());
  engine::Ref<Chip> old = ChipAt(4, 4);
  // No special kinds exist in the pools: nothing can be made.
  EXPECT_EQ(bm->AddPowerup(4, 4, Powerup::ColorHBomb, -1), nullptr);
  EXPECT_EQ(ChipAt(4, 4), nullptr);
  EXPECT_EQ(bm->boardData->chips[4][4], -1);
  EXPECT_FALSE(old->gameObject()->activeSelf());
  EXPECT_FALSE(old->parentSlot) << "the old piece belongs to no cell";
  EXPECT_FALSE(At(4, 4)->slotForChip->MatchAnaliz(false));
  EXPECT_EQ(GhostCells(), 0);
  EXPECT_EQ(bm->AddPowerup(2, 2, Powerup::CrossBomb, -1), nullptr) << "a kind without a factory";
  EXPECT_EQ(ChipAt(2, 2), nullptr);
  ASSERT_TRUE(Settle()) << Picture();
  EXPECT_NE(ChipAt(4, 4), nullptr);
  EXPECT_EQ(PiecesOutsideCells(), 0);
}

TEST_F(Faults, APieceTakenBackByItsPoolIsInNoCell) {
  Build(FullBoard());
  ASSERT_TRUE(Settle());
  Chip* c = ChipAt(3, 3);
  engine::Pools::Despawn(c->gameObject());
  EXPECT_EQ(ChipAt(3, 3), nullptr);
  EXPECT_EQ(bm->boardData->chips[3][3], -1);
  EXPECT_EQ(GhostCells(), 0);
  // The pool hands the same object to the next spawn: it must not still be the old cell's.
  Chip* other = ChipAt(5, 5);
  engine::Pools::Despawn(other->gameObject());
  Chip* again = bm->GetNewSimpleChip(5, 5, At(5, 5)->transform()->position(), c->id);
  EXPECT_EQ(again, c) << "the oldest piece in the pool is reused";
  EXPECT_EQ(ChipAt(3, 3), nullptr);
  EXPECT_EQ(ChipAt(5, 5), again);
  ASSERT_TRUE(Settle()) << Picture();
  EXPECT_EQ(PiecesOutsideCells(), 0);
}

TEST_F(Faults, MatchingCountsAPieceOnce) {
  Build(BoardRows({"N1 N2"}));
  Chip* a = ChipAt(0, 0);
  Chip* b = ChipAt(1, 0);
  a->SetIsMatching(true);
  a->SetIsMatching(true);
  EXPECT_EQ(gm->busy.matching, 1);
  b->SetIsMatching(true);
  EXPECT_EQ(gm->busy.matching, 2);
  a->SetIsMatching(false);
  a->SetIsMatching(false);
  EXPECT_EQ(gm->busy.matching, 1);
  // A piece that goes back to its pool while matching gives its unit back.
  engine::Pools::Despawn(b->gameObject());
  EXPECT_EQ(gm->busy.matching, 0);
  a->SetIsMatching(false);
  EXPECT_EQ(gm->busy.matching, 0) << "never below zero";
}

TEST_F(Faults, FallingPiecesGiveTheirUnitBackOnEveryWayOut) {
  Build(BoardRows({"N1", "E", "E", "E", "N2", "E", "E", "E"}));
  RunFrames(3);
  ASSERT_EQ(gm->busy.gravity, 2);
  Chip* upper = ChipAt(0, 6);
  Chip* lower = ChipAt(0, 2);
  ASSERT_TRUE(upper && lower && upper->move() && lower->move());
  engine::Pools::Despawn(upper->gameObject());
  EXPECT_EQ(gm->busy.gravity, 1) << "back to its pool while falling";
  engine::GameObject::Destroy(lower->gameObject());
  RunFrames(1);
  EXPECT_EQ(gm->busy.gravity, 0) << "destroyed while falling";
  EXPECT_TRUE(gm->CanIWait());
}

TEST_F(Faults, AUnitIsNeverGivenBackToAnotherLevelsController) {
  Build(BoardRows({"N1", "E"}));
  RunFrames(2);
  Chip* c = ChipAt(0, 0);
  ASSERT_TRUE(c->move());
  // The level ends and a new controller comes before the piece lands.
  engine::GameObject::Destroy(gm->gameObject());
  RunFrames(1);
  gm = engine::GameObject::Create("GameMain2")->Add<GameMain>();
  gm->life.isPlaying = true;
  RunFrames(30);
  EXPECT_FALSE(c->move());
  EXPECT_EQ(gm->busy.gravity, 0);
}

TEST_F(Faults, AHintThatLocksFallingUnlocksWhenItsPieceGoesEarly) {
  Build(BoardRows({"N1 N2", "E E"}));
  Chip* a = ChipAt(0, 1);
  Chip* b = ChipAt(1, 1);
  a->CloseToYou(gm->turn.eventCount, {1, 0, 0});
  b->CloseToYou(gm->turn.eventCount, {-1, 0, 0});
  EXPECT_FALSE(gm->CanIGravity());
  RunFrames(10);
  EXPECT_EQ(ChipAt(0, 0), nullptr) << "nothing falls while a hint holds the board";
  engine::Pools::Despawn(a->gameObject());
  EXPECT_FALSE(gm->CanIGravity()) << "the other hint still holds";
  engine::Pools::Despawn(b->gameObject());
  EXPECT_TRUE(gm->CanIGravity());
  EXPECT_EQ(gm->busy.dropLockCount, 0);
}

TEST_F(Faults, AHintEndsWithTheNextEventAndRestoresItsPiece) {
  Build(BoardRows({"N1"}));
  RunFrames(1);
  Chip* a = ChipAt(0, 0);
  engine::Vector3 scale = a->transform()->localScale();
  engine::TaskHandle h = a->CloseToYou(gm->turn.eventCount, {0, 1, 0});
  RunFrames(20);
  EXPECT_TRUE(h.IsRunning());
  EXPECT_FALSE(gm->CanIGravity());
  gm->EventCounter();
  RunFrames(2);
  EXPECT_FALSE(h.IsRunning());
  EXPECT_TRUE(gm->CanIGravity());
  // The piece's own fall brings it back onto its cell.
  ASSERT_TRUE(Settle(2));
  EXPECT_EQ(a->transform()->localScale(), scale);
  EXPECT_EQ(a->transform()->localPosition(), engine::Vector3{});
}

}  // namespace
