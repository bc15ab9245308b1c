#pragma once
// The area bomb: clears a 5 x 5 square without its corners around its cell.
#include "board/chip.h"

namespace oak {

class SimpleBomb : public Chip {
 public:
  bool isBiggerBomb = false;
  bool isPaintJelly = false;
  bool isPaintJellyRoot = false;

  void Awake() override;
  void ShowCreateEffect(bool isCombine) override;
  engine::Task<> DestroyChipFunction(bool isCombine) override;

  // The side a crush rolls toward from the centre to offset (dx, dy): the longer axis wins, a
  // tie is drawn at random.
  static Side RollingDirection(int dx, int dy);

 private:
  engine::Task<> CreateWait();
  void Explode();
};

}  // namespace oak
