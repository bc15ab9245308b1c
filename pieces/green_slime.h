#pragma once
// The green slime: a parent that stays on its cell and, after every turn, grows one child into a
// free cell beside the slime connected to it. A child covers its piece and goes with one hit; a
// hit on the parent or on a child costs the parent its next breeding turn; the hammer disables
// the parent for good.
#include <vector>

#include "engine/task/task.h"
#include "pieces/obstacle_block.h"

namespace oak {

class GreenSlimeChild;
class SlotGravity;

class GreenSlimeParent : public ObstacleBlock {
 public:
  bool CanBreeding = true;
  bool isCrushed = false;  // disabled by the hammer
  bool isEffecting = false;
  engine::Ref<engine::GameObject> objCrushedEffect;    // the stun loop while stunned
  engine::Ref<engine::GameObject> objDeathLoopEffect;  // shown once disabled
  std::vector<engine::Ref<GreenSlimeChild>> listSimeChild;

  void Initialize() override;
  void BlockCrush(int fromCrushId, int subId) override;
  bool EnableBoosterHammer() const override { return !isCrushed; }
  bool TakesHits() const override { return !isCrushed; }
  void CrushByBooster(BoosterType type);
  // This turn's breeding task.
  engine::Task<> Breeding();
  bool Stunned() const { return objCrushedEffect.Get() != nullptr || isEffecting; }

  // Cells the slime connected to `from` can grow into (a cell once per path that reaches it).
  static void Search(Slot* from, std::vector<Slot*>& available, std::vector<Slot*>& searched);

 private:
  engine::Task<> Stun();
  engine::Task<> Disable();
  engine::Task<> EndStun();
};

class GreenSlimeChild : public ObstacleBlock {
 public:
  engine::Ref<SlotGravity> gravity;
  engine::Ref<GreenSlimeParent> parentSlime;

  void Initialize() override {}
  void Initialize(GreenSlimeParent* parent);
  void BlockCrush(int fromCrushId, int subId) override;
  bool CanBeCrushedByNearSlot() override { return true; }
  bool EnableBoosterHammer() const override { return true; }
  bool EnableBoosterCandyPack() const override { return true; }
  void OnDestroy() override;

 private:
  engine::Task<> Pop();
};

}  // namespace oak
