#pragma once
// The goal piece of the bring-down levels: no crush destroys it; it is collected once it comes
// to rest on an exit cell.
#include "board/chip.h"

namespace oak {

class BringDownChip : public Chip {
 public:
  enum class BringDownSpriteType : int { Hat = 0, Bag = 1, Shoes = 2 };
  BringDownSpriteType spriteType = BringDownSpriteType::Hat;

  void Awake() override;
  void OnSpawned() override;
  void OnDespawned() override;
  bool KindUpdate() override;

  // Whether a goal piece in `piece`'s state may start collecting (shared with the cracker).
  static bool CanCollect(const Chip& piece, bool mustRest);

 private:
  engine::Task<> CollectChip();
  engine::Ref<engine::GameObject> bag_;  // the swallow bag until it is thrown
};

}  // namespace oak
