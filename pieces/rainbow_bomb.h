#pragma once
// The rainbow bomb: colourless; a crush does not destroy it but turns it into the effect that
// clears one colour (the piece base does that), so it has no destruction task of its own.
#include "board/chip.h"

namespace oak {

class RainbowBomb : public Chip {
 public:
  void Awake() override;
  void OnSpawned() override;
  void ShowCreateEffect(bool isCombine) override;

 private:
  engine::Task<> CreateWait();
};

}  // namespace oak
