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
    id = -1;  // no colour: never a colour goal or a rainbow target
  }
  void OnSpawned() override {
    Chip::OnSpawned();
    id = -1;
  }
};

}  // namespace oak
