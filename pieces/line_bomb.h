#pragma once
// What the horizontal and vertical line bombs share: the sweep of the row (or column) out from
// the bomb's cell, one step to each side every 0.04 s.
#include "board/chip.h"

namespace oak {

class LineBomb : public Chip {
 public:
  static constexpr float kStartDelay = 0.2f;
  static constexpr float kStepDelay = 0.04f;

  bool vertical() const { return vertical_; }
  void ShowCreateEffect(bool isCombine) override;
  engine::Task<> DestroyChipFunction(bool isCombine) override;

 protected:
  explicit LineBomb(bool vertical) : vertical_(vertical) {}

 private:
  engine::Task<> CreateWait();
  bool vertical_;
};

}  // namespace oak
