#include "pieces/chip2x2_mix_effects.h"

namespace oak {

void Chip2x2Chip2x2MixEffect::StartMixEffect() { BombMixEffect::StartMixEffect(); }
void Chip2x2HVBombMixEffect::StartMixEffect() { BombMixEffect::StartMixEffect(); }
void Chip2x2SimpleBombMixEffect::StartMixEffect() { BombMixEffect::StartMixEffect(); }

}  // namespace oak
