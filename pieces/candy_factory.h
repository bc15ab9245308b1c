#pragma once
// The candy factory: matches on and beside it fill it; full, it bursts in the controller's
// candy-factory phase and turns pieces of other colours across the board into its candy colour.
// The hammer and the double rainbow burst it at once with twice the drops. It stays and refills.
#include <vector>

#include "engine/task/task.h"
#include "pieces/obstacle_block.h"

namespace oak {

class Slot;

class CandyFactory : public ObstacleBlock {
 public:
  bool completeBombCandyFactory = true;  // false from the burst until its drops have landed
  int CreateCount = 3;
  int needCreateCandyCount = 3;
  int SpewCandyCount = 3;
  int SpewCandyID = 5;
  std::vector<engine::Ref<engine::GameObject>> listObjDropEffect;

  void Initialize() override;
  void BlockCrush(int fromCrushId, int subId) override;
  bool CanBeCrushedByNearSlot() override { return true; }
  bool EnableBoosterHammer() const override { return true; }
  void CrushedByNearSlot();
  void SpewCandyByBooster(BoosterType type);
  engine::Task<> SpreadJam(bool isExplode, bool beInterval);
  void OnDestroy() override;

  static std::string SpriteFor(int colour, int fill);

 private:
  engine::Task<> ThrowJamDrop(engine::Ref<Slot> target);
  int dropsInFlight_ = 0;
  void Show();
};

}  // namespace oak
