#pragma once
// The currency bar's label of the player's coins.
#include "shell/currency_counter.h"

namespace oak {

class UpdateCoin : public CurrencyCounter {
 public:
  int prevCoin = -1;

 protected:
  int Balance() const override;
  bool Held() const override;
  int& Previous() override { return prevCoin; }
};

}  // namespace oak
