// Thousands of moves in the whole level scene on a board kept full of special pieces: swaps of
// two specials (every combination), the moves the hint would show and plain random swaps. After
// every move the board must take input again (no hang), with every busy counter at 0, no cell
// held and no piece outside a cell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/animation_assistant.h"
#include "board/board_manager.h"
#include "board/slot.h"
#include "engine/core/random.h"
#include "pieces/bomb_mix_effect.h"
#include "tests/level/level_fixture.h"
#include "tests/support/board_checks.h"

namespace {
using namespace oak;
using oaktest::LevelRows;

constexpr int kMoves = 5000;

class SwapSoak : public oaktest::LevelTest {
 protected:
  struct Pair {
    int x, y;
    Side side;
  };

  // Every neighbouring pair of pieces that would fire a combination.
  void CombinationPairs(std::vector<Pair>& out) const {
    out.clear();
    for (int x = 0; x < 9; ++x) {
      for (int y = 0; y < 9; ++y) {
        const Chip* a = ChipAt(x, y);
        if (!a) continue;
        const Chip* r = ChipAt(x + 1, y);
        const Chip* t = ChipAt(x, y + 1);
        if (r && BombMixEffect::ContainsPair(a->chipType, r->chipType)) out.push_back({x, y, Side::Right});
        if (t && BombMixEffect::ContainsPair(a->chipType, t->chipType)) out.push_back({x, y, Side::Top});
      }
    }
  }

  void SeedSpecial(engine::Random& rng) {
    const Powerup kinds[] = {Powerup::SimpleBomb, Powerup::ColorHBomb, Powerup::ColorVBomb, Powerup::RainbowBomb,
                             Powerup::Chip2x2,    Powerup::Chameleon,  Powerup::Plus5Move};
    const int x = rng.Next(9), y = rng.Next(9);
    const Chip* c = ChipAt(x, y);
    if (c && c->chipType == ChipType::SimpleChip) bm()->AddPowerup(x, y, kinds[rng.Next(7)], -1);
  }

  bool BestMove() {
    std::vector<GameMain::Move> moves;
    gm()->FindMoves(false, moves);
    if (moves.empty()) return false;
    gm()->SetBestMovesNull();
    gm()->SelectBestMove(moves);
    if (!gm()->turn.bestMove) return false;
    const GameMain::Move m = *gm()->turn.bestMove;
    Chip* piece = ChipAt(m.fromX, m.fromY);
    if (!piece) return false;
    piece->Swap(m.toX > m.fromX ? Side::Right : Side::Top);
    return true;
  }

  std::string Books() const {
    std::string s = "matching " + std::to_string(gm()->busy.matching) + " gravity " +
                    std::to_string(gm()->busy.gravity) + " animate " + std::to_string(gm()->busy.animate) + " homing " +
                    std::to_string(gm()->busy.homingBlockCount) + " locks " + std::to_string(gm()->busy.dropLockCount) +
                    " playing " + std::to_string(gm()->life.isPlaying) + " turnEnd " +
                    std::to_string(gm()->turn.isTurnResultEnd) + " result " + std::to_string(gm()->life.isGameResult) +
                    "\n";
    for (int y = 8; y >= 0; --y) {
      for (int x = 0; x < 9; ++x) {
        const Chip* c = ChipAt(x, y);
        s += c ? " " + std::to_string(static_cast<int>(c->chipType)) + ":" + std::to_string(c->id) : "  . ";
      }
      s += "\n";
    }
    return s;
  }
};

TEST_F(SwapSoak, FiveThousandMovesOnABoardOfSpecialsNeverHang) {
  realSpecials = true;
  Fresh();
  ASSERT_TRUE(StartLevel({LevelRows({"R:G R:G R:G R:G R:G R:G R:G R:G R:G", ". . . . . . . . .", ". . . . . . . . .",
                                     ". . . . . . . . .", ". . . . . . . . .", ". . . . . . . . .", ". . . . . . . . .",
                                     ". . . . . . . . .", ". . . . . . . . ."}),
                          GoalTarget::Score, 100, ""}));
  engine::Random rng(20261227);
  std::vector<Pair> pairs;
  int combinations = 0, hinted = 0, random = 0;
  for (int move = 0; move < kMoves; ++move) {
    const std::string what = "move " + std::to_string(move);
    gm()->tally.moveCount = 100;  // the level never runs out of moves
    if (move % 3 == 0) {
      SeedSpecial(rng);
      SeedSpecial(rng);
      ASSERT_TRUE(WaitForInput(30)) << what << ": seeding\n" << Books();
    }
    CombinationPairs(pairs);
    const int roll = rng.Next(100);
    if (!pairs.empty() && roll < 55) {
      const Pair p = pairs[rng.Next(static_cast<int>(pairs.size()))];
      ChipAt(p.x, p.y)->Swap(p.side);
      ++combinations;
    } else if (roll < 90 && BestMove()) {
      ++hinted;
    } else {
      Chip* c = ChipAt(rng.Next(9), rng.Next(9));
      if (c) c->Swap(rng.Next(2) ? Side::Right : Side::Top);
      ++random;
    }
    // The swap's motion first (the input is closed only once the turn has begun), then the turn.
    ASSERT_TRUE(RunUntil([] { return !AnimationAssistant::main->Swaping(); }, 5)) << what;
    RunFrames(1);
    ASSERT_TRUE(WaitForInput(60)) << what << ": the board did not come back to input\n" << Books();
    ASSERT_FALSE(gm()->life.isGameResult) << what;
    ASSERT_EQ(gm()->busy.matching, 0) << what;
    ASSERT_EQ(gm()->busy.homingBlockCount, 0) << what;
    ASSERT_EQ(gm()->busy.dropLockCount, 0) << what;
    ASSERT_FALSE(gm()->life.isLockDrop) << what;
    ASSERT_EQ(oaktest::CountPiecesOutsideCells(bm()), 0) << what << "\n" << Books();
  }
  EXPECT_GT(combinations, kMoves / 5) << "combinations fired";
  EXPECT_GT(hinted, kMoves / 5);
  EXPECT_GT(random, 0);
  for (const std::string& line : LogLines(engine::LogType::Error)) ADD_FAILURE() << line;
}

// The obstacle board: crows, a slime, a pastry bag, a candy factory, crackers, jails and drinks,
// played by random swaps. The slime and the bag keep making obstacles, and jails are laid again
// now and then, so the turn's obstacle steps run all the way through.
TEST_F(SwapSoak, FiveThousandRandomSwapsOnAnObstacleBoardNeverHang) {
  realSpecials = true;
  Fresh();
  ASSERT_TRUE(StartLevel(
      {LevelRows({"R:G R:G R:G R:G R:G R:G R:G R:G R:G", ". R:O6.1.1 . . . . . O3.2 .", ". . O2.3 . . . O2.3 . .",
                  ". O4 . . O7 . . O4 .", ". . R:O1 . . . R:O1 . .", "O11.1.H3 . . . . . . . O11.4.H3",
                  ". . O2.2 . O4 . O2.2 . .", ". R:O1 . . . . . R:O1 .", "O9 . . . . . . . ."}),
       GoalTarget::Score, 100, ""}));
  engine::Random rng(20261228);
  for (int move = 0; move < kMoves; ++move) {
    const std::string what = "move " + std::to_string(move);
    gm()->tally.moveCount = 100;
    if (move % 40 == 0) {
      const int x = rng.Next(9), y = rng.Next(8);
      const Chip* c = ChipAt(x, y);
      if (c && c->chipType == ChipType::SimpleChip && !bm()->GetBlock(x, y))
        bm()->CompatibleCreateBlock(x, y, IBlockType::ChocolateJail);
    }
    if (rng.Next(100) < 70 && BestMove()) {
    } else {
      Chip* c = ChipAt(rng.Next(9), rng.Next(9));
      if (c) c->Swap(rng.Next(2) ? Side::Right : Side::Top);
    }
    ASSERT_TRUE(RunUntil([] { return !AnimationAssistant::main->Swaping(); }, 5)) << what;
    RunFrames(1);
    ASSERT_TRUE(WaitForInput(60)) << what << ": the board did not come back to input\n" << Books();
    ASSERT_FALSE(gm()->life.isGameResult) << what;
    ASSERT_EQ(gm()->busy.matching, 0) << what;
    ASSERT_EQ(gm()->busy.dropLockCount, 0) << what;
    ASSERT_EQ(gm()->obstacles.actingCount, 0) << what;
    ASSERT_EQ(gm()->busy.SpewingCandyFactoryCount, 0) << what;
    ASSERT_FALSE(gm()->life.isLockDrop) << what;
    ASSERT_EQ(oaktest::CountPiecesOutsideCells(bm()), 0) << what << "\n" << Books();
  }
  for (const std::string& line : LogLines(engine::LogType::Error)) ADD_FAILURE() << line;
}

}  // namespace
