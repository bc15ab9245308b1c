#pragma once
// A teleport entry cell: sends a piece resting on it to its exit cell. Exit ids count 12 per
// row from 1: row = (id - 1) / 12, column = id - 12 * row - 1.
#include <functional>
#include <utility>

#include "engine/core/component.h"
#include "engine/core/hook.h"
#include "engine/core/object.h"
#include "engine/task/task.h"

namespace oak {

class Chip;
class Slot;

class SlotTeleport : public engine::Component {
 public:
  float delay = 0.15f;
  float lastTime = -10;
  engine::Ref<Slot> slot;
  engine::Ref<Slot> target;
  int targetID = 0;

  // Moves a piece into the exit: the board's motion component installs its own; without one
  // the teleport runs the motion itself.
  static inline engine::Hook<void(Chip*, Slot*)> teleportChip{"SlotTeleport::teleportChip"};

  void Start() override;
  void Update() override;

  void Initialize();
  static std::pair<int, int> ConvertIDtoPosition(int teleportID);
  // Shrinks the piece, moves it into the target and grows it again.
  static engine::Task<> TeleportChipRoutine(engine::Ref<Chip> chip, engine::Ref<Slot> target);
};

}  // namespace oak
