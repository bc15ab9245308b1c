#pragma once
// The offers' and live events' rules as plain functions: the wheel's draw, the series pack's
// shown steps, the piggy bank's filling, the season shop's row state, the day keys of the daily
// limits. The popups act on what these answer; tests read them as tables.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/platform/date_time.h"

namespace oak::offer_rules {

// ------------------------------------------------------------------ days
// A calendar day of the local clock: year x 1000 + day of the year. A day of the year alone
// would take 2022-10-31 for the day that 2021-10-31 was.
int DayKey(engine::DateTime local);
// Today's key on the current clock.
int TodayKey();

// ------------------------------------------------------------------ wheel
constexpr int kWheelSlots = 8;
constexpr int kWheelSlotDegrees = 45;
constexpr int kSpinCoinPrice = 50;
// Weights of the eight slots (of 1000).
const std::array<int, kWheelSlots>& WheelWeights();
int WheelTotalWeight();
// The slot for a roll in [0, total): the first whose running sum of weights exceeds it. A roll
// outside the range is clamped into it.
int WheelSlotForRoll(int roll);

enum class SpinPayment { Ticket, Coins, CoinShop };
// How a spin is paid: a ticket while there is one, else 50 coins, else the coin shop opens.
SpinPayment ChooseSpinPayment(int tickets, int coins);

// ------------------------------------------------------------------ series pack
constexpr int kSeriesPackShown = 3;
// The steps shown: the first `shown` steps (numbered from 1) not yet taken, in order.
std::vector<int> SeriesPackShownSteps(const std::vector<int>& taken, int stepCount, int shown = kSeriesPackShown);
// The first step neither taken nor shown, or 0.
int SeriesPackNextStep(const std::vector<int>& taken, const std::vector<int>& shown, int stepCount);

// ------------------------------------------------------------------ piggy bank
struct PiggyBankStepRow {
  int capacity;
  int coinsPerClear;
  int saleRate;
};
// Steps 0 to 2; none past them.
const PiggyBankStepRow* PiggyBankStep(int step);
struct PiggyFill {
  int added = 0;                // coins put in by this clear
  int jewelAfter = 0;           // collected after it
  bool wasFull = false;         // the clear found the bank full
  bool askOpenNotFull = false;  // first clear to find it not full: the lobby opens the bank
  bool askOpenFull = false;     // first clear to find it full
};
// One cleared level at a step (-1: the bank is over and nothing is added).
PiggyFill FillPiggyBank(int step, int jewel, bool firstNotFull, bool firstFull);

// ------------------------------------------------------------------ season shop
enum class SeasonRowButton { Free, Buy, BuyDisabled, SoldOut };
// The button a row shows: the free one on row 1 while today's free item is not taken, else buy
// (disabled without the coins) while exchanges are left, else sold out.
SeasonRowButton SeasonShopRowButton(int id, int exchangesMade, int dailyLimit, bool freeAvailable, int seasonCoins,
                                    int price);

// ------------------------------------------------------------------ VIP
// The thank-you text of the n-th daily gift (counted from 0): keys 1 to 14 in turn.
int VipDailyTextNumber(int receivedCount);

}  // namespace oak::offer_rules
