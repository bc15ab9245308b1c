#pragma once
// The board's motion component: the swap of two pieces with its match test and its undo, the
// instant exchange used by the shuffle, the refusal wobble, and the teleport motion.
#include "data/game_enums.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/task/task.h"

namespace oak {

class Chip;
class Slot;

class AnimationAssistant : public engine::Component {
 public:
  static inline engine::Ref<AnimationAssistant> main;

  // A swap stands even when it makes no match.
  bool forceSwap = false;
  // Seconds of one swap motion.
  float swapDuration = 0.2f;
  // A swap motion runs; a new swap is refused meanwhile.
  bool Swaping() const { return swaping_; }

  void Awake() override;
  void OnDestroy() override;
  void Start() override;

  // Only while the level is playing: starts the swap task.
  void SwapTwoItem(Chip* a, Chip* b, Side swapDirection);
  // A plain piece dragged onto a pocket beside it rolls in: the piece goes, one pocket candy
  // comes in by the pocket's side it came from, and the move is spent.
  void PotIntoPocket(Chip* piece, Side toward);
  // The shuffle's exchange: the two pieces trade holders at once, without moving on screen.
  void SwapTwoItemNow(Chip* a, Chip* b);
  // The same exchange without a motion component (a new movement id when a controller runs).
  static void SwapPiecesNow(Chip* a, Chip* b);
  // The refusal wobble.
  void ShakeChip(Chip* chip);
  // Moves a piece into a teleport's target cell with a shrink and a grow.
  void TeleportChip(Chip* chip, Slot* target);

  engine::Task<> SwapTwoItemRoutine(engine::Ref<Chip> a, engine::Ref<Chip> b, Side swapDirection);
  engine::Task<> PotRoutine(engine::Ref<Chip> piece, Side toward);

 private:
  bool swaping_ = false;
};

}  // namespace oak
