// The cell match test: straight runs through a cell and 2 x 2 boxes at it, on boards written
// as level text. Cells not named by a case hold a background whose colours never line up.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "board/slot_for_chip.h"
#include "tests/board/board_fixture.h"

namespace {
using namespace oak;
using oaktest::BoardText;

class MatchTest : public oaktest::BoardTest {
 protected:
  // Rows top first, cells separated by spaces, placed at the bottom left: "." keeps the
  // background, "x" is a missing cell, anything else is the cell's text.
  void BuildCase(const std::vector<std::string>& rows) {
    std::map<std::pair<int, int>, std::string> cells;
    for (int x = 0; x < 9; ++x)
      for (int y = 0; y < 9; ++y) cells[{x, y}] = "N" + std::to_string((x + 2 * y) % 3 + 4);
    const int h = static_cast<int>(rows.size());
    for (int r = 0; r < h; ++r) {
      std::istringstream in(rows[r]);
      std::string cell;
      for (int x = 0; in >> cell; ++x) {
        if (cell == ".") continue;
        cells[{x, h - 1 - r}] = cell == "x" ? "0" : cell;
      }
    }
    Build(BoardText(cells));
    RunFrames(2);  // every piece lands; nothing can fall on a full board
    ASSERT_EQ(gm->busy.gravity, 0);
  }
  std::optional<GameMain::Solution> Test(int x, int y) { return At(x, y)->slotForChip->MatchAnaliz(false); }
};

struct Expect {
  bool h, v;
  int count, negH, posH, negV, posV;
  int it41, it51, it33;
  int boxes;
  std::array<bool, 4> boxPos;
  int potential;
  int color;
};

struct Case {
  const char* name;
  std::vector<std::string> rows;
  int x, y;
  std::optional<Expect> want;
};

TEST_F(MatchTest, RunsAndBoxesTable) {
  const std::array<bool, 4> none{false, false, false, false};
  const Case cases[] = {
      {"three, tested in the middle", {"N1 N1 N1"}, 1, 0, Expect{true, false, 3, 1, 1, 0, 0, 0, 0, 0, 0, none, 3, 0}},
      {"three, tested at its end", {"N1 N1 N1"}, 0, 0, Expect{true, false, 3, 0, 2, 0, 0, 0, 0, 0, 0, none, 3, 0}},
      {"four in a row", {"N2 N2 N2 N2"}, 0, 0, Expect{true, false, 4, 0, 3, 0, 0, 1, 0, 0, 0, none, 4, 1}},
      {"five in a row", {"N3 N3 N3 N3 N3"}, 2, 0, Expect{true, false, 5, 2, 2, 0, 0, 0, 1, 0, 0, none, 5, 2}},
      {"six in a row", {"N1 N1 N1 N1 N1 N1"}, 0, 0, Expect{true, false, 6, 0, 5, 0, 0, 0, 1, 0, 0, none, 6, 0}},
      {"vertical three", {"N2", "N2", "N2"}, 0, 0, Expect{false, true, 3, 0, 0, 0, 2, 0, 0, 0, 0, none, 3, 1}},
      {"L of 3 + 3", {"N1 . .", "N1 . .", "N1 N1 N1"}, 0, 0, Expect{true, true, 5, 0, 2, 0, 2, 0, 0, 1, 0, none, 5, 0}},
      {"T of 3 + 3", {"N1 N1 N1", ". N1 .", ". N1 ."}, 1, 2, Expect{true, true, 5, 1, 1, 2, 0, 0, 0, 1, 0, none, 5, 0}},
      {"box at its lower-left corner",
       {"N1 N1", "N1 N1"},
       0,
       0,
       Expect{false, false, 0, 0, 0, 0, 0, 0, 0, 0, 1, {false, false, true, false}, 3, 0}},
      {"box at its upper-left corner",
       {"N2 N2", "N2 N2"},
       0,
       1,
       Expect{false, false, 0, 0, 0, 0, 0, 0, 0, 0, 1, {false, true, false, false}, 3, 0}},
      // Four boxes (3 + 6 + 9 + 12) plus both runs through the centre and the piece itself.
      {"3 x 3 block at its centre",
       {"N3 N3 N3", "N3 N3 N3", "N3 N3 N3"},
       1,
       1,
       Expect{true, true, 5, 1, 1, 1, 1, 0, 0, 1, 4, {true, true, true, true}, 35, 2}},
      {"run across a wall", {"N1 N1:WV N1"}, 0, 0, Expect{true, false, 3, 0, 2, 0, 0, 0, 0, 0, 0, none, 3, 0}},
      {"missing cell cuts the run", {"N1 x N1 N1"}, 2, 0, std::nullopt},
      {"other colour cuts the run", {"N1 N2 N1 N1"}, 2, 0, std::nullopt},
      {"two and two across the cell is no run", {". N1 .", "N1 N1 .", ". . ."}, 1, 1, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BuildCase(c.rows);
    auto s = Test(c.x, c.y);
    ASSERT_EQ(s.has_value(), c.want.has_value());
    if (!s) continue;
    const Expect& e = *c.want;
    EXPECT_EQ(s->h, e.h);
    EXPECT_EQ(s->v, e.v);
    EXPECT_EQ(s->count, e.count);
    EXPECT_EQ(s->negH, e.negH);
    EXPECT_EQ(s->posH, e.posH);
    EXPECT_EQ(s->negV, e.negV);
    EXPECT_EQ(s->posV, e.posV);
    EXPECT_EQ(s->itemBlock41Count, e.it41);
    EXPECT_EQ(s->itemBlock51Count, e.it51);
    EXPECT_EQ(s->itemBlock33Count, e.it33);
    EXPECT_EQ(s->boxCombinationCount, e.boxes);
    EXPECT_EQ(s->boxCombinationPos, e.boxPos);
    EXPECT_EQ(s->potential, e.potential);
    EXPECT_EQ(s->color, e.color);
    EXPECT_EQ(s->x, c.x);
    EXPECT_EQ(s->y, c.y);
    EXPECT_EQ(s->IsCreateItemBlock(), e.boxes + e.it41 + e.it51 + e.it33 > 0);
    EXPECT_EQ(Test(c.x, c.y), s) << "the test changes nothing";
  }
}

TEST_F(MatchTest, PieceStatesThatKeepACellOutOfAMatch) {
  BuildCase({"N1 N1 N1 N1 N1"});
  ASSERT_TRUE(Test(0, 0));

  // The tested piece invincible: nothing, even inside a run. An invincible neighbour still joins.
  ChipAt(0, 0)->SetMutekiTime(5);
  EXPECT_FALSE(Test(0, 0));
  auto s = Test(1, 0);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->negH, 1);
  RunFrames(1);
  EXPECT_FALSE(ChipAt(0, 0)->IsMuteki()) << "invincibility ends on the first frame the board may match";

  // A cell that cannot be crushed: no test there, and it cuts runs through it.
  At(1, 0)->canBeCrush = false;
  EXPECT_FALSE(Test(1, 0));
  ASSERT_TRUE(Test(2, 0));
  EXPECT_EQ(Test(2, 0)->negH, 0);
  At(1, 0)->canBeCrush = true;

  // A piece being destroyed cuts the run.
  ChipAt(3, 0)->destroing = true;
  ASSERT_TRUE(Test(0, 0));
  EXPECT_EQ(Test(0, 0)->posH, 2);
  EXPECT_FALSE(Test(4, 0));
  ChipAt(3, 0)->destroing = false;

  // A piece still falling is not matchable and cuts the run as well.
  ChipAt(4, 0)->transform()->SetLocalPosition({0, 40, 0});
  RunFrames(1);
  ASSERT_TRUE(ChipAt(4, 0)->move());
  ASSERT_GT(gm->busy.gravity, 0);
  EXPECT_FALSE(Test(4, 0));
  ASSERT_TRUE(Test(0, 0));
  EXPECT_EQ(Test(0, 0)->posH, 3);
}

TEST_F(MatchTest, FirstFillLeavesNoReadyMatch) {
  for (int seed = 1; seed <= 5; ++seed) {
    engine::Random::Global().Seed(seed);
    Build(BoardText({}));
    RunFrames(2);
    for (int x = 0; x < 9; ++x)
      for (int y = 0; y < 9; ++y) EXPECT_FALSE(Test(x, y)) << "seed " << seed << " at " << x << "," << y;
  }
}

}  // namespace

namespace {

// The whole-board search gives what the cell test gives on every cell in turn, in scan order,
// whatever the state of the board: runs and boxes of few colours, missing and empty cells,
// pieces still falling, invincible pieces and cells that cannot be crushed.
TEST_F(MatchTest, WholeBoardSearchAgreesWithTheCellTest) {
  engine::Random rng(77);
  int records = 0;
  for (int round = 0; round < 40; ++round) {
    std::map<std::pair<int, int>, std::string> cells;
    for (int x = 0; x < 9; ++x) {
      for (int y = 0; y < 9; ++y) {
        int r = rng.Next(20);
        cells[{x, y}] = r == 0 ? "0" : r == 1 ? "E" : "N" + std::to_string(rng.Range(1, 4));
      }
    }
    Build(BoardText(cells));
    RunFrames(rng.Next(4));
    for (int i = 0; i < 4; ++i) {
      if (Chip* c = ChipAt(rng.Next(9), rng.Next(9))) c->SetMutekiTime(5);
      if (Slot* s = At(rng.Next(9), rng.Next(9))) s->canBeCrush = false;
    }
    SlotForChip::BoardSolutions all;
    SlotForChip::MatchAnalizBoard(all, round % 2 == 1);
    int i = 0;
    for (int x = 0; x < 9; ++x) {
      for (int y = 0; y < 9; ++y) {
        Slot* s = At(x, y);
        auto one = s ? s->slotForChip->MatchAnaliz(round % 2 == 1) : std::nullopt;
        if (!one) continue;
        ASSERT_LT(i, all.count) << "round " << round << " at " << x << "," << y;
        EXPECT_EQ(all.items[i], *one) << "round " << round << " at " << x << "," << y;
        ++i;
      }
    }
    EXPECT_EQ(i, all.count) << "round " << round;
    records += i;
  }
  EXPECT_GT(records, 200) << "the boards held plenty of matches";
}

}  // namespace
