#pragma once
// The rainbow bomb combined with a special (every chip of one colour turned into that special,
// then all of them fired) and two rainbow bombs (the whole board cleared in growing rings).
#include <array>
#include <vector>

#include "data/map_limits.h"
#include "engine/audio/sound_handle.h"
#include "pieces/bomb_mix_effect.h"

namespace oak {

class RainbowBombMixEffect : public BombMixEffect {
 public:
  // Between two conversions, and between two firings.
  static constexpr float kStepInterval = 0.1f;
  // Between the last conversion and the first firing.
  static constexpr float kFireDelay = 0.3f;
  static constexpr float kEndWait = 0.1f;

  Powerup targetBomb = Powerup::SimpleBomb;  // set on each pooled template

  void StartMixEffect() override;
  void OnDespawned() override;

  // The colour with the most simple chips that a conversion could take (resting in a cell that
  // can be crushed, not being destroyed); ties to the lower colour, -1 without any.
  static int MostFrequentSimpleColour();

 private:
  // A piece as listed, with the cell it was listed in: a pooled piece may come back elsewhere
  // as another piece, so a listing only counts while the piece still sits in that cell.
  struct Listed {
    engine::Ref<Chip> chip;
    engine::Ref<Slot> cell;
    Chip* Live() const;
  };

  engine::Task<> Run();
  void ListTargets(int colour);
  void ListSpecials();
  bool IsTargetKind(const Chip& c) const;

  std::vector<Listed> targets_;
  std::vector<Listed> specials_;
  engine::Ref<engine::GameObject> useObject_;
  engine::SoundHandle loopSound_;
};

class RainbowRainbowMixEffect : public BombMixEffect {
 public:
  static constexpr int kLastRing = 17;
  static constexpr float kRingInterval = 0.1f;
  static constexpr float kMixWait = 2.5f;
  static constexpr float kRingsDelay = 0.12f;

  int sx = 0, sy = 0;
  void StartMixEffect() override;
  // The candy-pack booster's variant of the rings.
  void BoosterKingCandyEffect();
  void ProcessWorkingBlock(Slot* slot);

 private:
  engine::Task<> Run(bool candyPack);
  // Crushes the cells of ring r not crushed before; gives how many it crushed.
  int CrushRing(int r, bool jelly, bool candyPack);

  std::array<bool, kMaxCells> crushed_{};
};

// Carried by a template; no behaviour.
class RainbowBombTestEffect : public engine::Component {
 public:
  float ThrowTime = 0.4f;
};

}  // namespace oak
