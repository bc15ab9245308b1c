#pragma once
// Harness of the board tests: a fresh engine with the board's templates and pools, a level
// controller and a board manager; boards are written as level text (81 cells, y then x).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "board/board_manager.h"
#include "board/chip.h"
#include "board/slot.h"
#include "data/map_data.h"
#include "level/game_main.h"
#include "tests/support/engine_fixture.h"

namespace oaktest {

// 81 cell texts, `fill` unless given; cells keyed by (x, y).
std::string BoardText(const std::map<std::pair<int, int>, std::string>& cells, const std::string& fill = "R");
// Rows written top row first, cells separated by spaces, exactly as the board looks:
//   {"N1 N2 N3", "N4 N5 N6"} puts N4 at (0, 0) and N1 at (0, 1). "x" is a missing cell; the rows
// are placed at the bottom left of the 9 x 9 grid and the rest of the grid has no cells.
std::string BoardRows(const std::vector<std::string>& rowsTopFirst);
// A w x h board (placed as BoardRows places it) of plain pieces with no ready match, colour
// (x + 2y) mod 4, with the cells of `cells` (keyed by x, y) written over them.
std::string PlainBoard(int w, int h, const std::map<std::pair<int, int>, std::string>& cells);

struct LevelText {
  LevelText(std::string b = {}) : board(std::move(b)) {}  // NOLINT: a board text is a level
  std::string board;
  std::string drop;
  std::string dropBlockProb = "25,25,25,25,0,0";
  oak::GoalTarget goal = oak::GoalTarget::Score;
  int moves = 20;
  std::string collect;
};

class BoardTest : public EngineTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Reads the level, builds its board and ends the entrance (cells at full size). `edit` may
  // change the model before the build (grids the text cannot carry).
  void Build(const LevelText& lt, const std::function<void(oak::MapBoardData&)>& edit = {});
  void Build(const std::string& board) { Build(LevelText{board}); }
  // Cells back at full size, as the entrance leaves them.
  void FinishEntrance();

  oak::Slot* At(int x, int y) const { return bm->GetSlot(x, y); }
  oak::Chip* ChipAt(int x, int y) const;
  // Colour id of the piece resting in (x, y), -1 for none or a piece still travelling.
  int ColourAt(int x, int y) const;
  // Every cell with falling holds a piece at rest, and every busy counter is 0.
  bool IsFullAndIdle() const;
  // Runs until IsFullAndIdle; false after maxSeconds.
  bool Settle(double maxSeconds = 10);
  // Pieces out of the block pool that are not the piece of the cell they point at (or point at
  // none): must always be 0 on a settled board.
  int PiecesOutsideCells() const;
  std::string Picture() const;

  oak::GameMain* gm = nullptr;
  oak::BoardManager* bm = nullptr;
};

}  // namespace oaktest
