#pragma once
// The horizontal line bomb: clears its row.
#include "pieces/line_bomb.h"

namespace oak {

class ColorHBomb : public LineBomb {
 public:
  ColorHBomb() : LineBomb(false) {}
  void Awake() override {
    LineBomb::Awake();
    chipType = ChipType::HBomb;
    aniType = IdleAnimationType::ColorHVBomb;
  }
};

}  // namespace oak
