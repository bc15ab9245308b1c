// The move search, the hint's choice of move and its timer.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "board/control_assistant.h"
#include "tests/level/level_fixture.h"

namespace {
using namespace oak;
using oaktest::LevelRows;

class MoveSearch : public oaktest::LevelTest {
 protected:
  static std::optional<GameMain::Move> Find(const std::vector<GameMain::Move>& moves, int fx, int fy, int tx, int ty) {
    for (const auto& m : moves) {
      if (m.fromX == fx && m.fromY == fy && m.toX == tx && m.toY == ty) return m;
    }
    return std::nullopt;
  }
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
  EXPECT_EQ(ColourAt(1, 0), 1);
  EXPECT_TRUE(ChipAt(0, 0)->IsAtCell());
}

TEST_F(MoveSearch, EqualPiecesSideBySideNeverGiveAMove) {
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
  EXPECT_EQ(m->potencial, 3 + 5);
  EXPECT_EQ(m->solution->x, 2);
  EXPECT_EQ(m->solution->count, 5);
}

TEST_F(MoveSearch, TwoRainbowBombsSideBySideAreAMoveWithoutASolution) {
  BuildBoard({LevelRows({"N1 N2"}, false)});
  EXPECT_FALSE(gm()->IsCanMixMoves());
  ASSERT_NE(bm()->AddPowerup(0, 0, Powerup::RainbowBomb, -1), nullptr);
  ASSERT_NE(bm()->AddPowerup(1, 0, Powerup::RainbowBomb, -1), nullptr);
  RunFrames(2);
  auto moves = gm()->FindMoves(false);
  ASSERT_EQ(moves.size(), 1u);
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
    gm()->SetBestMovesNull();
    gm()->SelectBestMove(c.moves);
    ASSERT_TRUE(gm()->bestMove) << c.name;
    EXPECT_EQ(gm()->bestMove->fromX, c.expectFromX) << c.name;
  }
  // Only plain three-matches: one of them, drawn at random.
  std::vector<GameMain::Move> plain{MoveWith(0, 0, 1, 0, 3), MoveWith(5, 0, 6, 0, 3)};
  gm()->SetBestMovesNull();
  gm()->SelectBestMove(plain);
  ASSERT_TRUE(gm()->bestMove);
  EXPECT_TRUE(gm()->bestMove->fromX == 0 || gm()->bestMove->fromX == 5);
  // A best move chosen earlier stays until the turn ends.
  gm()->bestMove = MoveWith(7, 7, 8, 7, 3);
  gm()->SelectBestMove({MoveWith(0, 0, 1, 0, 5, 0, 1)});
  EXPECT_EQ(gm()->bestMove->fromX, 7);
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
  ASSERT_TRUE(gm()->bestMove);
  EXPECT_EQ(gm()->bestMove->fromY, 1);
  EXPECT_FALSE(gm()->bestMove->solution);
}

TEST_F(MoveSearch, TheTutorialSwapIsHintedWhenItsOutlineIsOn) {
  // (0,0)<->(1,0) makes three; (4,0)<->(4,1) makes five in a row, which wins otherwise.
  BuildBoard({LevelRows({"x x x x N1 x x", "N1 N2 N1 N1 N3 N1 N1"}, false)});
  auto moves = gm()->FindMoves(false);
  ASSERT_TRUE(Find(moves, 0, 0, 1, 0));
  ASSERT_TRUE(Find(moves, 4, 0, 4, 1));
  MapBoardData& d = *bm()->boardData;
  d.tutorial1X = 1;
  d.tutorial1Y = 0;
  d.tutorial2X = 0;
  d.tutorial2Y = 0;
  gm()->SelectBestMove(moves);
  EXPECT_EQ(gm()->bestMove->fromX, 4) << "the outline is off: the five wins";
  bm()->enabledTutorialOutlineEffect = true;
  gm()->SetBestMovesNull();
  gm()->SelectBestMove(moves);
  EXPECT_EQ(gm()->bestMove->fromX, 0);
  EXPECT_EQ(gm()->bestMove->toX, 1);
}

TEST_F(MoveSearch, TheHintAnimatesThePiecesThatStayAndTheOneThatMoves) {
  BuildBoard({LevelRows({"N1 N2 N1 N1"}, false)});
  gm()->isPlaying = true;
  gm()->ShowHint();
  ASSERT_TRUE(gm()->bestMove);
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
  ASSERT_FALSE(gm()->bestMove);
  double waited = 0;
  ASSERT_TRUE(RunUntil(
      [&] {
        waited += engine::Engine::kFixedStep;
        return gm()->bestMove.has_value();
      },
      10));
  // 0.5 s of idle board, then 7 s.
  EXPECT_GT(waited, 7.4);
  EXPECT_LT(waited, 7.8);
  gm()->SetBestMovesNull();
  RunFrames(60 * 10);
  EXPECT_FALSE(gm()->bestMove) << "no new hint until something happens on the board";
  gm()->EventCounter();
  EXPECT_TRUE(RunUntil([&] { return gm()->bestMove.has_value(); }, 8));
}

}  // namespace
