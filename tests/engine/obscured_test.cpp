/*
 * Checks a number wrapper that reads and computes like its plain type while the bits it stores
 * differ from the value. The tests cover arithmetic and comparison, integer overflow and division
 * by zero, and the stored form across instances and after a new key.
 */
#include "engine/platform/obscured.h"

#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <set>

#include "tests/support/log_capture.h"

namespace {

using engine::Obscured;

TEST(Obscured, ArithmeticAndComparisonReadLikeThePlainType) {
  Obscured<int32_t> coins = 100;
  // By steps: 150, 120, 240, 80; then 80 % 7 leaves 3.
  coins += 50;
  coins -= 30;
  coins *= 2;
  coins /= 3;
  EXPECT_EQ(coins, 80);
  coins %= 7;
  EXPECT_EQ(coins, 3);
  EXPECT_EQ(coins++, 3);
  EXPECT_EQ(++coins, 5);
  EXPECT_EQ(--coins, 4);
  EXPECT_EQ(coins + 1, 5);  // mixed arithmetic reads the plain value
  Obscured<int32_t> other = 4;
  EXPECT_TRUE(coins == other);
  EXPECT_TRUE(coins < 10 && coins > 3 && 5 > coins);
  Obscured<int32_t> copy = coins;
  copy += 1;
  EXPECT_EQ(coins, 4);  // copies are independent values
  EXPECT_EQ(copy, 5);

  Obscured<int64_t> stamp = int64_t{1} << 40;
  stamp += 5;
  EXPECT_EQ(stamp, (int64_t{1} << 40) + 5);
  Obscured<float> ratio = 1.5f;
  ratio *= 2.0f;
  ratio -= 0.25f;
  EXPECT_FLOAT_EQ(ratio, 2.75f);
  Obscured<bool> flag;
  EXPECT_FALSE(flag);
  flag = true;
  EXPECT_TRUE(flag);
  EXPECT_TRUE(!flag == false);

  int32_t values[8] = {};
  Obscured<int32_t> stock[8];
  for (int i = 0; i < 8; ++i) stock[i] = values[i] = i * 3;
  for (int i = 0; i < 8; ++i) EXPECT_EQ(stock[i], values[i]);
}

// Overflow wraps around as in two's complement. A zero divisor leaves the value at 12 and logs one
// error for each attempt, hence the count of 2.
TEST(Obscured, IntegersWrapAndDivisionByZeroIsRefused) {
  Obscured<int32_t> v = std::numeric_limits<int32_t>::max();
  v += 1;
  EXPECT_EQ(v, std::numeric_limits<int32_t>::min());
  v /= -1;  // min / -1 wraps to min instead of trapping
  EXPECT_EQ(v, std::numeric_limits<int32_t>::min());
  v = 12;
  oaktest::LogCapture log;
  v /= 0;
  EXPECT_EQ(v, 12);
  v %= 0;
  EXPECT_EQ(v, 12);
  EXPECT_EQ(log.Count("[Obscured]", engine::LogType::Error), 2);
}

TEST(Obscured, StoredBitsAreNotThePlainValueAndDifferPerInstance) {
  std::set<uint32_t> hidden;
  for (int i = 0; i < 64; ++i) {
    Obscured<int32_t> v = 5000;
    EXPECT_NE(v.HiddenBits(), 5000u);
    hidden.insert(v.HiddenBits());
  }
  // The bound leaves room for a few chance repeats among the 64 instances.
  EXPECT_GT(hidden.size(), 60u);  // the same value looks different in each instance
  Obscured<float> f = 1.0f;
  EXPECT_NE(f.HiddenBits(), std::bit_cast<uint32_t>(1.0f));
  Obscured<int64_t> l = 0;
  EXPECT_NE(l.HiddenBits(), 0u);
  auto before = l.HiddenBits();
  // A new key changes the stored bits but keeps the value, even for zero.
  l.Rekey();
  EXPECT_NE(l.HiddenBits(), before);
  EXPECT_EQ(l, 0);
}

}  // namespace
