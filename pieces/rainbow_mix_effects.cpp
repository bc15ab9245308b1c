#include "pieces/rainbow_mix_effects.h"

namespace oak {

void RainbowBombMixEffect::StartMixEffect() { BombMixEffect::StartMixEffect(); }
void RainbowRainbowMixEffect::StartMixEffect() { BombMixEffect::StartMixEffect(); }
void RainbowRainbowMixEffect::BoosterKingCandyEffect() { BombMixEffect::StartMixEffect(); }
void RainbowRainbowMixEffect::ProcessWorkingBlock(Slot*) {}

}  // namespace oak
