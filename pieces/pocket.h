#pragma once
// The pocket: a fixed target cell that hits never change. A pocket candy sent into it from a side
// plays the goal-in show and flies to the pocket goal; the pocket stays for the next one.
#include "engine/task/task.h"
#include "pieces/obstacle_block.h"

namespace oak {

enum class SpawnStringEffectType : int;

class Pocket : public ObstacleBlock {
 public:
  static constexpr float kGoalInSeconds = 1.667f;
  static constexpr float kFinishSeconds = 0.8f;

  void Awake() override { blockType = IBlockType::Pocket; }
  void Initialize() override;
  void BlockCrush(int fromCrushId, int subId) override {}
  bool CanBeCrushedByNearSlot() override { return true; }
  bool EnableBoosterHammer() const override { return true; }
  bool EnableBoosterCandyPack() const override { return true; }
  // No booster changes a pocket: one tapped on it is not used up.
  bool CanBeHitByBooster(BoosterType) const override { return false; }
  bool TakesHits() const override { return false; }

  // One pocket candy comes in from `direction` (a straight side; others are refused).
  bool GoalIn(Side direction);
  // The show for a candy coming in from a side, none for the other sides.
  static bool GoalInEffect(Side direction, SpawnStringEffectType& out);

 private:
  engine::Task<> GoalInTask(SpawnStringEffectType effect);
};

}  // namespace oak
