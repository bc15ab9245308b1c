#pragma once
// The rainbow-with-colour effect: clears every piece of one colour (the most frequent colour
// when it has none). A rainbow bomb hit by a crush becomes one.
#include "pieces/bomb_mix_effect.h"

namespace oak {

class RainbowChipMixEffect : public BombMixEffect {
 public:
  static constexpr float kThrowInterval = 0.1f;
  static constexpr float kEndWait = 1.0f;

  void StartMixEffect() override;
  void OnDespawned() override;

  // The colour with the most pieces on the board (ties to the lower colour), -1 without pieces.
  static int MostFrequentColour();
  // Flight time of a throw over `cells` cells.
  static float ThrowDelay(float cells);

 private:
  engine::Task<> Run();
  engine::Ref<engine::GameObject> useObject_;
};

}  // namespace oak
