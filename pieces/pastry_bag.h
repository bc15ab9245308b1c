#pragma once
// The pastry bag stands on its cell and, every few turns, drops a new chocolate jail onto a
// random plain piece. A hit stuns it (it skips its next turn); the hammer disables it for good.
// It counts for no goal and never leaves the board.
#include "engine/task/task.h"
#include "pieces/obstacle_block.h"

namespace oak {

class SimpleChip;

class PastryBag : public ObstacleBlock {
 public:
  int currentTurnCount = 0;
  bool isCrushed = false;  // disabled by the hammer
  bool isStunned = false;  // skips its next turn
  int makeChocolateCount = 1;
  int makeTurnCount = 1;  // turns skipped between shots
  engine::Ref<engine::GameObject> mObjCrushedEffect;
  engine::Ref<engine::GameObject> objCrushedEffect;
  bool shooting = false;

  void Initialize() override;
  void BlockCrush(int fromCrushId, int subId) override;
  bool EnableBoosterHammer() const override { return !isCrushed; }
  bool TakesHits() const override { return !isCrushed; }
  void PlayIdleAnimation(IdleAnimationType, const std::shared_ptr<AnimationProperty>&) override {
    SetTriggerIdleAnimation();
  }
  void CrushByBooster(BoosterType type);
  // This turn's task: counts the turn and shoots when the count is reached.
  engine::Task<> ShotChocolate();

  // The plain pieces a shot may jail.
  static void Candidates(std::vector<SimpleChip*>& out);

 private:
  engine::Task<> Shot();
  engine::Task<> Disable();
  engine::Task<> StunShow();
};

}  // namespace oak
