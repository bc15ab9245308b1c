// A board seeded with special pieces, crushed at random for thousands of frames: it must come
// back to a full idle board with every busy counter at 0, no cell left reserved and no piece
// outside a cell.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/random.h"
#include "pieces/chip2x2.h"
#include "pieces/simple_chip.h"
#include "tests/pieces/pieces_fixture.h"

namespace {
using namespace oak;

class SpecialsSoak : public oaktest::PiecesTest {
 protected:
  void SeedSpecial(engine::Random& rng) {
    const Powerup kinds[] = {
        Powerup::SimpleBomb, Powerup::ColorHBomb, Powerup::ColorVBomb, Powerup::RainbowBomb,
        Powerup::Chip2x2,    Powerup::Chameleon,  Powerup::Plus5Move,  Powerup::ColorRandomLineBomb};
    bm->AddPowerup(rng.Next(9), rng.Range(0, 8), kinds[rng.Next(8)], -1);
  }
  void ExpectIdleAndClean(const std::string& what) {
    ASSERT_TRUE(Settle(30)) << what << "\n"
                            << Picture() << "matching " << gm->busy.matching << " gravity " << gm->busy.gravity
                            << " homing " << gm->busy.homingBlockCount << " locks " << gm->busy.dropLockCount;
    ExpectAllCountersZero(what);
    EXPECT_EQ(PiecesOutsideCells(), 0) << what;
    // The only reservations at rest are the targets held by 2 x 2 chips still on the board.
    std::set<Slot*> held;
    for (int x = 0; x < 9; ++x)
      for (int y = 0; y < 9; ++y)
        if (auto* box = dynamic_cast<Chip2x2*>(ChipAt(x, y)); box && box->_tartgetSlot)
          held.insert(box->_tartgetSlot.Get());
    for (int x = 0; x < 9; ++x)
      for (int y = 0; y < 9; ++y)
        if (!held.count(At(x, y))) ASSERT_FALSE(At(x, y)->_isTargeting) << what << ": reserved " << x << "," << y;
  }
};

TEST_F(SpecialsSoak, RandomCrushesOfASpecialBoardAlwaysEndIdle) {
  std::map<std::pair<int, int>, std::string> cells;
  for (int x = 0; x < 9; ++x) cells[{x, 8}] = "R:G";
  Build(oaktest::BoardText(cells));
  ASSERT_TRUE(Settle());
  engine::Random rng(20261227);
  for (int i = 0; i < 12; ++i) SeedSpecial(rng);
  int frames = 0;
  bool sawFlight = false, sawRefillLock = false;
  for (int round = 0; round < 400; ++round) {
    const int what = rng.Next(100);
    if (what < 60) {
      bm->SlotCrush(rng.Next(9), rng.Next(9), rng.Next(4) == 0, ScoreType::Match3, true, 0, rng.Range(-1, 6),
                    static_cast<Side>(rng.Range(0, 5)), false, -1, false);
    } else if (what < 85) {
      SeedSpecial(rng);
    } else {
      // The end-of-turn step on every piece: chameleons change colour.
      for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y)
          if (auto* c = dynamic_cast<SimpleChip*>(ChipAt(x, y))) c->DoDynamic();
    }
    const int n = rng.Range(1, 12);
    for (int f = 0; f < n; ++f) {
      RunFrames(1, 1.0 / 60);
      sawFlight = sawFlight || gm->busy.homingBlockCount > 0;
      sawRefillLock = sawRefillLock || gm->busy.dropLockCount > 0;
    }
    frames += n;
    if (round % 50 == 49) ExpectIdleAndClean("round " + std::to_string(round));
    if (HasFatalFailure()) return;
  }
  ExpectIdleAndClean("at the end");
  EXPECT_GT(frames, 2000);
  EXPECT_TRUE(sawFlight) << "2 x 2 chips flew";
  EXPECT_TRUE(sawRefillLock) << "rainbows fired";
  for (const std::string& line : LogLines(engine::LogType::Error)) ADD_FAILURE() << line;
}

}  // namespace
