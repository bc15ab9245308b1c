#pragma once
// The vertical line bomb: clears its column.
#include "pieces/line_bomb.h"

namespace oak {

class ColorVBomb : public LineBomb {
 public:
  ColorVBomb() : LineBomb(true) {}
  void Awake() override {
    LineBomb::Awake();
    chipType = ChipType::VBomb;
    aniType = IdleAnimationType::ColorHVBomb;
  }
};

}  // namespace oak
