// Long runs: a full board whose cells are crushed at random every few frames, with pauses,
// hints, pieces taken back and replacements that cannot be made mixed in, must always come back
// to a full idle board with every busy counter at 0 and no piece outside a cell. The built-in
// levels get a shorter run of the same.
#include <gtest/gtest.h>

#include "board/slot_for_chip.h"
#include "data/level_file.h"
#include "engine/core/random.h"
#include "engine/pool/pool.h"
#include "engine/pool/pools.h"
#include "tests/board/board_fixture.h"

namespace {
using namespace oak;
using oaktest::BoardText;

class Soak : public oaktest::BoardTest {
 protected:
  // One disturbance of the board, drawn from `rng`.
  void Disturb(engine::Random& rng) {
    const int x = rng.Next(9), y = rng.Next(9);
    const int what = rng.Next(100);
    if (what < 70) {
      bm->SlotCrush(x, y, rng.Next(4) == 0, ScoreType::Match3, true, 0, rng.Range(-1, 6), Side::Null, false, -1, false);
    } else if (what < 78) {
      bm->AddPowerup(x, y, static_cast<Powerup>(rng.Range(1, 14)), -1);  // mostly kinds the pools cannot make
    } else if (what < 84) {
      if (Chip* c = ChipAt(x, y)) engine::Pools::Despawn(c->gameObject());
    } else if (what < 90) {
      if (Slot* s = At(x, y)) s->PauseGravity(rng.Range(0.05f, 0.5f));
    } else if (what < 95) {
      if (Chip* c = ChipAt(x, y)) c->CloseToYou(gm->turn.eventCount, {1, 0, 0});
    } else {
      gm->EventCounter();  // ends every running hint
    }
  }
  void ExpectSettledAndClean(const std::string& what) {
    gm->EventCounter();
    ASSERT_TRUE(Settle(20)) << what << "\n"
                            << Picture() << "gravity " << gm->busy.gravity << " matching " << gm->busy.matching
                            << " locks " << gm->busy.dropLockCount;
    EXPECT_EQ(gm->busy.gravity, 0) << what;
    EXPECT_EQ(gm->busy.matching, 0) << what;
    EXPECT_EQ(gm->busy.animate, 0) << what;
    EXPECT_EQ(gm->busy.dropLockCount, 0) << what;
    EXPECT_EQ(PiecesOutsideCells(), 0) << what;
    int cellsWithPieces = 0;
    for (int x = 0; x < 9; ++x)
      for (int y = 0; y < 9; ++y)
        if (ChipAt(x, y)) ++cellsWithPieces;
    EXPECT_EQ(engine::Pools::Get("Blocks")->SpawnedCount(), cellsWithPieces)
        << what << ": every spawned piece is in a cell";
    for (const std::string& line : LogLines(engine::LogType::Error)) ADD_FAILURE() << what << ": " << line;
  }
};

TEST_F(Soak, TenThousandFramesOfRandomCrushesEndOnAFullIdleBoard) {
  std::map<std::pair<int, int>, std::string> cells;
  for (int x = 0; x < 9; ++x) cells[{x, 8}] = "R:G";
  Build(BoardText(cells));
  engine::Random rng(2024);
  int next = 0;
  int disturbances = 0;
  for (int frame = 0; frame < 10000; ++frame) {
    if (frame >= next) {
      Disturb(rng);
      ++disturbances;
      next = frame + rng.Range(1, 6);
    }
    RunFrames(1);
    ASSERT_GE(gm->busy.gravity, 0);
    ASSERT_GE(gm->busy.matching, 0);
  }
  EXPECT_GT(disturbances, 2500);
  ExpectSettledAndClean("9 x 9 board");
  EXPECT_GT(gm->tally.score, 60 * 1000) << "well over a thousand pieces were crushed";
}

TEST_F(Soak, EveryBuiltInLevelBuildsAndComesBackToRest) {
  for (int gid = 1; gid <= 27; ++gid) {
    auto file = LoadBuiltInLevel(gid);
    ASSERT_TRUE(file) << gid;
    MapData::main = std::make_shared<MapData>(file->ToMapData());
    bm->StartBoard();
    FinishEntrance();
    const std::string what = "level " + std::to_string(gid);
    ASSERT_TRUE(Settle(10)) << what << "\n" << Picture();
    engine::Random rng(gid);
    int next = 0;
    for (int frame = 0; frame < 1500; ++frame) {
      if (frame >= next) {
        Disturb(rng);
        next = frame + rng.Range(2, 8);
      }
      RunFrames(1);
    }
    ExpectSettledAndClean(what);
  }
}

}  // namespace
