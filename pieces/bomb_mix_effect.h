#pragma once
// Base of the combination effects: a piece that occupies a cell while its effect plays.
#include "board/chip.h"

namespace oak {

class BombMixEffect : public Chip {
 public:
  // Starts the effect's frame-stepped work on the cell it occupies.
  virtual void StartMixEffect() {}
};

}  // namespace oak
