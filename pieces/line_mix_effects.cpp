#include "pieces/line_mix_effects.h"

namespace oak {

void SimpleSimpleMixEffect::StartMixEffect() { BombMixEffect::StartMixEffect(); }
void SimpleHVBombMixEffect::StartMixEffect() { BombMixEffect::StartMixEffect(); }
void HVBombMixEffect::StartMixEffect() { BombMixEffect::StartMixEffect(); }
void SimpleHBombMixEffect::StartMixEffect() { BombMixEffect::StartMixEffect(); }
void SimpleVBombMixEffect::StartMixEffect() { BombMixEffect::StartMixEffect(); }

}  // namespace oak
