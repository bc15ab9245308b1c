#pragma once
// The horizontal and vertical line bomb boosters: armed, a tap on a cell fires a line bomb of
// the kind from there. The cell is taken apart first: a block takes one hit and the bomb has no
// colour (0), a piece gives the bomb its colour and goes (a bring-down chip is kept and put back
// after). A tap on a rainbow bomb disarms the booster without using it.
#include "pieces/booster.h"

namespace oak {

class BoosterLineBomb : public Booster {
 public:
  void UseBooster(bool isTutorial) override;
  void CancelBooster() override;

 protected:
  explicit BoosterLineBomb(bool vertical) : vertical_(vertical) {}

 private:
  engine::Task<> Use();
  bool vertical_;
};

class BoosterHBomb : public BoosterLineBomb {
 public:
  BoosterHBomb() : BoosterLineBomb(false) {}
  void ForceStart() override {
    boosterType = BoosterType::HBomb;
    Booster::ForceStart();
  }
};

class BoosterVBomb : public BoosterLineBomb {
 public:
  BoosterVBomb() : BoosterLineBomb(true) {}
  void ForceStart() override {
    boosterType = BoosterType::VBomb;
    Booster::ForceStart();
  }
};

}  // namespace oak
