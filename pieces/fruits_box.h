#pragma once
// The fruits box: a box that hits never touch, taken off the board by the drag that links it to
// its neighbours. FruitsBoxDragEnable marks a box or a piece the drag may pass and keeps the
// cell it was last seen in.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "pieces/obstacle_block.h"

namespace oak {

class Slot;

class FruitsBox : public ObstacleBlock {
 public:
  static constexpr float kCrushSeconds = 1.0f;

  void Initialize() override;
  void BlockCrush(int fromCrushId, int subId) override {}
  bool CanBeCrushedByNearSlot() override { return false; }
  bool CanBeHitByBooster(BoosterType) const override { return false; }
  bool TakesHits() const override { return false; }

  // Off the board: its crush effect, the cell free and falling again, the box back to its pool.
  void RemoveBlock();
};

class FruitsBoxDragEnable : public engine::Component {
 public:
  enum class PutType : int { None = 0, FruitsBox = 1, Chip = 2 };

  engine::Ref<Slot> parentSlot;
  PutType putType = PutType::None;

  void Start() override;
  // The cell the box or piece is in now.
  void SetParentSlot();
};

}  // namespace oak
