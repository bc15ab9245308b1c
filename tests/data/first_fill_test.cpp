// The first fill of chips: fixed cells, colour ids, and no ready match.
#include <gtest/gtest.h>

#include "data/map_data.h"
#include "tests/data/level_test_util.h"

namespace {
using namespace oak;
using oaktest::BoardText;
using oaktest::ReadBoard;

// A line of three or a 2 x 2 square of one colour among the cells that hold a colour id.
bool HasReadyMatch(const MapBoardData& b) {
  auto c = [&](int x, int y) { return b.GetSlot(x, y) ? b.chips[x][y] : -100 - x - 10 * y; };
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9; ++y) {
      int v = c(x, y);
      if (v < 0) continue;
      if (c(x + 1, y) == v && c(x + 2, y) == v) return true;
      if (c(x, y + 1) == v && c(x, y + 2) == v) return true;
      if (c(x + 1, y) == v && c(x, y + 1) == v && c(x + 1, y + 1) == v) return true;
    }
  }
  return false;
}

MapBoardData Filled(MapBoardData b, uint64_t seed) {
  engine::Random::Global().Seed(seed);
  b.InitForGamePlay();
  b.FirstChipGeneration();
  return b;
}

TEST(FirstFill, FixedCellsAndValuesThatPassUnchanged) {
  MapBoardData b = ReadBoard(BoardText({{{0, 0}, "E:O1"},
                                        {{1, 0}, "O13.3:1"},
                                        {{2, 0}, "O13.0:1"},
                                        {{3, 0}, "O13.5:2"},
                                        {{4, 0}, "N9"},
                                        {{5, 0}, "O2.1"},
                                        {{6, 0}, "0"},
                                        {{7, 0}, "N6"},
                                        {{8, 0}, "E"}}));
  oaktest::LogCapture quiet;
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    MapBoardData f = Filled(b, seed);
    EXPECT_GE(f.chips[0][0], 0);  // a jail without a piece gets a random colour
    EXPECT_LE(f.chips[0][0], 3);
    EXPECT_EQ(f.chips[1][0], 2);   // NumberChocolate_3 first in order: colour id 2
    EXPECT_GE(f.chips[2][0], 0);   // NumberChocolate: random
    EXPECT_EQ(f.chips[3][0], -1);  // not first in order: no piece
    EXPECT_EQ(f.chips[4][0], 9);
    EXPECT_EQ(f.chips[5][0], -1);  // covered by a block
    EXPECT_EQ(f.chips[6][0], -1);  // no slot
    EXPECT_EQ(f.chips[7][0], 5);
    EXPECT_EQ(f.chips[8][0], -1);
  }
}

TEST(FirstFill, NeverMakesAReadyMatch) {
  oaktest::LogCapture quiet;
  // The default board, a five-colour board with holes and blocks, and one with fixed colours
  // that pull toward matches.
  MapBoardData holes = ReadBoard(BoardText({{{4, 4}, "0"}, {{4, 5}, "0"}, {{0, 0}, "O2.2"}, {{8, 8}, "R:O1"}}));
  holes.dropBlockProb = {20, 20, 20, 20, 20, 0};
  MapBoardData fixed = ReadBoard(BoardText({{{0, 1}, "N3"},
                                            {{0, 2}, "N3"},
                                            {{2, 0}, "N1"},
                                            {{3, 0}, "N1"},
                                            {{5, 5}, "N2"},
                                            {{6, 6}, "N2"},
                                            {{5, 6}, "N2"}}));
  for (uint64_t seed = 1; seed <= 150; ++seed) {
    for (const MapBoardData* b : {&holes, &fixed}) {
      MapBoardData f = Filled(*b, seed);
      EXPECT_FALSE(HasReadyMatch(f)) << "seed " << seed << "\n" << f.GetBoardJsonFormat(GoalTarget::Score);
    }
    MapBoardData d = Filled(MapBoardData(), seed);
    EXPECT_FALSE(HasReadyMatch(d)) << "seed " << seed;
    for (int x = 0; x < 9; ++x)
      for (int y = 0; y < 9; ++y) ASSERT_TRUE(d.chips[x][y] >= 0 && d.chips[x][y] <= 3);
    if (HasFailure()) return;
  }
}

TEST(FirstFill, ColourFixedTwiceAboveIsNotDrawnBelow) {
  MapBoardData b = ReadBoard(BoardText({{{0, 1}, "N3"}, {{0, 2}, "N3"}}));
  for (uint64_t seed = 1; seed <= 300; ++seed) { EXPECT_NE(Filled(b, seed).chips[0][0], 2) << "seed " << seed; }
}

TEST(FirstFill, EndsOnBoardsWhereMatchesCannotBeAvoided) {
  oaktest::LogCapture quiet;
  MapBoardData one;
  one.dropBlockProb = {0, 0, 0, 40, 0, 0};
  MapBoardData f = Filled(one, 5);
  for (int x = 0; x < 9; ++x)
    for (int y = 0; y < 9; ++y) EXPECT_EQ(f.chips[x][y], 3);

  // No colour at all: the fill uses the default colours and so avoids ready matches.
  MapBoardData none;
  none.dropBlockProb = {0, 0, 0, 0, 0, 0};
  MapBoardData g = Filled(none, 5);
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9; ++y) {
      EXPECT_TRUE(g.chips[x][y] >= 0 && g.chips[x][y] <= 3) << x << "," << y;
      if (x >= 2) { EXPECT_FALSE(g.chips[x][y] == g.chips[x - 1][y] && g.chips[x][y] == g.chips[x - 2][y]); }
      if (y >= 2) { EXPECT_FALSE(g.chips[x][y] == g.chips[x][y - 1] && g.chips[x][y] == g.chips[x][y - 2]); }
    }
  }
}

TEST(FirstFill, SameSeedSameBoard) {
  MapBoardData a = Filled(MapBoardData(), 42);
  MapBoardData b = Filled(MapBoardData(), 42);
  EXPECT_EQ(a.chips, b.chips);
  MapBoardData c = Filled(MapBoardData(), 43);
  EXPECT_NE(a.chips, c.chips);
}

}  // namespace
