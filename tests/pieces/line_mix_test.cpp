// The line and bomb combinations fired as a swap fires them, on boards written as level text:
// the exact cells each clears, the timing of the two-line sweep, the pieces they fire on the
// way, jelly, and that the board is idle and clean afterwards, also when an effect is stopped.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "board/slot_for_chip.h"
#include "engine/core/game_object.h"
#include "engine/pool/pool.h"
#include "engine/pool/pools.h"
#include "pieces/bomb_mix_effect.h"
#include "pieces/line_mix_effects.h"
#include "pieces/spawn_string_block.h"
#include "tests/pieces/cell_sets.h"
#include "tests/pieces/pieces_fixture.h"

namespace {
using namespace oak;
using oaktest::BoardText;
using oaktest::Cells;
using oaktest::Circle;
using oaktest::Cols;
using oaktest::Rows;
using oaktest::operator|;
using S = SpawnStringBlockType;

constexpr double kDt = 0.005;

class LineMix : public oaktest::PiecesTest {
 protected:
  // A full 9 x 9 board; generators on the top row refill it.
  static std::string FullBoard(std::map<std::pair<int, int>, std::string> cells = {}) {
    for (int x = 0; x < 9; ++x)
      if (!cells.count({x, 8})) cells[{x, 8}] = "R:G";
    return BoardText(cells);
  }

  // The combination of the piece dragged from (fx, fy) onto (x, y), as the swap fires it: both
  // pieces leave without effects and the pair's effect takes (x, y). Falling stays locked until
  // Collect, so crushed cells stay empty.
  BombMixEffect* Fire(int x, int y, int fx, int fy, int targetId, int subId = 0) {
    Chip* dragged = ChipAt(fx, fy);
    Chip* other = ChipAt(x, y);
    EXPECT_TRUE(dragged && other);
    if (!dragged || !other) return nullptr;
    gm->life.isLockDrop = true;
    const ChipType ka = dragged->chipType, kb = other->chipType;
    dragged->HideChip(true);
    other->HideChip(true);
    BombMixEffect::Mix(ka, kb, At(x, y)->slotForChip.Get(), At(fx, fy)->slotForChip.Get(), targetId, subId, Side::Null);
    // A two-line effect leaves the cell at once but stays under the cell's object.
    return At(x, y)->gameObject()->GetInChildren<BombMixEffect>();
  }

  // An effect kind the pair table does not spawn, started on (x, y) the way Mix starts one.
  BombMixEffect* Spawn(S kind, int x, int y, int targetId) {
    gm->life.isLockDrop = true;
    if (Chip* c = ChipAt(x, y)) c->HideChip(true);
    engine::GameObject* obj = SpawnStringBlock::GetSpawnBlockObject(kind);
    BombMixEffect* e = obj ? obj->Get<BombMixEffect>() : nullptr;
    EXPECT_NE(e, nullptr);
    if (!e) return nullptr;
    At(x, y)->slotForChip->SetChip(e);
    e->transform()->SetLocalPosition({});
    e->targetId = targetId;
    e->StartMixEffect();
    return e;
  }

  static bool Live(const engine::Ref<BombMixEffect>& e) {
    engine::Pool* pool = engine::Pools::Get("Blocks");
    return e && pool && pool->IsSpawned(e->gameObject());
  }

  bool Hit(int x, int y) const {
    Chip* c = ChipAt(x, y);
    return !c || c->destroing;
  }

  // Runs until the effect and everything it fired are done, gives the cells left empty, then
  // lets the board refill and checks it comes back idle and clean.
  Cells Collect(double seconds = 4) {
    EXPECT_TRUE(RunUntil([this] { return gm->CanIWait() && gm->busy.dropLockCount == 0; }, seconds));
    Cells empty;
    for (int x = 0; x < 9; ++x)
      for (int y = 0; y < 9; ++y)
        if (At(x, y) && !At(x, y)->GetBlock() && !ChipAt(x, y)) empty.insert({x, y});
    gm->life.isLockDrop = false;
    EXPECT_TRUE(Settle()) << Picture();
    ExpectClean("after the effect");
    return empty;
  }

  void ExpectClean(const std::string& what) {
    ExpectAllCountersZero(what);
    EXPECT_EQ(PiecesOutsideCells(), 0) << what;
    for (int x = 0; x < 9; ++x)
      for (int y = 0; y < 9; ++y)
        if (At(x, y)) { EXPECT_FALSE(At(x, y)->isPausingGravity) << what << " (" << x << "," << y << ") held"; }
  }
};

// ---------------------------------------------------------------- cells cleared

TEST_F(LineMix, EachCombinationClearsExactlyItsCells) {
  struct Case {
    const char* name;
    int x, y;    // the effect's cell
    int fx, fy;  // the dragged piece's cell
    const char *piece, *dragged;
    Cells cleared;
  };
  const Case cases[] = {
      {"bomb+bomb centre", 4, 4, 5, 4, "N1B", "N2B", Circle(4, 4)},
      {"bomb+bomb corner", 0, 0, 1, 0, "N1B", "N1B", Circle(0, 0)},
      {"bomb+bomb near the top", 7, 7, 7, 6, "N3B", "N1B", Circle(7, 7)},
      {"H+H centre", 4, 4, 3, 4, "N1H", "N1H", Rows(4, 4) | Cols(4, 4)},
      {"V+V", 2, 5, 2, 6, "N2V", "N4V", Rows(5, 5) | Cols(2, 2)},
      {"H+V at the right edge", 8, 0, 8, 1, "N1V", "N2H", Rows(0, 0) | Cols(8, 8)},
      {"H+bomb centre", 4, 4, 4, 5, "N1B", "N1H", Rows(3, 5) | Cols(3, 5)},
      {"bomb+V near the corner", 1, 1, 0, 1, "N5V", "N2B", Rows(0, 2) | Cols(0, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build(FullBoard({{{c.x, c.y}, c.piece}, {{c.fx, c.fy}, c.dragged}}));
    ASSERT_TRUE(Settle());
    ASSERT_NE(Fire(c.x, c.y, c.fx, c.fy, 1), nullptr);
    EXPECT_EQ(Collect(), c.cleared);
    bm->RemoveBoard();
  }
}

TEST_F(LineMix, TheSingleWideBandsClearThreeRowsOrThreeColumns) {
  struct Case {
    S kind;
    int x, y;
    Cells cleared;
  };
  const Case cases[] = {
      {S::SimpleHBombMixEffect, 4, 2, Rows(1, 3)},
      {S::SimpleHBombMixEffect, 0, 0, Rows(0, 1)},
      {S::SimpleVBombMixEffect, 7, 4, Cols(6, 8)},
      {S::SimpleVBombMixEffect, 0, 3, Cols(0, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(SpawnStringBlock::Get(c.kind) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
    Build(FullBoard());
    ASSERT_TRUE(Settle());
    ASSERT_NE(Spawn(c.kind, c.x, c.y, -1), nullptr);
    EXPECT_EQ(Collect(), c.cleared);
    bm->RemoveBoard();
  }
}

TEST_F(LineMix, TheThreeRowBandOfAWideLowBoardIsClearedBeforeTheEffectEnds) {
  // 9 wide, 7 high: the row band takes 9 steps, the column band only 7.
  std::map<std::pair<int, int>, std::string> cells;
  for (int x = 0; x < 9; ++x) {
    cells[{x, 6}] = "R:G";
    cells[{x, 7}] = cells[{x, 8}] = "0";
  }
  cells[{0, 3}] = "N1H";
  cells[{1, 3}] = "N1B";
  Build(oaktest::LevelText{BoardText(cells)}, [](MapBoardData& d) { d.height = 7; });
  ASSERT_EQ(bm->boardData->height, 7);
  ASSERT_TRUE(Settle());
  engine::Ref<BombMixEffect> e = Fire(0, 3, 1, 3, 0);
  ASSERT_TRUE(Live(e));
  ASSERT_NE(dynamic_cast<SimpleHVBombMixEffect*>(e.Get()), nullptr);
  for (int i = 0; i < 400 && Live(e); ++i) RunFrames(1, kDt);
  ASSERT_FALSE(Live(e));
  for (int x = 0; x < 9; ++x)
    for (int y = 2; y <= 4; ++y) EXPECT_TRUE(Hit(x, y)) << x << "," << y << " not cleared when the effect ended";
  EXPECT_EQ(Collect(), Rows(2, 4, 9, 7) | Cols(0, 1, 9, 7));
}

// ---------------------------------------------------------------- timing of two line bombs

TEST_F(LineMix, TwoLineBombsSweepOneWaitedStepPerCellInsideTheBoard) {
  struct Case {
    const char* name;
    int x, y, fx, fy;
    int farX, farY;  // the last cell the row reaches
    double farHit;   // when it is reached
    double end;      // when the effect is done
  };
  // 0.15 s start, 0.04 s per step that reached a cell, 0.12 s closing wait. From the centre
  // the last four steps of each way find no cell and do not wait.
  const Case cases[] = {
      {"centre", 4, 4, 4, 5, 8, 4, 0.15 + 3 * 0.04, 0.15 + 4 * 0.04 + 0.12},
      {"left edge", 0, 4, 1, 4, 8, 4, 0.15 + 7 * 0.04, 0.15 + 8 * 0.04 + 0.12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build(FullBoard({{{c.x, c.y}, "N2H"}, {{c.fx, c.fy}, "N2V"}}));
    ASSERT_TRUE(Settle());
    engine::Ref<BombMixEffect> e = Fire(c.x, c.y, c.fx, c.fy, 1);
    ASSERT_NE(dynamic_cast<HVBombMixEffect*>(e.Get()), nullptr);
    EXPECT_EQ(ChipAt(c.x, c.y), nullptr) << "the effect leaves its cell";
    double t = 0, farHit = -1, end = -1;
    bool heldWhileWorking = true;
    while (t < 1.5 && end < 0) {
      RunFrames(1, kDt);
      t += kDt;
      if (farHit < 0 && Hit(c.farX, c.farY)) farHit = t;
      if (Live(e)) {
        heldWhileWorking = heldWhileWorking && At(c.x, c.y)->isPausingGravity && !ChipAt(c.x, c.y);
      } else {
        end = t;
      }
    }
    EXPECT_TRUE(heldWhileWorking) << "nothing falls into the cell while the effect works";
    EXPECT_NEAR(farHit, c.farHit, 0.02);
    EXPECT_NEAR(end, c.end, 0.03);
    EXPECT_FALSE(At(c.x, c.y)->isPausingGravity) << "the cell is released at the end";
    EXPECT_EQ(Collect(), Rows(c.y, c.y) | Cols(c.x, c.x));
    bm->RemoveBoard();
  }
}

// ---------------------------------------------------------------- pieces fired on the way

TEST_F(LineMix, ALineBombPassedSidewaysFiresAcross) {
  struct Case {
    const char* name;
    std::map<std::pair<int, int>, std::string> cells;  // the pair at (4,4) <- (fx,fy), more specials
    int fx, fy;
    Cells cleared;
  };
  const Case cases[] = {
      {"row over H, column over V",
       {{{4, 4}, "N1H"}, {{3, 4}, "N1H"}, {{7, 4}, "N2H"}, {{4, 1}, "N3V"}},
       3,
       4,
       Rows(4, 4) | Cols(4, 4) | Cols(7, 7) | Rows(1, 1)},
      {"three-wide band over H",
       {{{4, 4}, "N1B"}, {{4, 5}, "N1H"}, {{7, 5}, "N2H"}},
       4,
       5,
       Rows(3, 5) | Cols(3, 5) | Cols(7, 7)},
      {"round blast over H and V",
       {{{4, 4}, "N1B"}, {{5, 4}, "N1B"}, {{6, 4}, "N2H"}, {{4, 2}, "N3V"}},
       5,
       4,
       Circle(4, 4) | Cols(6, 6) | Rows(2, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build(FullBoard(c.cells));
    ASSERT_TRUE(Settle());
    ASSERT_NE(Fire(4, 4, c.fx, c.fy, 0), nullptr);
    EXPECT_EQ(Collect(), c.cleared);
    bm->RemoveBoard();
  }
}

TEST_F(LineMix, ARainbowBombOnTheWayClearsTheEffectsColour) {
  struct Case {
    const char* name;
    const char *piece, *dragged;
    int fx, fy;
    int rx, ry;  // the rainbow bomb
    Cells area;
  };
  const Case cases[] = {
      {"two line bombs", "N3H", "N3V", 3, 4, 7, 4, Rows(4, 4) | Cols(4, 4)},
      {"line bomb and bomb", "N3B", "N3V", 4, 5, 2, 5, Rows(3, 5) | Cols(3, 5)},
      {"two bombs", "N3B", "N3B", 5, 4, 4, 6, Circle(4, 4)},
  };
  // Colours 3 and 4 in a checkerboard (no match anywhere), a few pieces of colour 2 far away.
  const Cells colour2{{0, 0}, {8, 0}, {0, 8}, {8, 8}, {8, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::map<std::pair<int, int>, std::string> cells;
    for (int x = 0; x < 9; ++x)
      for (int y = 0; y < 9; ++y) cells[{x, y}] = std::string((x + y) % 2 ? "N4" : "N5") + (y == 8 ? ":G" : "");
    for (auto [x, y] : colour2) cells[{x, y}] = std::string("N3") + (y == 8 ? ":G" : "");
    cells[{4, 4}] = c.piece;
    cells[{c.fx, c.fy}] = c.dragged;
    cells[{c.rx, c.ry}] = "N0W";
    Build(BoardText(cells));
    ASSERT_TRUE(Settle(3)) << Picture();
    ASSERT_EQ(ChipAt(c.rx, c.ry)->chipType, ChipType::RainbowBomb);
    // The swap hands over the dragged piece's colour.
    ASSERT_NE(Fire(4, 4, c.fx, c.fy, ChipAt(c.fx, c.fy)->id), nullptr);
    EXPECT_EQ(Collect(8), c.area | colour2);
    bm->RemoveBoard();
  }
}

TEST_F(LineMix, ALineBombReachedByBothBandsFiresOnceAndCountsOnce) {
  // (3, 4) is crushed by the column band's first step (from above) and again by the row band's
  // second step (from the side) while the bomb there is already firing.
  std::map<std::pair<int, int>, std::string> cells;
  for (int x = 0; x < 9; ++x)
    for (int y = 0; y < 9; ++y) cells[{x, y}] = std::string((x + y) % 2 ? "N4" : "N5") + (y == 8 ? ":G" : "");
  cells[{4, 4}] = "N1B";
  cells[{4, 5}] = "N1H";
  cells[{3, 4}] = "N3H";  // the only piece of colour 2
  Build(BoardText(cells));
  ASSERT_TRUE(Settle());
  gm->goals.countOfEachTargetCount[2] = gm->goals.countOfEachTargetCountPreValue[2] = 200;
  ASSERT_NE(Fire(4, 4, 4, 5, 0), nullptr);
  bool turned = false;
  for (int i = 0; i < 200; ++i) {
    RunFrames(1, kDt);
    if (Chip* c = ChipAt(3, 4); c && c->chipType == ChipType::VBomb) turned = true;
  }
  EXPECT_FALSE(turned) << "a firing line bomb is not restarted as the other kind";
  EXPECT_EQ(Collect(), Rows(3, 5) | Cols(3, 5));
  EXPECT_EQ(200 - gm->goals.countOfEachTargetCount[2], 1) << "one piece, counted once";
}

// ---------------------------------------------------------------- jelly

TEST_F(LineMix, FromAJelliedCellEveryCrushedCellWithoutAnObstacleIsPainted) {
  struct Case {
    const char* name;
    const char *piece, *dragged;
    int fx, fy;
    Cells area;
  };
  const Case cases[] = {
      {"two bombs", "N1B", "N2B", 5, 4, Circle(4, 4)},
      {"line bomb and bomb", "N1H", "N2B", 4, 5, Rows(3, 5) | Cols(3, 5)},
      {"two line bombs", "N1H", "N2V", 3, 4, Rows(4, 4) | Cols(4, 4)},
  };
  const std::pair<int, int> obstacle{4, 6};  // in every area; a crunky block of three layers
  for (const Case& c : cases) {
    for (bool jellied : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (jellied ? " from jelly" : " from plain cells"));
      oaktest::LevelText lt{FullBoard(
          {{{4, 4}, std::string(c.piece) + (jellied ? ":J" : "")}, {{c.fx, c.fy}, c.dragged}, {obstacle, "O2.3"}})};
      lt.goal = GoalTarget::Jelly;
      Build(lt);
      bm->GenerateJellyFirst();  // the level start lays the board's first jelly
      ASSERT_EQ(At(4, 4)->IsPaintedJelly, jellied);
      ASSERT_TRUE(Settle());
      ASSERT_NE(Fire(4, 4, c.fx, c.fy, 0), nullptr);
      EXPECT_TRUE(RunUntil([this] { return gm->CanIWait(); }, 4));
      Cells painted;
      for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y)
          if (At(x, y) && At(x, y)->IsPaintedJelly) painted.insert({x, y});
      Cells expected;
      if (jellied) {
        expected = c.area;
        expected.erase(obstacle);
      }
      EXPECT_EQ(painted, expected);
      ASSERT_NE(At(obstacle.first, obstacle.second)->GetBlock(), nullptr) << "the block took one hit";
      gm->life.isLockDrop = false;
      EXPECT_TRUE(Settle()) << Picture();
      ExpectClean("after the jelly effect");
      bm->RemoveBoard();
    }
  }
}

// ---------------------------------------------------------------- ending early

TEST_F(LineMix, AnEffectStoppedHalfWayOrWithoutACellLeavesNothingRaised) {
  struct Case {
    S kind;
    double stopAfter;
  };
  // Each stopped while it sweeps (after its start wait).
  const Case cases[] = {
      {S::SimpleSimpleMixEffect, 0.6}, {S::SimpleHVBombMixEffect, 0.45}, {S::HVBombMixEffect, 0.25},
      {S::SimpleHBombMixEffect, 0.45}, {S::SimpleVBombMixEffect, 0.45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(SpawnStringBlock::Get(c.kind));
    Build(FullBoard());
    ASSERT_TRUE(Settle());
    // Started on (4, 4) with its cell held as Mix holds it.
    At(4, 4)->PauseGravity(0);
    engine::Ref<BombMixEffect> e = Spawn(c.kind, 4, 4, 0);
    ASSERT_TRUE(Live(e));
    e->lockGravitySlot = At(4, 4);
    RunFrames(static_cast<int>(c.stopAfter / kDt), kDt);
    ASSERT_TRUE(Live(e)) << "still working";
    EXPECT_GT(gm->busy.matching, 0);
    engine::Pools::Despawn(e->gameObject());
    gm->life.isLockDrop = false;
    EXPECT_TRUE(Settle()) << Picture();
    ExpectClean("after the stop");

    // Never placed in a cell: it gives up after a few frames and goes back to its pool.
    engine::GameObject* obj = SpawnStringBlock::GetSpawnBlockObject(c.kind);
    ASSERT_NE(obj, nullptr);
    engine::Ref<BombMixEffect> lost = obj->Get<BombMixEffect>();
    lost->StartMixEffect();
    RunFrames(LineMixEffectBase::kCellWaitFrames + 2, kDt);
    EXPECT_FALSE(Live(lost));
    ExpectClean("after the effect without a cell");
    bm->RemoveBoard();
  }
}

}  // namespace
