#pragma once
// The candy pack: armed, a tap on a cell drops a candy there; after its fall (2.3 s, the camera
// shaking on the landing) the cell is taken apart as for the line bombs and the double-rainbow
// rings clear the board from that cell. Not in the booster bar; its flow is whole all the same.
#include "pieces/booster.h"

namespace oak {

class BoosterCandyPack : public Booster {
 public:
  static constexpr const char* kAnimation = "Eff_item_candypack_bomb";
  static constexpr float kDropHeight = 107;
  static constexpr float kLandDelay = 0.16f;
  static constexpr float kAfterShake = 2.14f;

  void ForceStart() override;
  void UseBooster(bool isTutorial) override;
  void CancelBooster() override;

 private:
  engine::Task<> Use();
};

}  // namespace oak
