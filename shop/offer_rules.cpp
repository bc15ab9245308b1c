/*
 * Works out offer and event decisions from the arguments alone; only TodayKey reads anything else,
 * the current clock. Callers pass in counts and balances and apply the answer themselves, so
 * nothing here changes a save.
 */
#include "shop/offer_rules.h"

#include <algorithm>

#include "engine/platform/clock.h"

namespace oak::offer_rules {

// The day of the year stays below 1000, so two dates never share a key and later dates have larger
// ones.
int DayKey(engine::DateTime local) { return local.Year() * 1000 + local.DayOfYear(); }

int TodayKey() { return DayKey(engine::Clock::Current().LocalNow()); }

const std::array<int, kWheelSlots>& WheelWeights() {
  static const std::array<int, kWheelSlots> w = {1, 180, 160, 130, 59, 195, 60, 215};
  return w;
}

int WheelTotalWeight() {
  int sum = 0;
  for (int w : WheelWeights()) sum += w;
  return sum;
}

int WheelSlotForRoll(int roll) {
  roll = std::clamp(roll, 0, WheelTotalWeight() - 1);
  int sum = 0;
  for (int i = 0; i < kWheelSlots; ++i) {
    // Slot 0 wins on roll 0 alone; roll 181 passes the sums 1 and 181 and stops at 341, slot 2.
    sum += WheelWeights()[static_cast<size_t>(i)];
    if (sum > roll) return i;
  }
  return kWheelSlots - 1;
}

SpinPayment ChooseSpinPayment(int tickets, int coins) {
  if (tickets > 0) return SpinPayment::Ticket;
  return coins >= kSpinCoinPrice ? SpinPayment::Coins : SpinPayment::CoinShop;
}

namespace {
bool Contains(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }
}  // namespace

std::vector<int> SeriesPackShownSteps(const std::vector<int>& taken, int stepCount, int shown) {
  std::vector<int> out;
  // With steps 1 and 3 taken out of 5, this gives 2, 4, 5.
  for (int step = 1; step <= stepCount && static_cast<int>(out.size()) < shown; ++step)
    if (!Contains(taken, step)) out.push_back(step);
  return out;
}

int SeriesPackNextStep(const std::vector<int>& taken, const std::vector<int>& shown, int stepCount) {
  for (int step = 1; step <= stepCount; ++step)
    if (!Contains(taken, step) && !Contains(shown, step)) return step;
  return 0;
}

const PiggyBankStepRow* PiggyBankStep(int step) {
  static const std::array<PiggyBankStepRow, 3> rows = {{{400, 20, 70}, {700, 35, 60}, {1000, 40, 50}}};
  if (step < 0 || step > 2) return nullptr;
  return &rows[static_cast<size_t>(step)];
}

PiggyFill FillPiggyBank(int step, int jewel, bool firstNotFull, bool firstFull) {
  PiggyFill f;
  f.jewelAfter = std::max(0, jewel);
  const PiggyBankStepRow* row = PiggyBankStep(step);
  if (!row) return f;
  f.wasFull = f.jewelAfter >= row->capacity;
  f.askOpenNotFull = !f.wasFull && firstNotFull;
  f.askOpenFull = f.wasFull && firstFull;
  if (!f.wasFull) {
    // The last clear adds only what fits: at step 0, 390 becomes 400, and wasFull stays false
    // until the next clear.
    f.added = std::min(row->coinsPerClear, row->capacity - f.jewelAfter);
    f.jewelAfter += f.added;
  }
  return f;
}

SeasonRowButton SeasonShopRowButton(int id, int exchangesMade, int dailyLimit, bool freeAvailable, int seasonCoins,
                                    int price) {
  // Tested before the limit, so a free item still shows when the exchanges are used up.
  if (id == 1 && freeAvailable) return SeasonRowButton::Free;
  if (exchangesMade < dailyLimit) return seasonCoins >= price ? SeasonRowButton::Buy : SeasonRowButton::BuyDisabled;
  return SeasonRowButton::SoldOut;
}

// Count 13 gives 14, and count 14 starts again at 1.
int VipDailyTextNumber(int receivedCount) { return std::max(0, receivedCount) % 14 + 1; }

}  // namespace oak::offer_rules
