// The 2 x 2 combinations on boards written as level text: one obstacle (or a bring-down chip)
// steers the flight, so the landing cell is known; falling is locked while the effect works, so
// the cells left without a piece are the cells it crushed. Every case ends on an idle board with
// every counter at 0, no cell reserved and the effect back in its pool.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "board/slot_for_chip.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/pool/pool.h"
#include "engine/pool/pools.h"
#include "pieces/chip2x2_homing.h"
#include "pieces/chip2x2_mix_effects.h"
#include "pieces/spawn_string_effect.h"
#include "tests/pieces/cell_sets.h"
#include "tests/pieces/pieces_fixture.h"

namespace {
using namespace oak;
using oaktest::Area;
using oaktest::Cells;
using oaktest::operator|;

constexpr double kDt = 0.01;

class Chip2x2Mix : public oaktest::PiecesTest {
 protected:
  // A full 9 x 9 board; generators on the top row refill it once falling is unlocked.
  void BuildFull(std::map<std::pair<int, int>, std::string> cells) {
    for (int x = 0; x < 9; ++x)
      if (!cells.count({x, 8})) cells[{x, 8}] = "R:G";
    Build(oaktest::BoardText(cells));
    ASSERT_TRUE(Settle()) << Picture();
  }

  // The board's swap of a combination: the piece at a is dragged onto b, both go without
  // effects and the pair's effect takes b's cell. `colour` overrides the swap's colour.
  void Combine(int ax, int ay, int bx, int by, std::optional<int> colour = {}) {
    Chip* a = ChipAt(ax, ay);
    Chip* b = ChipAt(bx, by);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(BombMixEffect::ContainsPair(a->chipType, b->chipType));
    SlotForChip* slot = At(bx, by)->slotForChip.Get();
    SlotForChip* from = At(ax, ay)->slotForChip.Get();
    const int targetId = colour.value_or(a->id), subId = b->id;
    const ChipType ka = a->chipType, kb = b->chipType;
    a->HideChip(true);
    b->HideChip(true);
    BombMixEffect::Mix(ka, kb, slot, from, targetId, subId, Side::Null);
  }

  static engine::Pool* Blocks() { return engine::Pools::Get("Blocks"); }
  static engine::Pool* Effects() { return engine::Pools::Get("GameEffect"); }

  // The combination effects out of their pool (detached from every cell while they work).
  std::vector<Chip2x2FlightMixEffect*> LiveEffects() const {
    std::vector<Chip2x2FlightMixEffect*> all, live;
    if (engine::GameObject* root = bm->slotGroup.Get()) root->GetAllInChildren<Chip2x2FlightMixEffect>(all, false);
    if (engine::Pool* p = Blocks()) p->gameObject()->GetAllInChildren<Chip2x2FlightMixEffect>(all, false);
    for (auto* e : all)
      if (Blocks()->IsSpawned(e->gameObject())) live.push_back(e);
    return live;
  }
  std::vector<Chip2x2Homing*> Flights() const {
    std::vector<Chip2x2Homing*> out;
    Effects()->gameObject()->GetAllInChildren<Chip2x2Homing>(out, false);
    return out;
  }
  // Spawned crush effects of the line and area bombs.
  int BombCrushEffectsShown() const {
    std::set<std::string> names;
    for (int k = 0; k < 6; ++k) {
      names.insert(SpawnStringEffect::Get(static_cast<int>(SpawnStringEffectType::BombCrushRed) + k));
      names.insert(SpawnStringEffect::Get(static_cast<int>(SpawnStringEffectType::HBombCrushRed) + k));
      names.insert(SpawnStringEffect::Get(static_cast<int>(SpawnStringEffectType::VBombCrushRed) + k));
    }
    int n = 0;
    for (const auto& child : Effects()->gameObject()->children())
      if (child->activeSelf() && names.count(child->name())) ++n;
    return n;
  }

  // Cells whose piece is gone or going (falling is locked, so nothing came in).
  Cells HitCells() const {
    Cells hit;
    for (int x = 0; x < 9; ++x) {
      for (int y = 0; y < 9; ++y) {
        Chip* c = At(x, y) ? ChipAt(x, y) : nullptr;
        if (At(x, y) && (!c || c->destroing)) hit.insert({x, y});
      }
    }
    return hit;
  }

  // Runs until the flight has landed (the homing counter back at 0); false after `seconds`.
  bool RunUntilLanded(double seconds = 3) {
    bool flew = gm->busy.homingBlockCount > 0;
    for (double t = 0; t < seconds; t += kDt) {
      RunFrames(1, kDt);
      if (gm->busy.homingBlockCount > 0) flew = true;
      if (flew && gm->busy.homingBlockCount == 0) return true;
    }
    return false;
  }
  // Runs until no effect is out; false after `seconds`. Counts the frames in which the board
  // read as idle meanwhile.
  bool RunUntilEffectEnds(double seconds, int* idleFrames = nullptr) {
    for (double t = 0; t < seconds; t += kDt) {
      if (LiveEffects().empty()) return true;
      RunFrames(1, kDt);
      if (idleFrames && gm->CanIWait() && !LiveEffects().empty()) ++*idleFrames;
    }
    return LiveEffects().empty();
  }

  // Falling unlocked, the board settles and nothing of the effect is left behind.
  void ExpectCleanEnd(const std::string& what) {
    gm->life.isLockDrop = false;
    EXPECT_TRUE(Settle(6)) << what << "\n" << Picture();
    ExpectAllCountersZero(what);
    EXPECT_TRUE(LiveEffects().empty()) << what;
    EXPECT_TRUE(Flights().empty()) << what;
    EXPECT_EQ(PiecesOutsideCells(), 0) << what;
    for (int x = 0; x < 9; ++x) {
      for (int y = 0; y < 9; ++y) {
        if (At(x, y)) { EXPECT_FALSE(At(x, y)->_isTargeting) << what << " reserved " << x << "," << y; }
      }
    }
  }
};

Cells Line(bool vertical, int at) { return vertical ? oaktest::Column(at) : oaktest::Row(at); }
Cells Union(const Cells& a, const Cells& b) { return a | b; }

// The swapped pair sits at (8, 6) (the 2 x 2 chip, dragged) and (8, 7), away from every line
// and area the cases clear.
const Cells kPairCells{{8, 6}, {8, 7}};

TEST_F(Chip2x2Mix, TheLineSweepsFromTheLandingCellAndOneSidedStepsStillWait) {
  struct Case {
    const char* name;
    const char* bomb;
    int lx, ly;  // the landing cell (the only obstacle)
    int steps;   // steps that crush at least one cell
  };
  const Case cases[] = {
      {"left edge, horizontal", "N3H", 0, 3, 8},  {"middle, horizontal", "N3H", 4, 3, 4},
      {"right edge, horizontal", "N3H", 8, 2, 8}, {"bottom edge, vertical", "N3V", 2, 0, 8},
      {"middle, vertical", "N3V", 2, 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BuildFull({{{c.lx, c.ly}, "O2.1"}, {{8, 6}, "N2C"}, {{8, 7}, c.bomb}});
    gm->life.isLockDrop = true;
    Combine(8, 6, 8, 7);
    ASSERT_EQ(LiveEffects().size(), 1u);
    EXPECT_EQ(gm->busy.homingBlockCount, 1);
    ASSERT_TRUE(RunUntilLanded());
    EXPECT_EQ(At(c.lx, c.ly)->GetBlock(), nullptr) << "the flight landed on the obstacle";
    const double landed = engine::Time::time();
    int idle = 0;
    ASSERT_TRUE(RunUntilEffectEnds(3, &idle));
    const double took = engine::Time::time() - landed;
    const double expected = Chip2x2HVBombMixEffect::kSweepDelay + c.steps * Chip2x2HVBombMixEffect::kStepDelay +
                            Chip2x2HVBombMixEffect::kEndDelay;
    EXPECT_NEAR(took, expected, 0.025);
    EXPECT_EQ(idle, 0) << "the board read idle while the sweep still ran";
    const bool vertical = std::string(c.bomb) == "N3V";
    EXPECT_EQ(HitCells(), Union(Line(vertical, vertical ? c.lx : c.ly), kPairCells)) << Picture();
    ExpectCleanEnd(c.name);
    bm->RemoveBoard();
  }
}

TEST_F(Chip2x2Mix, TheBlastClearsTheMaskCellsInsideTheBoard) {
  struct Case {
    int lx, ly;
    size_t inside;
  };
  const Case cases[] = {{0, 0, 8}, {4, 4, 21}, {1, 7, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lx) + "," + std::to_string(c.ly));
    BuildFull({{{c.lx, c.ly}, "O2.1"}, {{8, 6}, "N2C"}, {{8, 7}, "N3B"}});
    gm->life.isLockDrop = true;
    Combine(8, 6, 8, 7);
    ASSERT_TRUE(RunUntilLanded());
    const Cells area = Area(c.lx, c.ly);
    ASSERT_EQ(area.size(), c.inside);
    EXPECT_EQ(HitCells(), Union(area, kPairCells)) << "the blast comes with the landing\n" << Picture();
    int idle = 0;
    const double landed = engine::Time::time();
    ASSERT_TRUE(RunUntilEffectEnds(3, &idle));
    EXPECT_NEAR(engine::Time::time() - landed, Chip2x2SimpleBombMixEffect::kEndDelay, 0.025);
    EXPECT_EQ(idle, 0) << "the board read idle before the effect ended";
    ExpectCleanEnd("blast");
    bm->RemoveBoard();
  }
}

TEST_F(Chip2x2Mix, WithoutAColourNoCrushEffectIsShownButTheWorkIsDone) {
  struct Case {
    const char* bomb;
    std::optional<int> colour;
    int shown;
    Cells cleared;
  };
  const Case cases[] = {
      {"N3H", std::nullopt, 1, Line(false, 3)}, {"N3H", -1, 0, Line(false, 3)}, {"N3V", -1, 0, Line(true, 3)},
      {"N3B", std::nullopt, 1, Area(3, 3)},     {"N3B", -1, 0, Area(3, 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.bomb) + (c.colour ? " no colour" : " colour"));
    BuildFull({{{3, 3}, "O2.1"}, {{8, 6}, "N2C"}, {{8, 7}, c.bomb}});
    const size_t warnings = LogLines(engine::LogType::Warning).size();
    gm->life.isLockDrop = true;
    Combine(8, 6, 8, 7, c.colour);
    ASSERT_TRUE(RunUntilLanded()) << "a flight without a colour still flies";
    EXPECT_EQ(BombCrushEffectsShown(), c.shown);
    ASSERT_TRUE(RunUntilEffectEnds(3));
    EXPECT_EQ(HitCells(), Union(c.cleared, kPairCells)) << Picture();
    EXPECT_EQ(LogLines(engine::LogType::Warning).size(), warnings);
    ExpectCleanEnd(c.bomb);
    bm->RemoveBoard();
  }
}

TEST_F(Chip2x2Mix, TheBoardStaysBusyFromTheLandingUntilTheEffectEnds) {
  // Falling unlocked on a board that cannot refill (no generators) and where nothing falls into
  // the cleared cells: only the effect itself can keep the board from reading idle.
  for (const char* bomb : {"N3H", "N3B"}) {
    SCOPED_TRACE(bomb);
    Build(oaktest::BoardRows({"O2.1 N2 N3 N1 N2 N3 N1 " + std::string(bomb) + " N2C", "N3 N1 N2 N3 N1 N2 N3 N1 N2",
                              "N1 N2 N3 N1 N2 N3 N1 N2 N3"}));
    RunUntil([this] { return gm->CanIWait(); }, 3);
    ASSERT_TRUE(gm->CanIWait()) << gm->busy.animate << " " << gm->busy.matching << " " << gm->busy.gravity << " "
                                << gm->busy.homingBlockCount << "\n"
                                << Picture();
    Combine(8, 2, 7, 2);
    int idle = 0;
    ASSERT_TRUE(RunUntilEffectEnds(4, &idle));
    EXPECT_EQ(At(0, 2)->GetBlock(), nullptr) << "the flight reached the obstacle";
    EXPECT_EQ(idle, 0) << "the board read idle while the effect still worked";
    RunFrames(60, kDt);
    ExpectAllCountersZero(bomb);
    EXPECT_EQ(PiecesOutsideCells(), 0);
    bm->RemoveBoard();
  }
}

TEST_F(Chip2x2Mix, TheSwappedCellsRefillWhileTheFlightIsInTheAir) {
  for (const char* other : {"N4C", "N3H", "N3B"}) {
    SCOPED_TRACE(other);
    BuildFull({{{2, 2}, "O2.1"}, {{6, 2}, "O2.1"}, {{2, 6}, "O2.1"}, {{8, 6}, "N2C"}, {{8, 7}, other}});
    Combine(8, 6, 8, 7);
    RunFrames(80, kDt);
    ASSERT_GT(gm->busy.homingBlockCount, 0) << "still in the air";
    for (auto [x, y] : kPairCells) {
      Chip* c = ChipAt(x, y);
      EXPECT_TRUE(c && c->IsAtCell() && !c->move()) << x << "," << y << "\n" << Picture();
    }
    ExpectCleanEnd(other);
    bm->RemoveBoard();
  }
}

TEST_F(Chip2x2Mix, ABringDownChipSteersTheFlightBelowIt) {
  // No obstacle: the flight takes the free cell on the falling side of the bring-down chip.
  BuildFull({{{5, 5}, "N0D"}, {{8, 6}, "N2C"}, {{8, 7}, "N3H"}});
  ASSERT_EQ(ChipAt(5, 5)->chipType, ChipType::BringDown);
  gm->life.isLockDrop = true;
  Combine(8, 6, 8, 7);
  EXPECT_TRUE(At(5, 4)->_isTargeting);
  ASSERT_TRUE(RunUntilLanded());
  ASSERT_TRUE(RunUntilEffectEnds(3));
  EXPECT_EQ(HitCells(), Union(Line(false, 4), kPairCells)) << Picture();
  EXPECT_NE(ChipAt(5, 5), nullptr) << "the bring-down chip is not in the line";
  ExpectCleanEnd("bring-down");
}

TEST_F(Chip2x2Mix, Two2x2ChipsEndOnlyAfterTheThirdLandingInAnyOrder) {
  // Three one-layer obstacles: one flight each. The first flight is slowed down so that it
  // lands last.
  BuildFull({{{0, 0}, "O2.1"}, {{4, 2}, "O2.1"}, {{1, 5}, "O2.1"}, {{8, 6}, "N2C"}, {{8, 7}, "N4C"}});
  gm->life.isLockDrop = true;
  Combine(8, 6, 8, 7);
  ASSERT_EQ(LiveEffects().size(), 1u);
  engine::Ref<Chip2x2Homing> first;
  if (auto flights = Flights(); flights.size() == 1) first = flights[0];
  ASSERT_TRUE(first);
  first->timer = 1.6f;
  RunFrames(25, kDt);
  EXPECT_EQ(gm->busy.homingBlockCount, 3);
  EXPECT_EQ(Flights().size(), 3u);

  bool endedEarly = false, idleEarly = false;
  int landings = 0, previous = 3;
  for (double t = 0; t < 4 && gm->busy.homingBlockCount > 0; t += kDt) {
    RunFrames(1, kDt);
    if (gm->busy.homingBlockCount < previous) landings += previous - gm->busy.homingBlockCount;
    previous = gm->busy.homingBlockCount;
    if (gm->busy.homingBlockCount > 0) {
      endedEarly = endedEarly || LiveEffects().empty();
      idleEarly = idleEarly || gm->CanIWait();
    }
    if (landings == 2) { EXPECT_TRUE(first.IsLive() && first->gameObject()->activeSelf()) << "the slow one is last"; }
  }
  EXPECT_EQ(landings, 3);
  EXPECT_FALSE(endedEarly) << "the effect ended before the third landing";
  EXPECT_FALSE(idleEarly);
  EXPECT_TRUE(LiveEffects().empty()) << "ends in the frame of the third landing";
  for (auto [x, y] : Cells{{0, 0}, {4, 2}, {1, 5}}) EXPECT_EQ(At(x, y)->GetBlock(), nullptr) << x << "," << y;
  ExpectCleanEnd("three flights");
}

TEST_F(Chip2x2Mix, WithNoTargetAnywhereEveryEffectEndsAtOnce) {
  // A board of the two swapped pieces only: once they are gone no cell holds a target.
  struct Case {
    const char* other;
  };
  for (const Case& c : {Case{"N4C"}, Case{"N3H"}, Case{"N3V"}, Case{"N3B"}}) {
    SCOPED_TRACE(c.other);
    Build(oaktest::BoardRows({"N2C " + std::string(c.other)}));
    RunFrames(5, kDt);
    Combine(0, 0, 1, 0);
    EXPECT_EQ(gm->busy.homingBlockCount, 0);
    ASSERT_TRUE(RunUntilEffectEnds(0.5));
    ExpectAllCountersZero(c.other);
    EXPECT_EQ(PiecesOutsideCells(), 0);
    bm->RemoveBoard();
  }
}

TEST_F(Chip2x2Mix, TheEffectGoesBackToItsPoolWhenItsFlightIsTakenOff) {
  struct Case {
    const char* what;
    const char* other;
    bool tearDownBoard;  // else only the flights are taken off, and the board stays
  };
  const Case cases[] = {
      {"board torn down, two 2x2", "N4C", true}, {"board torn down, line", "N3H", true},
      {"board torn down, area", "N3B", true},    {"flights taken off, two 2x2", "N4C", false},
      {"flights taken off, line", "N3V", false}, {"flights taken off, area", "N3B", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BuildFull({{{2, 2}, "O2.1"}, {{6, 2}, "O2.1"}, {{2, 6}, "O2.1"}, {{8, 6}, "N2C"}, {{8, 7}, c.other}});
    Combine(8, 6, 8, 7);
    RunFrames(40, kDt);
    ASSERT_GT(gm->busy.homingBlockCount, 0);
    ASSERT_EQ(LiveEffects().size(), 1u);
    engine::Ref<Chip2x2FlightMixEffect> effect = LiveEffects()[0];
    if (c.tearDownBoard) {
      bm->RemoveBoard();
    } else {
      Effects()->DespawnAll();
    }
    EXPECT_TRUE(!effect || !Blocks()->IsSpawned(effect->gameObject())) << "back in its pool at once";
    EXPECT_EQ(gm->busy.homingBlockCount, 0);
    EXPECT_EQ(gm->busy.matching, 0);
    if (c.tearDownBoard) {
      RunFrames(150, kDt);
      ExpectAllCountersZero(c.what);
    } else {
      ExpectCleanEnd(c.what);
      bm->RemoveBoard();
    }
  }
  EXPECT_TRUE(LogLines(engine::LogType::Error).empty());
}

TEST_F(Chip2x2Mix, AnOldFlightNeverReachesTheEffectServingTheNextSwap) {
  // The first effect is taken back while its flight is in the air and the same pooled object
  // serves a second swap. One flight aims at the obstacle, the other below the bring-down chip
  // (rows 6 and 2): only the second flight's row may be swept.
  BuildFull({{{0, 6}, "O2.1"}, {{5, 3}, "N0D"}, {{8, 0}, "N2C"}, {{8, 1}, "N3H"}, {{7, 5}, "N2C"}, {{7, 6}, "N3H"}});
  gm->life.isLockDrop = true;
  auto aim = [this]() -> Slot* {
    auto flights = Flights();
    return flights.empty() ? nullptr : flights.back()->_targetSlot.Get();
  };
  Combine(8, 0, 8, 1);
  ASSERT_EQ(LiveEffects().size(), 1u);
  engine::Ref<Chip2x2FlightMixEffect> effect = LiveEffects()[0];
  const engine::Ref<Slot> oldTarget = aim();
  RunFrames(30, kDt);
  engine::Pools::Despawn(effect->gameObject());
  ASSERT_EQ(gm->busy.homingBlockCount, 1) << "the old flight is still in the air";
  Combine(7, 5, 7, 6);
  ASSERT_EQ(LiveEffects().size(), 1u);
  EXPECT_EQ(LiveEffects()[0], effect.Get()) << "the pool gave the same object again";
  ASSERT_EQ(Flights().size(), 2u);
  const engine::Ref<Slot> newTarget = Flights()[0]->_targetSlot.Get() == oldTarget.Get()
                                          ? Flights()[1]->_targetSlot.Get()
                                          : Flights()[0]->_targetSlot.Get();
  ASSERT_TRUE(oldTarget && newTarget);
  ASSERT_NE(oldTarget->y, newTarget->y);
  ASSERT_TRUE(RunUntilEffectEnds(4));
  const Cells expected =
      Union(Union(Line(false, newTarget->y), {{oldTarget->x, oldTarget->y}}), {{8, 0}, {8, 1}, {7, 5}, {7, 6}});
  EXPECT_EQ(HitCells(), expected) << "only the second swap's line\n" << Picture();
  ExpectCleanEnd("two swaps");
}

}  // namespace
