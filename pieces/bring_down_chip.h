#pragma once
// The goal piece of the bring-down levels: it cannot be destroyed, only collected.
#include "board/chip.h"

namespace oak {

class BringDownChip : public Chip {
 public:
  enum class BringDownSpriteType : int { Hat = 0, Bag = 1, Shoes = 2 };
  BringDownSpriteType spriteType = BringDownSpriteType::Hat;

  void Awake() override {
    Chip::Awake();
    chipType = ChipType::BringDown;
    destroyable = false;
  }
};

}  // namespace oak
