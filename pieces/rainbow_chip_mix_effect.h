#pragma once
// The rainbow-with-colour combination effect; a rainbow bomb hit by a crush becomes one.
#include "pieces/bomb_mix_effect.h"

namespace oak {

class RainbowChipMixEffect : public BombMixEffect {
 public:
  int targetId = -1;  // the colour the effect aims at
};

}  // namespace oak
