// The offers' rules as tables: the wheel's draw and payment, the series pack's shown steps, the
// piggy bank's filling, the season shop's row buttons, the day keys and the VIP texts.
#include "shop/offer_rules.h"

#include <gtest/gtest.h>

#include "engine/platform/date_time.h"

namespace {

namespace R = oak::offer_rules;

// A roll from 0 to 999 falls into the slot whose share of the total weight covers it. Slot 0 has
// weight 1 and takes roll 0 alone; slot 1 has 180 and takes 1 to 180, so 181 is the first roll of
// slot 2.
TEST(OfferRules, WheelDrawByRoll) {
  EXPECT_EQ(R::WheelTotalWeight(), 1000);
  struct Case {
    int roll, slot;
  };
  // The first and last roll of each slot, where a comparison off by one would show.
  const Case cases[] = {{0, 0},
                        {1, 1},
                        {180, 1},
                        {181, 2},
                        {340, 2},
                        {341, 3},
                        {470, 3},
                        {471, 4},
                        {529, 4},
                        {530, 5},
                        {724, 5},
                        {725, 6},
                        {784, 6},
                        {785, 7},
                        {999, 7},
                        // Outside the range: clamped.
                        {-5, 0},
                        {1000, 7}};
  for (const Case& c : cases) EXPECT_EQ(R::WheelSlotForRoll(c.roll), c.slot) << "roll " << c.roll;
  // Every roll lands somewhere and each slot gets exactly its weight.
  std::array<int, R::kWheelSlots> hits{};
  for (int r = 0; r < 1000; ++r) ++hits[static_cast<size_t>(R::WheelSlotForRoll(r))];
  // Counting all 1000 rolls must give back the weight table itself, so a changed weight needs new
  // edges in the table above but not here.
  EXPECT_EQ(hits, R::WheelWeights());
}

// A ticket is used before coins, even with 5000 coins at hand. Without one a spin costs 50 coins,
// and 49 leads to the coin shop. A ticket count below zero is treated as none.
TEST(OfferRules, SpinPayment) {
  struct Case {
    int tickets, coins;
    R::SpinPayment pay;
  };
  const Case cases[] = {{1, 0, R::SpinPayment::Ticket},   {3, 5000, R::SpinPayment::Ticket},
                        {0, 50, R::SpinPayment::Coins},   {0, 49, R::SpinPayment::CoinShop},
                        {0, 0, R::SpinPayment::CoinShop}, {-1, 100, R::SpinPayment::Coins}};
  for (const Case& c : cases) EXPECT_EQ(R::ChooseSpinPayment(c.tickets, c.coins), c.pay) << c.tickets << "/" << c.coins;
}

// The shown steps are the three lowest not yet taken, or fewer near the end. The next step to
// bring in is the lowest that is neither taken nor shown: with 1 taken and 2 and 3 shown it is 4.
// Steps start at 1, so 0 can mean that none is left.
TEST(OfferRules, SeriesPackShownAndNextSteps) {
  struct Case {
    std::vector<int> taken;
    std::vector<int> shown;
  };
  const Case cases[] = {
      {{}, {1, 2, 3}},
      {{1, 2, 3}, {4, 5, 6}},
      {{2}, {1, 3, 4}},  // a step taken out of order leaves the earlier one first
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27}, {28, 29}},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29},
       {}}};
  for (const Case& c : cases) EXPECT_EQ(R::SeriesPackShownSteps(c.taken, 29), c.shown);
  EXPECT_EQ(R::SeriesPackNextStep({1}, {2, 3}, 29), 4);
  EXPECT_EQ(R::SeriesPackNextStep(
                {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27},
                {28, 29}, 29),
            0);
}

// One filling adds 20, 35 or 40 jewels at steps 0, 1 and 2, cut to the room left: 690 of 700 takes
// 10. Whether the bank was full is judged before adding, so going from 399 to 400 does not ask to
// open; the next filling finds it full and does. A step outside 0 to 2 adds nothing and asks
// nothing, whatever the flags.
TEST(OfferRules, PiggyBankFilling) {
  struct Case {
    int step, jewel;
    bool firstNotFull, firstFull;
    int added, after;
    bool wasFull, askNotFull, askFull;
  };
  const Case cases[] = {
      {0, 0, true, true, 20, 20, false, true, false},
      {0, 20, false, true, 20, 40, false, false, false},
      {0, 399, false, true, 1, 400, false, false, false},  // capped at the capacity, not 419
      {0, 400, false, true, 0, 400, true, false, true},    // found full: asks once
      {0, 400, false, false, 0, 400, true, false, false},
      {1, 690, false, false, 10, 700, false, false, false},
      {1, 0, false, false, 35, 35, false, false, false},
      {2, 0, false, false, 40, 40, false, false, false},
      {2, 1000, false, true, 0, 1000, true, false, true},
      {-1, 0, true, true, 0, 0, false, false, false},  // the bank is over
      {3, 0, true, true, 0, 0, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "step " << c.step << " jewel " << c.jewel);
    const R::PiggyFill f = R::FillPiggyBank(c.step, c.jewel, c.firstNotFull, c.firstFull);
    EXPECT_EQ(f.added, c.added);
    EXPECT_EQ(f.jewelAfter, c.after);
    EXPECT_EQ(f.wasFull, c.wasFull);
    EXPECT_EQ(f.askOpenNotFull, c.askNotFull);
    EXPECT_EQ(f.askOpenFull, c.askFull);
  }
  // The step data comes as a pointer, so it is checked before use. Its 60 is the rate that the
  // popup shows as "60% off" at step 1.
  ASSERT_NE(R::PiggyBankStep(1), nullptr);
  EXPECT_EQ(R::PiggyBankStep(1)->saleRate, 60);
}

// The order of the checks decides the button. Row 1 with its free turn stays Free even when the
// limit is reached; the same flag on row 3 changes nothing. Then comes the limit, so row 8 is sold
// out despite 999 coins. Last is the price, where having exactly 10 for 10 is enough and 9
// disables the button.
TEST(OfferRules, SeasonShopRowButtons) {
  using B = R::SeasonRowButton;
  struct Case {
    int id, made, limit;
    bool free;
    int coins, price;
    B button;
  };
  const Case cases[] = {
      {1, 0, 3, true, 0, 15, B::Free},       {1, 0, 3, false, 15, 15, B::Buy},       {1, 3, 3, true, 100, 15, B::Free},
      {1, 3, 3, false, 100, 15, B::SoldOut}, {3, 0, 3, true, 9, 10, B::BuyDisabled}, {3, 2, 3, false, 10, 10, B::Buy},
      {8, 1, 1, false, 999, 50, B::SoldOut}, {8, 0, 1, false, 50, 50, B::Buy},
  };
  for (const Case& c : cases)
    EXPECT_EQ(R::SeasonShopRowButton(c.id, c.made, c.limit, c.free, c.coins, c.price), c.button) << "row " << c.id;
}

// The key is the year times 1000 plus the day of the year: 31 October 2021 is day 304, which gives
// 2021304. Neighbouring days within a year differ by 1, but the step over New Year is larger, so
// keys tell days apart and do not count them.
TEST(OfferRules, DayKeysCarryTheYearAndVipTextsTurn) {
  auto day = [](int y, int m, int d) {
    return *engine::DateTime::FromParts(y, m, d, 12, 0, 0, 0, engine::DateTimeKind::Local);
  };
  EXPECT_EQ(R::DayKey(day(2021, 10, 31)), 2021304);
  EXPECT_NE(R::DayKey(day(2021, 10, 31)), R::DayKey(day(2022, 10, 31))) << "the same day a year later is another day";
  EXPECT_NE(R::DayKey(day(2020, 12, 31)), R::DayKey(day(2021, 12, 31)));
  EXPECT_EQ(R::DayKey(day(2021, 1, 1)) + 1, R::DayKey(day(2021, 1, 2)));
  struct Case {
    int count, text;
  };
  // Fourteen texts numbered from 1 are used in turn, as count modulo 14 plus 1: 13 gives 14, and
  // 14 starts again at 1.
  for (const Case& c : {Case{0, 1}, Case{1, 2}, Case{13, 14}, Case{14, 1}, Case{27, 14}, Case{28, 1}})
    EXPECT_EQ(R::VipDailyTextNumber(c.count), c.text) << c.count;
}

}  // namespace
