#pragma once
// The currency bar's label of the player's soft coins.
#include "shell/currency_counter.h"

namespace oak {

class UpdateSoftCoin : public CurrencyCounter {
 public:
  int prevSoftCoin = -1;

 protected:
  int Balance() const override;
  bool Held() const override;
  int& Previous() override { return prevSoftCoin; }
};

}  // namespace oak
