#pragma once
// The cracker of the milk levels: a goal piece that no crush destroys; it is collected in the
// first frame it sits in an exit cell, moving or not.
#include "board/chip.h"

namespace oak {

class OreoCrackerChip : public Chip {
 public:
  void Awake() override;
  void OnSpawned() override;
  bool KindUpdate() override;

 private:
  engine::Task<> CollectChip();
};

}  // namespace oak
