#pragma once
// The piece holder of a cell: the only link between a cell and its piece, and the match test of
// that cell (straight runs of three or more through it, and 2 x 2 boxes with it as a corner).
#include <array>
#include <optional>

#include "board/solution.h"
#include "data/game_enums.h"
#include "data/map_limits.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace oak {

class Chip;
class Slot;

class SlotForChip : public engine::Component {
 public:
  engine::Ref<Chip> chip;
  engine::Ref<Slot> slot;

  void Awake() override;

  // The piece, none when the cell holds none (a piece back in its pool reads as none).
  Chip* GetChip() const;
  void SetChip(Chip* piece);
  Slot* operator[](Side side) const;

  // The match record of this cell, or nothing. Reads the board, writes nothing.
  std::optional<Solution> MatchAnaliz(bool cpuAI) const;

  // The records MatchAnaliz gives on each cell of the board in turn, the cells taken column by
  // column from the left and within a column from the bottom. It reads each cell once into a
  // snapshot that lives for this call only, so a whole-board search costs little more than one
  // pass over the cells.
  struct BoardSolutions {
    int count = 0;
    std::array<Solution, kMaxCells> items;
  };
  static void MatchAnalizBoard(BoardSolutions& out, bool cpuAI);
};

}  // namespace oak
