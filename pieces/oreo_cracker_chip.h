#pragma once
// The cracker of the milk levels: a goal piece that no crush destroys; it is collected when it
// comes to rest on the bottom row of the board.
#include "board/chip.h"

namespace oak {

class OreoCrackerChip : public Chip {
 public:
  void Awake() override {
    Chip::Awake();
    chipType = ChipType::OreoCracker;
    destroyable = false;
    id = -1;
  }
  void OnSpawned() override {
    Chip::OnSpawned();
    id = -1;
  }
};

}  // namespace oak
