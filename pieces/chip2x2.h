#pragma once
// The 2 x 2 chip: destroyed, it sends a homing piece to one chosen cell anywhere on the board.
// A chip made by a special creation (not a square match) reserves its target at once.
#include <functional>
#include <vector>

#include "board/chip.h"
#include "engine/core/object.h"

namespace oak {

class Slot;

class Chip2x2 : public Chip {
 public:
  engine::Ref<Slot> _tartgetSlot;

  void Awake() override;
  void OnDespawned() override;
  void ShowCreateEffect(bool isCombineRainbow) override;
  engine::Task<> DestroyChipFunction(bool isCombine) override;

  // Chooses and reserves a target cell; none when no cell qualifies.
  static Slot* TargetSlot(bool isPaintJelly);
  // A free cell on the falling side of a bring-down chip, or none.
  static Slot* SearchBringDown(const std::vector<Slot*>& bringDownCells);
  // Launches one flight from a cell. With no target to be found no flight starts and the
  // callback (when given) is called at once with none, so a waiting effect never hangs.
  static void HoveringChip(Slot* fromSlot, int colorID, Powerup powerUp, std::function<void(Slot*)> onComplete,
                           Slot* targetSlot);

 private:
  engine::Task<> CreateWait();
  bool flew_ = false;
};

}  // namespace oak
