#pragma once
// The plain coloured piece.
#include "board/chip.h"

namespace oak {

enum class SimpleChipSubType : int { None = 0, Chameleon = 1 };

class SimpleChip : public Chip {
 public:
  static constexpr engine::Vector3 CrushEffectOffsetPosition{0, -32.5f, 0};
  static constexpr float kCrushEffectSeconds = 1.0f;

  bool haveOCCToken = false;
  bool increaseMoveCount = false;  // destroying it gives 5 more moves
  SimpleChipSubType subType = SimpleChipSubType::None;

  void Awake() override;
  void OnDespawned() override;
  engine::Task<> DestroyChipFunction(bool isCombine) override;

  // Called on every simple piece a generator makes; the token slot is never filled.
  void AttachOCCToken() {}
  // Turns the piece into a chameleon (its colour-change effect comes with the chameleon kind).
  void SetPowerupChameleon();
};

}  // namespace oak
