#pragma once
// Base of the combination effects: a piece that occupies a cell while its effect plays.
#include "board/chip.h"
#include "data/game_enums.h"

namespace oak {

class SlotForChip;

class BombMixEffect : public Chip {
 public:
  // The colours a combination was given by its swap.
  int mixTargetId = -1;
  int mixSubId = -1;

  // The combination table is constant; kept for the callers that prepare it.
  static void Initialize();
  // Whether the unordered pair of kinds fires a combination (None is in no pair).
  static bool ContainsPair(ChipType pa, ChipType pb);
  // Spawns the pair's effect into `slot` and starts it; nothing for a pair without one.
  static void Mix(ChipType pa, ChipType pb, SlotForChip* slot, SlotForChip* slotFrom, int targetId, int subId,
                  Side swapDirection);

  // Starts the effect's frame-stepped work on the cell it occupies.
  virtual void StartMixEffect() {}
};

}  // namespace oak
