#pragma once
// The magic hammer: armed, it waits for a tap on a cell it may smash (a crushable cell holding a
// piece that is not a bring-down chip, or a block that takes the hammer), swings for half a
// second and crushes that one cell. No move is used; the turn's end-of-turn steps run.
#include "engine/core/object.h"
#include "pieces/booster.h"

namespace oak {

class BoosterMagicHammer : public Booster {
 public:
  static constexpr const char* kAnimation = "Eff_item_hammer";
  static constexpr float kSwingTime = 0.5f;
  // A hammer use is in progress.
  static inline bool isMagicHammerUsing = false;

  void ForceStart() override;
  void UseBooster(bool isTutorial) override;
  void CancelBooster() override;
  void OnDestroy() override;

  // Whether the hammer may smash the cell.
  static bool Accepts(Slot& cell);

 private:
  engine::Task<> Use();
};

}  // namespace oak
