#pragma once
// The rainbow bomb combined with a special (every chip of one colour turned into that special,
// then all of them fired) and two rainbow bombs (the whole board cleared in growing rings).
#include "pieces/bomb_mix_effect.h"

namespace oak {

class RainbowBombMixEffect : public BombMixEffect {
 public:
  Powerup targetBomb = Powerup::SimpleBomb;  // set on each pooled template
  void StartMixEffect() override;
};

class RainbowRainbowMixEffect : public BombMixEffect {
 public:
  int sx = 0, sy = 0;
  void StartMixEffect() override;
  // The candy-pack booster's variant of the rings.
  void BoosterKingCandyEffect();
  void ProcessWorkingBlock(Slot* slot);
};

// Carried by a template; no behaviour.
class RainbowBombTestEffect : public engine::Component {
 public:
  float ThrowTime = 0.4f;
};

}  // namespace oak
