#pragma once
// Small helpers shared by the special pieces and effects: a matching unit held by a task's
// frame, short pooled effects shown at a point, and the creation flourish of a special piece.
#include <array>
#include <vector>

#include "board/busy_unit.h"
#include "board/chip.h"
#include "engine/core/math.h"
#include "engine/task/task.h"

namespace oak {

// Keeps the level controller's matching counter raised while alive. Held in a task's frame, it
// is given back on every way out: the task's end, or the task stopped with its object.
class MatchingHold {
 public:
  MatchingHold() { unit_.Raise(); }
  ~MatchingHold() { unit_.Lower(); }
  MatchingHold(const MatchingHold&) = delete;
  MatchingHold& operator=(const MatchingHold&) = delete;

 private:
  BusyUnit unit_{BusyUnit::Counter::Matching};
};

// A "GameEffect" effect of that kind at a world point, given back after `seconds`; nothing when
// the kind has no pooled object.
void ShowEffectAt(int effectType, engine::Vector3 at, float seconds);

// The creation flourish of a new special piece: its make object (a "Blocks" kind) shown on the
// piece, the piece held still for the drop delay, the make object given back after
// `holdSeconds` more. The make object is timed by its pool, not by the piece, so a piece
// destroyed meanwhile never keeps it.
void ShowMakeEffect(Chip& piece, int makeType, float holdSeconds);

// The rainbow's use object shown on an effect at the pieces' scale, kept in `held`; and given
// back to its pool (when still out) and forgotten.
void ShowRainbowUse(Chip& effect, engine::Ref<engine::GameObject>& held);
void ReturnRainbowUse(engine::Ref<engine::GameObject>& held);

// The colour (0..5) that most of the pieces have, ties to the lower colour; -1 when none has one.
template <class T>
int MostFrequentColourOf(const std::vector<T*>& pieces) {
  std::array<int, kChipColourCount> count{};
  for (const T* c : pieces)
    if (IsChipColour(c->id)) ++count[c->id];
  int best = -1;
  for (int k = 0; k < kChipColourCount; ++k)
    if (count[k] > 0 && (best < 0 || count[k] > count[best])) best = k;
  return best;
}

// The cell of a piece and whether it carries jelly.
struct CellOf {
  int x = 0, y = 0;
  bool valid = false;
  bool jelly = false;
};
CellOf CellOfPiece(const Chip& piece);

// Whether (x, y) lies within the board's width and height.
bool InsideBoard(int x, int y);

}  // namespace oak
