#pragma once
// The plain coloured piece, its plus-five-moves flag and its chameleon variant, which changes
// colour at the end of a turn.
#include "board/chip.h"
#include "engine/core/object.h"

namespace oak {

enum class SimpleChipSubType : int { None = 0, Chameleon = 1 };

class SimpleChip : public Chip {
 public:
  static constexpr engine::Vector3 CrushEffectOffsetPosition{0, -32.5f, 0};
  static constexpr float kCrushEffectSeconds = 1.0f;

  float chameleonChangeDelay = 1.0f;
  bool haveOCCToken = false;
  bool increaseMoveCount = false;  // destroying it gives 5 more moves
  engine::Ref<engine::GameObject> ObjChameleonIdle;
  SimpleChipSubType subType = SimpleChipSubType::None;

  void Awake() override;
  void OnDespawned() override;
  // A plain piece has no creation flourish: it stays visible (the base hides the piece for the
  // flourish of a special, which would leave a plus-move chip unseen for good).
  void ShowCreateEffect(bool isCombine) override;
  engine::Task<> DestroyChipFunction(bool isCombine) override;

  // Called on every simple piece a generator makes; the token slot is never filled.
  void AttachOCCToken() {}
  // Turns the piece into a chameleon.
  void SetPowerupChameleon();
  // The end-of-turn step of a piece: a chameleon starts its colour change.
  void DoDynamic();

 private:
  static engine::Task<> ChameleonChange(engine::Ref<SimpleChip> self, float delay);
};

}  // namespace oak
