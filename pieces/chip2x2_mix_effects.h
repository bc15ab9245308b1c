#pragma once
// The combinations of a 2 x 2 chip with another 2 x 2 chip, a line bomb or an area bomb: homing
// flights sent from the swapped cell (three, or one that fires a line or a blast where it lands).
#include "pieces/bomb_mix_effect.h"

namespace oak {

class Chip2x2Chip2x2MixEffect : public BombMixEffect {
 public:
  void StartMixEffect() override;
};

class Chip2x2HVBombMixEffect : public BombMixEffect {
 public:
  Powerup powerUp = Powerup::ColorHBomb;  // set on each pooled template
  void StartMixEffect() override;
};

class Chip2x2SimpleBombMixEffect : public BombMixEffect {
 public:
  void StartMixEffect() override;
};

// Carried by a template; no behaviour.
class Chip2x2MixEffect : public engine::Component {};

}  // namespace oak
