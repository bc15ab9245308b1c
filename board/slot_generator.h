#pragma once
// A generator cell: refills itself when empty with pieces from the level's drop lists, or with
// the goal pieces of the bring-down and cracker levels. New pieces appear one pitch before the
// cell, so their own fall brings them into view.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace oak {

class Chip;
class Slot;
class SlotForChip;

class SlotGenerator : public engine::Component {
 public:
  int generatorDropIndex = 0;
  engine::Ref<Slot> slot;
  engine::Ref<SlotForChip> slotForChip;
  engine::Vector3 vCreateOffset{};

  void Awake() override;
  void Update() override;

 private:
  // The piece for this frame at p, or none.
  Chip* Generate(int x, int y, engine::Vector3 p);
  // A goal piece for this frame at p, or none.
  Chip* GenerateGoalPiece(int x, int y, engine::Vector3 p);
  void ClipEntering(Chip* c) const;
};

}  // namespace oak
