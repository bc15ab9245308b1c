#pragma once
// The chocolate jail: a second layer over the cell's piece that keeps it in its cell; one hit on
// the cell breaks it (counted at once), and it is gone half a second later.
#include "pieces/obstacle_block.h"

namespace oak {

class SlotGravity;

class ChocolateJail : public ObstacleBlock {
 public:
  engine::Ref<SlotGravity> gravity;  // the jailed cell's falling, off while the jail stands

  void Initialize() override;
  void BlockCrush(int fromCrushId, int subId) override;
  bool EnableBoosterHammer() const override { return true; }
  bool EnableBoosterCandyPack() const override { return true; }
  void PlayIdleAnimation(IdleAnimationType, const std::shared_ptr<AnimationProperty>& prop) override {
    PlaySharedIdleAnimation(prop);
  }
  void OnDestroy() override;

 private:
  engine::Task<> Break();
};

}  // namespace oak
