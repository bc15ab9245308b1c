#pragma once
// The currency bar's label of the player's season coins.
#include "shell/currency_counter.h"

namespace oak {

class UpdateSeasonEventCoin : public CurrencyCounter {
 public:
  int prevSeasonEventCoin = -1;

 protected:
  int Balance() const override;
  bool Held() const override;
  int& Previous() override { return prevSeasonEventCoin; }
};

}  // namespace oak
