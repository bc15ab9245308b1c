// Every combination of the pair table, fired by a real swap on a fixture board: which cells it
// clears, what it counts for the colour goals and the score it gives. Falling is held for the
// whole case, so the cleared cells stay empty and can be read off the board afterwards.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "board/animation_assistant.h"
#include "engine/core/game_object.h"
#include "level/score_manager.h"
#include "pieces/bomb_mix_effect.h"
#include "tests/pieces/cell_sets.h"
#include "tests/pieces/pieces_fixture.h"

namespace {
using namespace oak;
using oaktest::Cell;
using oaktest::Cells;
using oaktest::Cols;
using oaktest::Column;
using oaktest::Row;
using oaktest::Rows;
using oaktest::Show;
using oaktest::operator|;

// Plain colours 3, 4, 5 that never line up: (x + 2y) mod 3 differs between any two neighbours.
int Background(int x, int y) { return 3 + (x + 2 * y) % 3; }

Cells Union(std::initializer_list<Cells> parts) {
  Cells out;
  for (const Cells& p : parts) out = out | p;
  return out;
}
Cells Area(Cell at) { return oaktest::Area(at.first, at.second); }
Cells Round(Cell at) { return oaktest::Circle(at.first, at.second); }
// The three-wide row and column of a line bomb with an area bomb.
Cells Band(Cell at) { return Rows(at.second - 1, at.second + 1) | Cols(at.first - 1, at.first + 1); }

struct Piece {
  Cell at;
  Powerup kind;
  int colour;
};

struct Case {
  const char* name;
  std::vector<Piece> pieces;  // specials and recoloured plain chips placed on the background
  Cell from, to;              // the dragged piece and the piece it is dragged onto
  // The cells that must be cleared; for a random landing, a test of the cleared set instead.
  Cells cleared;
  std::function<bool(const Cells&)> accepts;
  int scoredCells;  // hits on pieces by the effect (the swapped pair and converted chips take none)
};

class CombinationTable : public oaktest::PiecesTest {
 protected:
  void Place(const std::vector<Piece>& pieces) {
    // Plain chips of another colour are written into the level text; specials are made here.
    for (const Piece& p : pieces) {
      if (p.kind == Powerup::None) continue;
      ASSERT_NE(bm->AddPowerup(p.at.first, p.at.second, p.kind, p.colour), nullptr) << static_cast<int>(p.kind);
    }
  }
  bool EffectsDone() const {
    return gm->busy.matching == 0 && gm->busy.homingBlockCount == 0 && gm->IsCompletedThrowCollectItem() &&
           engine::GameObject::FindFirstActive<BombMixEffect>() == nullptr;
  }
};

TEST_F(CombinationTable, EachPairClearsItsCellsCountsItsGoalsAndScores) {
  const Cell a{4, 4}, b{5, 4};
  const Cells pair{a, b};
  const Cell red1{1, 1}, red2{7, 7};
  // A landing somewhere: the cleared set less the swapped pair is `shape(landing)` for one cell.
  auto landedAs = [pair](std::function<Cells(Cell)> shape) {
    return [pair, shape](const Cells& got) {
      for (const Cell& l : oaktest::WholeBoard()) {
        Cells want = Union({pair, shape(l)});
        if (want == got) return true;
      }
      return false;
    };
  };
  const Case cases[] = {
      {"two area bombs", {{a, Powerup::SimpleBomb, 3}, {b, Powerup::SimpleBomb, 4}}, a, b, Round(b), {}, 37 - 2},
      {"two area bombs in a corner",
       {{{0, 0}, Powerup::SimpleBomb, 3}, {{1, 0}, Powerup::SimpleBomb, 4}},
       {1, 0},
       {0, 0},
       Round({0, 0}),
       {},
       static_cast<int>(Round({0, 0}).size()) - 2},
      {"two horizontal line bombs",
       {{a, Powerup::ColorHBomb, 3}, {b, Powerup::ColorHBomb, 4}},
       a,
       b,
       Union({Row(4), Column(5)}),
       {},
       17 - 2},
      {"two vertical line bombs",
       {{a, Powerup::ColorVBomb, 3}, {b, Powerup::ColorVBomb, 4}},
       a,
       b,
       Union({Row(4), Column(5)}),
       {},
       17 - 2},
      {"a horizontal and a vertical line bomb",
       {{a, Powerup::ColorHBomb, 3}, {b, Powerup::ColorVBomb, 4}},
       b,
       a,
       Union({Row(4), Column(4)}),
       {},
       17 - 2},
      // The eight cells around the centre lie in both bands and take two hits each; one of them
      // is the emptied cell of the dragged piece.
      {"a line bomb and an area bomb",
       {{a, Powerup::ColorHBomb, 3}, {b, Powerup::SimpleBomb, 4}},
       a,
       b,
       Band(b),
       {},
       static_cast<int>(Band(b).size()) - 2 + 7},
      {"an area bomb and a vertical line bomb",
       {{a, Powerup::SimpleBomb, 3}, {b, Powerup::ColorVBomb, 4}},
       a,
       b,
       Band(b),
       {},
       static_cast<int>(Band(b).size()) - 2 + 7},
      {"a rainbow bomb and a red chip",
       {{a, Powerup::RainbowBomb, -1}, {b, Powerup::None, 0}, {red1, Powerup::None, 0}, {red2, Powerup::None, 0}},
       a,
       b,
       Union({pair, {red1, red2}}),
       {},
       2},
      {"two rainbow bombs",
       {{a, Powerup::RainbowBomb, -1}, {b, Powerup::RainbowBomb, -1}},
       a,
       b,
       oaktest::WholeBoard(),
       {},
       81 - 2},
      {"a rainbow bomb and a red area bomb",
       {{a, Powerup::RainbowBomb, -1}, {b, Powerup::SimpleBomb, 0}, {red1, Powerup::None, 0}, {red2, Powerup::None, 0}},
       a,
       b,
       Union({pair, Area(red1), Area(red2)}),
       {},
       static_cast<int>(Area(red1).size() + Area(red2).size()) - 2},
      {"a rainbow bomb and a red line bomb",
       {{a, Powerup::RainbowBomb, -1}, {b, Powerup::ColorHBomb, 0}, {red1, Powerup::None, 0}},
       a,
       b,
       {},
       [pair, red1](const Cells& got) {
         return got == Union({pair, Row(red1.second)}) || got == Union({pair, Column(red1.first)});
       },
       8},
      {"a rainbow bomb and a red 2 x 2 chip",
       {{a, Powerup::RainbowBomb, -1}, {b, Powerup::Chip2x2, 0}, {red1, Powerup::None, 0}},
       a,
       b,
       {},
       [a, b, red1](const Cells& got) {
         // The converted chip's cell and the one cell its flight lands on.
         return got.size() == 4 && got.count(red1) && got.count(a) && got.count(b);
       },
       1},
      {"two 2 x 2 chips",
       {{a, Powerup::Chip2x2, 3}, {b, Powerup::Chip2x2, 4}},
       a,
       b,
       {},
       [a, b](const Cells& got) { return got.size() == 5 && got.count(a) && got.count(b); },
       3},
      {"a 2 x 2 chip and a horizontal line bomb",
       {{a, Powerup::Chip2x2, 3}, {b, Powerup::ColorHBomb, 4}},
       a,
       b,
       {},
       landedAs([](Cell l) { return Row(l.second); }),
       -1},
      {"a 2 x 2 chip and a vertical line bomb",
       {{a, Powerup::Chip2x2, 3}, {b, Powerup::ColorVBomb, 4}},
       a,
       b,
       {},
       landedAs([](Cell l) { return Column(l.first); }),
       -1},
      // The landing cell is hit twice, by the flight and by the blast's centre: two scores.
      {"a 2 x 2 chip and an area bomb",
       {{a, Powerup::Chip2x2, 3}, {b, Powerup::SimpleBomb, 4}},
       a,
       b,
       {},
       landedAs([](Cell l) { return Area(l); }),
       -2},
  };
  const int unit = ScoreManager::GetScoreUnit(ScoreType::ChipCrushByItemBlock);
  const int collectUnit = ScoreManager::GetScoreUnit(ScoreType::CollectItem);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::map<Cell, std::string> cells;
    for (int x = 0; x < 9; ++x)
      for (int y = 0; y < 9; ++y) cells[{x, y}] = "N" + std::to_string(Background(x, y) + 1) + (y == 8 ? ":G" : "");
    for (const Piece& p : c.pieces)
      if (p.kind == Powerup::None) cells[p.at] = "N" + std::to_string(p.colour + 1);
    Build(oaktest::BoardText(cells));
    auto* swap = engine::GameObject::Create("Swap")->Add<AnimationAssistant>();
    gm->life.isPlaying = true;
    gm->tally.moveCount = 20;
    ASSERT_TRUE(Settle());
    Place(c.pieces);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Settle());
    std::array<int, 6> colourOf{};
    int before[9][9];
    for (int x = 0; x < 9; ++x)
      for (int y = 0; y < 9; ++y) before[x][y] = ChipAt(x, y) ? ChipAt(x, y)->id : -2;
    for (int k = 0; k < 6; ++k) gm->goals.countOfEachTargetCount[k] = gm->goals.countOfEachTargetCountPreValue[k] = 100;
    const int scoreBefore = gm->tally.score;

    {
      GameMain::DropLockGuard hold;  // nothing falls: the cleared cells stay empty
      Chip* dragged = ChipAt(c.from.first, c.from.second);
      ASSERT_NE(dragged, nullptr);
      const Side side = c.to.first > c.from.first     ? Side::Right
                        : c.to.first < c.from.first   ? Side::Left
                        : c.to.second > c.from.second ? Side::Top
                                                      : Side::Bottom;
      dragged->Swap(side);
      ASSERT_TRUE(swap->Swaping());
      ASSERT_TRUE(RunUntil([&] { return !swap->Swaping(); }, 2));
      ASSERT_TRUE(RunUntil([&] { return EffectsDone(); }, 20)) << "the effect ended";
      RunFrames(10, 1.0 / 60);
      ASSERT_TRUE(EffectsDone());

      Cells got;
      for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y)
          if (!ChipAt(x, y)) got.insert({x, y});
      if (c.accepts) {
        EXPECT_TRUE(c.accepts(got)) << "cleared:\n" << Show(got);
      } else {
        EXPECT_EQ(got, c.cleared) << "cleared:\n" << Show(got) << "expected:\n" << Show(c.cleared);
      }
      for (const Cell& k : got)
        if (before[k.first][k.second] >= 0) ++colourOf[before[k.first][k.second]];
      for (int k = 0; k < 6; ++k) EXPECT_EQ(100 - gm->goals.countOfEachTargetCount[k], colourOf[k]) << "colour " << k;
      // -1: every cleared cell but the swapped pair; -2: the same and one cell hit twice.
      const int scored = c.scoredCells >= 0 ? c.scoredCells : static_cast<int>(got.size()) - 2 + (c.scoredCells == -2);
      int collected = 0;
      for (int k = 0; k < 6; ++k) collected += colourOf[k];
      // Each crushed piece scores, and each piece that counts for a goal scores as a collected item.
      EXPECT_EQ(gm->tally.score - scoreBefore, scored * unit + collected * collectUnit);
    }
    ASSERT_TRUE(Settle(20)) << Picture();
    ExpectAllCountersZero(c.name);
    EXPECT_EQ(PiecesOutsideCells(), 0);
    engine::GameObject::Destroy(swap->gameObject());
    bm->RemoveBoard();
    RunFrames(2, 1.0 / 60);
  }
}

TEST_F(CombinationTable, TheDraggedPiecesCellIsHeldAQuarterSecondTheEffectsCellUntilItEnds) {
  struct Hold {
    const char* name;
    std::vector<Piece> pieces;
  };
  const Cell a{4, 4}, b{5, 4};
  const Hold cases[] = {
      {"two area bombs", {{a, Powerup::SimpleBomb, 3}, {b, Powerup::SimpleBomb, 4}}},
      {"a rainbow bomb and a red chip", {{a, Powerup::RainbowBomb, -1}, {b, Powerup::None, 0}}},
      {"two rainbow bombs", {{a, Powerup::RainbowBomb, -1}, {b, Powerup::RainbowBomb, -1}}},
  };
  for (const Hold& c : cases) {
    SCOPED_TRACE(c.name);
    std::map<Cell, std::string> cells;
    for (int x = 0; x < 9; ++x)
      for (int y = 0; y < 9; ++y) cells[{x, y}] = "N" + std::to_string(Background(x, y) + 1) + (y == 8 ? ":G" : "");
    for (const Piece& p : c.pieces)
      if (p.kind == Powerup::None) cells[p.at] = "N" + std::to_string(p.colour + 1);
    Build(oaktest::BoardText(cells));
    auto* swap = engine::GameObject::Create("Swap")->Add<AnimationAssistant>();
    gm->life.isPlaying = true;
    gm->tally.moveCount = 20;
    ASSERT_TRUE(Settle());
    Place(c.pieces);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Settle());
    Slot* from = At(a.first, a.second);
    Slot* to = At(b.first, b.second);
    ChipAt(a.first, a.second)->Swap(Side::Right);
    ASSERT_TRUE(RunUntil([&] { return !swap->Swaping(); }, 2));
    ASSERT_TRUE(from->isPausingGravity && to->isPausingGravity) << "both held as the effect starts";
    double t = 0, released = -1;
    while (t < 0.6 && released < 0) {
      RunFrames(1, 0.01);
      t += 0.01;
      if (!from->isPausingGravity) released = t;
    }
    EXPECT_NEAR(released, 0.24, 0.015);
    EXPECT_TRUE(to->isPausingGravity) << "the effect's own cell stays held";
    ASSERT_TRUE(RunUntil([&] { return EffectsDone(); }, 20));
    RunFrames(2, 0.01);
    EXPECT_FALSE(to->isPausingGravity) << "released when the effect ends";
    ASSERT_TRUE(Settle(20)) << Picture();
    ExpectAllCountersZero(c.name);
    engine::GameObject::Destroy(swap->gameObject());
    bm->RemoveBoard();
    RunFrames(2, 1.0 / 60);
  }
}

}  // namespace
