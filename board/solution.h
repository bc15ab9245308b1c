#pragma once
// The records of the match test and the move search: one match at a cell, and one candidate
// swap with the match it makes.
#include <array>
#include <optional>

namespace oak {

// One match found by the cell match test.
struct Solution {
  int aiBackStoneCount = 0;
  int aiBackStoneIncludeRescueGingerManCount = 0;
  int aiBackStoneNullCount = 0;
  int boxCombinationCount = 0;
  std::array<bool, 4> boxCombinationPos{false, false, false, false};
  int color = 0;
  int count = 0;
  bool h = false;
  int itemBlock33Count = 0;
  int itemBlock41Count = 0;
  int itemBlock51Count = 0;
  int negH = 0, negV = 0;
  int posH = 0, posV = 0;
  int potential = 0;
  bool v = false;
  int x = 0, y = 0;

  bool IsCreateItemBlock() const {
    return boxCombinationCount > 0 || itemBlock33Count > 0 || itemBlock41Count > 0 || itemBlock51Count > 0;
  }
  bool operator==(const Solution&) const = default;
};

// One candidate swap.
struct Move {
  int fromX = 0, fromY = 0;
  int potencial = 0;
  std::optional<Solution> solution;  // empty for a swap of two specials that fires a combination
  int toX = 0, toY = 0;
};

}  // namespace oak
