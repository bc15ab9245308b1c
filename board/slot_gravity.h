#pragma once
// The falling component of a cell: each frame it hands the piece resting in the cell on to the
// next cell of the cell's drop direction when that cell is free, or slides it diagonally into a
// free cell that no piece above will fill. The piece then travels there by its own fall step.
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace oak {

class Chip;
class Slot;
class SlotForChip;

class SlotGravity : public engine::Component {
 public:
  engine::Ref<Chip> chip;  // the piece last looked at
  bool shadow = false;
  engine::Ref<Slot> slot;
  engine::Ref<SlotForChip> slotForChip;

  void Awake() override;
  void Start() override { Shading(); }
  void Update() override { GravityReaction(); }

  // True when the piece was handed to the next cell.
  bool GravityReaction();
  void Shading();
  // Shading of every falling component of the board.
  static void Reshading();
  // The shadow value of the whole grid (the same for every cell).
  static bool ComputeShadow();

 private:
  bool CanSlideInto(const Slot* t) const;
};

}  // namespace oak
