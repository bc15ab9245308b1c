// The move search, the hint's choice of move and its timer.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "board/control_assistant.h"
#include "board/slot_for_chip.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/pool/pools.h"
#include "pieces/bomb_mix_effect.h"
#include "tests/level/level_fixture.h"

namespace {
using namespace oak;
using oaktest::LevelRows;

// Checks three things in turn: which swaps FindMoves() reports, which of them SelectBestMove()
// picks as the hint, and when the hint is shown and ended. The helpers look up one swap in a
// result, or make moves by hand so that the choice can be tested without a board that produces
// them.
class MoveSearch : public oaktest::LevelTest {
 protected:
  // The direction counts. The search lists a swap from its left or lower cell, so (0,0) to (1,0)
  // can be found while the same swap given as (1,0) to (0,0) cannot.
  static std::optional<GameMain::Move> Find(const std::vector<GameMain::Move>& moves, int fx, int fy, int tx, int ty) {
    for (const auto& m : moves) {
      if (m.fromX == fx && m.fromY == fy && m.toX == tx && m.toY == ty) return m;
    }
    return std::nullopt;
  }
  // Sets the same potential on the move and its solution, as a swap with a single match has. The
  // result always carries a solution, so it cannot stand for a combination of two specials.
  static GameMain::Move MoveWith(int fx, int fy, int tx, int ty, int potential, int it41 = 0, int it51 = 0,
                                 int it33 = 0, int boxes = 0) {
    GameMain::Move m;
    m.fromX = fx;
    m.fromY = fy;
    m.toX = tx;
    m.toY = ty;
    GameMain::Solution s;
    s.potential = potential;
    s.itemBlock41Count = it41;
    s.itemBlock51Count = it51;
    s.itemBlock33Count = it33;
    s.boxCombinationCount = boxes;
    m.solution = s;
    m.potencial = potential;
    return m;
  }
};

TEST_F(MoveSearch, FindsTheSwapsThatMatchAndOnlyThose) {
  // Swapping (0,0) with (1,0) lines up three reds; nothing else on this board matches.
  BuildBoard({LevelRows({"N1 N2 N1 N1"}, false)});
  auto moves = gm()->FindMoves(false);
  ASSERT_EQ(moves.size(), 1u);
  const auto& m = moves[0];
  EXPECT_EQ(m.fromX, 0);
  EXPECT_EQ(m.fromY, 0);
  EXPECT_EQ(m.toX, 1);
  EXPECT_EQ(m.toY, 0);
  ASSERT_TRUE(m.solution);
  EXPECT_EQ(m.solution->x, 1);  // the red moved in at the to cell
  EXPECT_EQ(m.solution->count, 3);
  EXPECT_EQ(m.potencial, 3);
  // The search leaves the board as it found it.
  EXPECT_EQ(ColourAt(0, 0), 0);
  // Colours count from 0, so N1 reads 0 and N2 reads 1. The values the other way round would mean
  // that the trial swap was not undone.
  EXPECT_EQ(ColourAt(1, 0), 1);
  EXPECT_TRUE(ChipAt(0, 0)->IsAtCell());
}

TEST_F(MoveSearch, EqualPiecesSideBySideNeverGiveAMove) {
  // Exchanging equal pieces changes nothing, and the swaps between the two rows line up no three.
  BuildBoard({LevelRows({"N1 N1", "N2 N2"}, false)});
  EXPECT_TRUE(gm()->FindMoves(false).empty());
}

TEST_F(MoveSearch, ASwapThatMakesTwoRunsCountsBothAndKeepsTheStrongerOne) {
  // (1,0)<->(2,0): the red moved into (1,0) lines up with the reds above it (3), the orange moved
  // into (2,0) makes an L with the oranges above and to the right (5).
  BuildBoard({LevelRows({"x N1 N2", "x N1 N2", "x N2 N1 N2 N2"}, false)});
  auto moves = gm()->FindMoves(false);
  auto m = Find(moves, 1, 0, 2, 0);
  ASSERT_TRUE(m);
  ASSERT_TRUE(m->solution);
  // The move's potential adds up both runs, while its solution holds only the stronger one. That
  // is why the potential is 8 but the solution's count below is 5.
  EXPECT_EQ(m->potencial, 3 + 5);
  EXPECT_EQ(m->solution->x, 2);
  EXPECT_EQ(m->solution->count, 5);
}

TEST_F(MoveSearch, ASwapWithAnEmptyCellBesideAReadyRunIsAMove) {
  // The swap exchanges nothing, so the run the from cell already stands in is the move's match.
  struct Case {
    std::vector<std::string> rows;
    int fx, fy, tx, ty;
  };
  const Case cases[] = {
      {{"N1 N1 N1 E N2"}, 2, 0, 3, 0},
      {{"E", "N1", "N1", "N1"}, 0, 2, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows.front());
    Fresh();
    BuildBoard({LevelRows(c.rows, false)});
    auto moves = gm()->FindMoves(false);
    // Steps inside the run exchange equal colours and are no moves. On the first board the step
    // from the empty cell to N2 touches no run either, which leaves just the step from the run's
    // end into the gap.
    ASSERT_EQ(moves.size(), 1u);
    const auto& m = moves[0];
    EXPECT_EQ(std::tie(m.fromX, m.fromY, m.toX, m.toY), std::tie(c.fx, c.fy, c.tx, c.ty));
    ASSERT_TRUE(m.solution);
    // The match stays at the from cell because no piece went over to the other one.
    EXPECT_EQ(m.solution->x, c.fx);
    EXPECT_EQ(m.solution->y, c.fy);
    EXPECT_EQ(m.solution->count, 3);
    EXPECT_EQ(m.potencial, 3);
  }
}

// The search's steps without its colour pre-filter, through the same swap and match test.
std::vector<GameMain::Move> EveryStepMoves(GameMain& gm, BoardManager& bm) {
  std::vector<GameMain::Move> out;
  // The fixed data of the cells comes from here, the pieces themselves from the slots.
  const MapBoardData& d = *bm.boardData;
  auto kind = [](Slot* s) { return s && s->GetChip() ? s->GetChip()->chipType : ChipType::None; };
  // Tests one step between neighbours, with (x, y) as the left or lower cell, and adds it to the
  // list if it is a move.
  auto pair = [&](int x, int y, int tx, int ty, bool horizontal) {
    if (!d.slots[x][y] || !d.slots[tx][ty] || d.tunnel[x][y] || d.tunnel[tx][ty]) return;
    if (d.blocks[x][y] != IBlockType::None || d.blocks[tx][ty] != IBlockType::None) return;
    // A wall is stored at the left or lower of the two cells it parts: wallsV[x][y] blocks the
    // step to x + 1, and wallsH[x][y] the step to y + 1.
    if (horizontal ? d.wallsV[x][y] : d.wallsH[x][y]) return;
    Slot* a = bm.GetSlot(x, y);
    Slot* b = bm.GetSlot(tx, ty);
    GameMain::Move m;
    m.fromX = x;
    m.fromY = y;
    m.toX = tx;
    m.toY = ty;
    // A combination needs no match, so it is listed without a solution. This has to come before
    // the test for equal chips below, or two specials with the same entry would be dropped.
    if (BombMixEffect::ContainsPair(kind(a), kind(b))) {
      out.push_back(m);
      return;
    }
    if (d.chips[x][y] == d.chips[tx][ty]) return;
    const bool plainA = kind(a) == ChipType::SimpleChip, plainB = kind(b) == ChipType::SimpleChip;
    // The first call makes the swap and the second, further down, takes it back. Nothing may
    // return between the two, or the board would stay changed for all later steps.
    gm.AnalizSwap(m);
    if (auto s1 = a->slotForChip->MatchAnaliz(false)) {
      m.solution = *s1;
      m.potencial += s1->potential;
    }
    if (auto s2 = b->slotForChip->MatchAnaliz(false)) {
      // The comparison must come before the addition, while potencial still holds only the first
      // match. With 3 and then 5, 3 < 5 replaces the solution and the sum becomes 8. Equal matches
      // keep the first.
      if (!m.solution || m.potencial < s2->potential) m.solution = *s2;
      m.potencial += s2->potential;
    }
    gm.AnalizSwap(m);
    // A match of no value counts only when both pieces are specials.
    if (m.solution && (m.potencial != 0 || (!plainA && !plainB))) out.push_back(m);
  };
  // All steps to the right come first, then all steps upwards, each column by column. The caller
  // compares the two lists entry by entry, so this order has to equal that of FindMoves(). The
  // limits keep the neighbour within the 9 x 9 cells.
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 9; ++y) pair(x, y, x + 1, y, true);
  for (int x = 0; x < 9; ++x)
    for (int y = 0; y < 8; ++y) pair(x, y, x, y + 1, false);
  return out;
}

TEST_F(MoveSearch, TheSearchFindsWhatEveryStepFindsOnRandomBoardsWithHolesAndSpecials) {
  // Three colours, each listed twice as a plain piece, make matches frequent, with specials and x
  // mixed in.
  const char* tokens[] = {"N1", "N1", "N2", "N2", "N3", "N3", "N1H", "N2V", "N3B", "N0W", "x"};
  engine::Random rng;
  // A fixed seed gives the same boards in each run, so the round number in a failure message
  // identifies the board.
  rng.Seed(4242);
  int withHoles = 0, moves = 0;
  for (int round = 0; round < 60; ++round) {
    std::vector<std::string> rows;
    for (int y = 0; y < 9; ++y) {
      std::string row;
      for (int x = 0; x < 9; ++x) row += std::string(x ? " " : "") + tokens[rng.Next(std::size(tokens))];
      rows.push_back(row);
    }
    Fresh();
    BuildBoard({LevelRows(rows, false)});
    // Take some pieces out, as a crush leaves them before the pieces above fall.
    gm()->life.isLockDrop = true;
    for (int i = 0; i < 6; ++i) {
      // A draw may hit a cell without a piece or one already emptied, so a round takes out up to
      // six. Only real removals are counted.
      if (Chip* c = ChipAt(rng.Next(9), rng.Next(9))) {
        // The piece leaves its cell before it goes back to the pool, so that the slot does not
        // hold on to a despawned object.
        c->ParentRemove();
        engine::Pools::Despawn(c->gameObject());
        ++withHoles;
      }
    }
    const auto got = gm()->FindMoves(false);
    const auto want = EveryStepMoves(*gm(), *bm());
    moves += static_cast<int>(want.size());
    // Ends the test on a different length, because the loop below uses one index for both lists.
    ASSERT_EQ(got.size(), want.size()) << "round " << round;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(std::tie(got[i].fromX, got[i].fromY, got[i].toX, got[i].toY, got[i].potencial),
                std::tie(want[i].fromX, want[i].fromY, want[i].toX, want[i].toY, want[i].potencial))
          << "round " << round;
      EXPECT_EQ(got[i].solution, want[i].solution) << "round " << round;
    }
  }
  // Equal lists prove little if they are nearly empty. At most 60 * 6 = 360 pieces can be removed,
  // of which more than 100 must have been, and more than 300 moves means over five a board on
  // average.
  EXPECT_GT(withHoles, 100);
  EXPECT_GT(moves, 300);
}

TEST_F(MoveSearch, TwoRainbowBombsSideBySideAreAMoveWithoutASolution) {
  BuildBoard({LevelRows({"N1 N2"}, false)});
  EXPECT_FALSE(gm()->IsCanMixMoves());
  ASSERT_NE(bm()->AddPowerup(0, 0, Powerup::RainbowBomb, -1), nullptr);
  ASSERT_NE(bm()->AddPowerup(1, 0, Powerup::RainbowBomb, -1), nullptr);
  RunFrames(2);
  auto moves = gm()->FindMoves(false);
  ASSERT_EQ(moves.size(), 1u);
  // Code that reads a move's solution has to allow for this case: the swap is valid although it
  // lines up nothing.
  EXPECT_FALSE(moves[0].solution.has_value());
  EXPECT_TRUE(gm()->IsCanMixMoves());
}

TEST_F(MoveSearch, HintPriority) {
  BuildBoard({LevelRows({"N1 N2"}, false)});
  struct Case {
    const char* name;
    std::vector<GameMain::Move> moves;
    int expectFromX;  // the fromX of the chosen move (moves are told apart by it)
  };
  // Ties are settled in different ways. Among moves making five or another special the last one
  // wins, so the first two lists both give fromX 2 and pass over the plain potential of 9. Among
  // plain moves the first of the greatest wins: 3, 5, 5, 4 gives fromX 1.
  const Case cases[] = {
      {"five in a row before four; the last five wins",
       {MoveWith(0, 0, 1, 0, 4, 1), MoveWith(1, 0, 2, 0, 5, 0, 1), MoveWith(2, 0, 3, 0, 5, 0, 1),
        MoveWith(3, 0, 4, 0, 9)},
       2},
      {"a special-making move before a stronger plain one; the last wins",
       {MoveWith(0, 0, 1, 0, 9), MoveWith(1, 0, 2, 0, 4, 1), MoveWith(2, 0, 3, 0, 4, 0, 0, 0, 1),
        MoveWith(3, 0, 4, 0, 3)},
       2},
      {"otherwise the greatest potential above 3, the first among equals",
       {MoveWith(0, 0, 1, 0, 3), MoveWith(1, 0, 2, 0, 5), MoveWith(2, 0, 3, 0, 5), MoveWith(3, 0, 4, 0, 4)},
       1},
  };
  for (const Case& c : cases) {
    // Needed before each choice, because SelectBestMove() leaves an existing best move as it is.
    gm()->SetBestMovesNull();
    gm()->SelectBestMove(c.moves);
    ASSERT_TRUE(gm()->turn.bestMove) << c.name;
    EXPECT_EQ(gm()->turn.bestMove->fromX, c.expectFromX) << c.name;
  }
  // Only plain three-matches: one of them, drawn uniformly at random.
  std::vector<GameMain::Move> plain{MoveWith(0, 0, 1, 0, 3), MoveWith(3, 0, 4, 0, 3), MoveWith(5, 0, 6, 0, 3)};
  std::map<int, int> chosen;
  // Three moves share 600 draws, about 200 each with a standard deviation near 11.5. The limits of
  // 140 and 260 lie more than five deviations away, so an even draw practically never fails.
  for (int i = 0; i < 600; ++i) {
    gm()->SetBestMovesNull();
    gm()->SelectBestMove(plain);
    ASSERT_TRUE(gm()->turn.bestMove);
    chosen[gm()->turn.bestMove->fromX] += 1;
  }
  ASSERT_EQ(chosen.size(), 3u) << "every move can be drawn";
  for (auto [fromX, n] : chosen) {
    EXPECT_GT(n, 140) << fromX;
    EXPECT_LT(n, 260) << fromX;
  }
  // A best move chosen earlier stays until the turn ends.
  gm()->turn.bestMove = MoveWith(7, 7, 8, 7, 3);
  // The offered move makes five in a row and would win any open choice, yet the earlier one with
  // fromX 7 has to stay.
  gm()->SelectBestMove({MoveWith(0, 0, 1, 0, 5, 0, 1)});
  EXPECT_EQ(gm()->turn.bestMove->fromX, 7);
}

TEST_F(MoveSearch, ACombinationOfTwoHeavySpecialsIsHintedBeforeAPlainMatch) {
  // Two 2 x 2 pieces (weight 5 each) side by side: valued 100. The reds give a plain move.
  BuildBoard({LevelRows({"N2 N3 x x", "N1 N2 N1 N1"}, false)});
  ASSERT_NE(bm()->AddPowerup(0, 1, Powerup::Chip2x2, 1), nullptr);
  ASSERT_NE(bm()->AddPowerup(1, 1, Powerup::Chip2x2, 2), nullptr);
  RunFrames(2);
  auto moves = gm()->FindMoves(false);
  ASSERT_TRUE(Find(moves, 0, 1, 1, 1));
  ASSERT_TRUE(Find(moves, 0, 0, 1, 0));
  gm()->SelectBestMove(moves);
  ASSERT_TRUE(gm()->turn.bestMove);
  // The row tells the two apart: the combination starts at y = 1, the plain match at y = 0.
  EXPECT_EQ(gm()->turn.bestMove->fromY, 1);
  EXPECT_FALSE(gm()->turn.bestMove->solution);
}

TEST_F(MoveSearch, TheTutorialSwapIsHintedWhenItsOutlineIsOn) {
  // (0,0)<->(1,0) makes three; (4,0)<->(4,1) makes five in a row, which wins otherwise.
  BuildBoard({LevelRows({"x x x x N1 x x", "N1 N2 N1 N1 N3 N1 N1"}, false)});
  // Swapping (4,0) with (4,1) brings the upper N1 down between its neighbours, so columns 2 to 6
  // of the bottom row are all red.
  auto moves = gm()->FindMoves(false);
  ASSERT_TRUE(Find(moves, 0, 0, 1, 0));
  ASSERT_TRUE(Find(moves, 4, 0, 4, 1));
  MapBoardData& d = *bm()->boardData;
  // The two tutorial cells are given in the opposite order to the move found, (1,0) then (0,0), so
  // the swap has to be recognised in either direction.
  d.tutorial1X = 1;
  d.tutorial1Y = 0;
  d.tutorial2X = 0;
  d.tutorial2Y = 0;
  gm()->SelectBestMove(moves);
  EXPECT_EQ(gm()->turn.bestMove->fromX, 4) << "the outline is off: the five wins";
  bm()->enabledTutorialOutlineEffect = true;
  // Without this the five chosen above would remain, and the outline would seem to have no effect.
  gm()->SetBestMovesNull();
  gm()->SelectBestMove(moves);
  EXPECT_EQ(gm()->turn.bestMove->fromX, 0);
  EXPECT_EQ(gm()->turn.bestMove->toX, 1);
}

TEST_F(MoveSearch, TheHintAnimatesThePiecesThatStayAndTheOneThatMoves) {
  BuildBoard({LevelRows({"N1 N2 N1 N1"}, false)});
  // Set by hand, as this test builds only a board and starts no level.
  gm()->life.isPlaying = true;
  // Nothing was searched or chosen before, so this call has to find the best move itself and then
  // start its animation.
  gm()->ShowHint();
  ASSERT_TRUE(gm()->turn.bestMove);
  RunFrames(12);
  auto grown = [&](int x, int y) { return ChipAt(x, y)->transform()->localScale().x > 1.05f; };
  EXPECT_TRUE(grown(0, 0)) << "the red to be moved";
  EXPECT_TRUE(grown(2, 0));
  EXPECT_TRUE(grown(3, 0));
  EXPECT_FALSE(grown(1, 0)) << "the piece on the cell the red lands on";
  // The animation ends when the board's event count moves on.
  gm()->EventCounter();
  RunFrames(2);
  EXPECT_FALSE(grown(0, 0));
}

TEST_F(MoveSearch, TheHintComesAfterAnIdleWaitAndOnlyOncePerEventCount) {
  ASSERT_TRUE(StartLevel({LevelRows({"N1:G N2:G N1:G N1:G"}, false), GoalTarget::Score, 20, "N1:30"}));
  ASSERT_FALSE(gm()->turn.bestMove);
  double waited = 0;
  ASSERT_TRUE(RunUntil(
      [&] {
        // The condition is evaluated once a step, so adding the step's length measures the time
        // until the hint appears.
        waited += engine::Engine::kFixedStep;
        return gm()->turn.bestMove.has_value();
      },
      10));
  // 0.5 s of idle board, then 7 s.
  EXPECT_GT(waited, 7.4);
  EXPECT_LT(waited, 7.8);
  gm()->SetBestMovesNull();
  // Ten seconds are longer than the whole wait of 7.5 s, so a hint that could repeat at the same
  // event count would have shown up.
  RunFrames(60 * 10);
  EXPECT_FALSE(gm()->turn.bestMove) << "no new hint until something happens on the board";
  gm()->EventCounter();
  // The new event starts the full wait again, and 8 s leave room for its 7.5.
  EXPECT_TRUE(RunUntil([&] { return gm()->turn.bestMove.has_value(); }, 8));
}

}  // namespace
