#pragma once
// Figures held in a cell that hits never touch. A rescue friend is held by the blocks around it:
// once no straight neighbour holds a block that hits can clear, the board's turn frees it and it
// flies to the friend goal. The connection object flies to the road goal when it is freed.
#include "engine/task/task.h"
#include "pieces/obstacle_block.h"

namespace oak {

class RescueFriend : public ObstacleBlock {
 public:
  static constexpr float kRescueSeconds = 1.0f;

  void Initialize() override;
  void BlockCrush(int fromCrushId, int subId) override {}
  bool CanBeCrushedByNearSlot() override { return false; }
  bool CanBeHitByBooster(BoosterType) const override { return false; }
  bool TakesHits() const override { return false; }
  void PlayIdleAnimation(IdleAnimationType, const std::shared_ptr<AnimationProperty>& prop) override {
    PlaySharedIdleAnimation(prop);
  }

  // Frees the friend once; false when it is already on its way.
  bool Rescue();
  // No straight neighbour holds it any more.
  bool IsFree() const;
  // A block that keeps a friend beside it held: one that hits can clear.
  static bool Holds(const BlockInterface* block);

 private:
  engine::Task<> RescueTask();
};

class ConnectionObj : public ObstacleBlock {
 public:
  void Initialize() override;
  void BlockCrush(int fromCrushId, int subId) override {}
  bool CanBeCrushedByNearSlot() override { return false; }
  bool CanBeHitByBooster(BoosterType) const override { return false; }
  bool TakesHits() const override { return false; }

  // Sends the object itself to the road goal and frees its cell; once.
  bool Rescue();
};

}  // namespace oak
