/*
 * Checks the shell's small helpers with fixed inputs: time and number texts, timestamps, remaining
 * time, colours, random ranges, grid resizing, shuffling and reading a country code. Most cases
 * call a static function and compare its result directly. The clock and the global random source
 * are shared by the whole process, so a test that depends on one sets or seeds it first. Where bad
 * input should be reported, a LogCapture counts the warnings under the helper's tag.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/platform/clock.h"
#include "shell/fernwick/convert_format.h"
#include "shell/fernwick/util.h"
#include "shell/location_data.h"
#include "shell/random_extensions.h"
#include "tests/support/log_capture.h"

namespace oak {
namespace {

using engine::DateTime;
using engine::DateTimeKind;
using fernwick::ConvertFormat;
using fernwick::Util;
using oaktest::LogCapture;

// The largest unit does not wrap: 6000 seconds read "100:00" as minutes and "01:40:00" as hours,
// and 360000 seconds reach "100:00:00" rather than turning into days.
TEST(ConvertFormat, MinutesAndHoursAreNotLimited) {
  struct Case {
    int64_t s;
    const char* ms;
    const char* hms;
  } cases[] = {
      {0, "00:00", "00:00:00"},    {59, "00:59", "00:00:59"},    {61, "01:01", "00:01:01"},
      {3600, "60:00", "01:00:00"}, {6000, "100:00", "01:40:00"}, {360000, "6000:00", "100:00:00"},
      {-5, "00:00", "00:00:00"},  // negative spans read as 0, never "00:-05"
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ConvertFormat::ConvertTimToMS(c.s), c.ms) << c.s;
    EXPECT_EQ(ConvertFormat::ConvertTimeToHMS(c.s), c.hms) << c.s;
  }
  EXPECT_EQ(ConvertFormat::ConvertNumberToCurrency(1234567), "1,234,567");
}

TEST(ConvertFormat, UnixConversions) {
  // The manual clock also sets the local zone, here five hours behind UTC. One billion seconds is
  // 2001-09-09 01:46:40 UTC, hence 20:46:40 on the day before. The clock is reset before the
  // checks so the zone does not leak into later ones.
  engine::Clock::UseManual(0, -5 * 3600);
  DateTime local = ConvertFormat::UnixTimeStampToDateTime(1e9);
  engine::Clock::Reset();
  EXPECT_EQ(local.Kind(), DateTimeKind::Local);
  EXPECT_EQ(local.Format(DateTime::kSortablePattern), "2001-09-08 20:46:40");
  // One more than the largest signed 32-bit value, so the result has to be 64 bits wide.
  EXPECT_EQ(ConvertFormat::ConvertToTimestamp(DateTime(2038, 1, 19, 3, 14, 8, 0, DateTimeKind::Local)), 2147483648LL);
  // This moment lies 0.999 seconds before the epoch; rounding down would give -1, not 0.
  EXPECT_EQ(ConvertFormat::ConvertToTimestamp(DateTime(1969, 12, 31, 23, 59, 59, 1)), 0);
}

TEST(ConvertFormat, RemainTime) {
  LogCapture log;
  DateTime now(2024, 5, 1, 12, 0, 0, 0, DateTimeKind::Utc);
  // The time left runs from now to the end, not from the start: 24 hours are 86400000 ms. An end
  // already past gives a negative span, as the next check shows, so callers must expect values
  // below zero.
  EXPECT_EQ(ConvertFormat::GetRemainTime("2024-04-01 00:00:00", "2024-05-02 12:00:00", now).TotalMilliseconds(),
            86400000);
  EXPECT_EQ(ConvertFormat::GetRemainTime("2024-04-01", "2024-05-01 11:00:00", now).TotalMilliseconds(), -3600000);
  EXPECT_EQ(ConvertFormat::GetRemainTime("x", "2024-05-01T13:00:00+01:00", now).TotalMilliseconds(), 0);
  EXPECT_EQ(ConvertFormat::GetRemainTime("never", "2024-05-02 12:00:00", now).TotalMilliseconds(), 0);
  EXPECT_EQ(ConvertFormat::GetRemainTime("2024-04-01", "", now).TotalMilliseconds(), 0);
  // Three of the calls above carry a start or end that is not a date, and each must yield zero
  // without throwing.
  EXPECT_EQ(log.Warnings("[ConvertFormat]"), 3);
}

TEST(ConvertFormat, ZonedEndTimeIsCountedInUtc) {
  DateTime now(2024, 5, 1, 12, 0, 0, 0, DateTimeKind::Utc);
  // 14:00 at +01:00 is 13:00 UTC, one hour after now. Ignoring the offset would give two hours.
  EXPECT_EQ(ConvertFormat::GetRemainTime("2024-04-01", "2024-05-01T14:00:00+01:00", now).TotalMilliseconds(), 3600000);
}

TEST(ConvertFormat, Colors) {
  // Channels are divided by 255, so 51 becomes 0.2, and an omitted alpha means opaque. Values
  // outside 0 to 255 are clamped, as the last check shows.
  EXPECT_EQ(ConvertFormat::ConvertColor(255, 0, 51), (engine::Color{1, 0, 0.2f, 1}));
  EXPECT_EQ(ConvertFormat::ConvertColor(0, 255, 0, 102), (engine::Color{0, 1, 0, 0.4f}));
  EXPECT_EQ(ConvertFormat::ConvertColor(300, -20, 128, 999), (engine::Color{1, 0, 128 / 255.0f, 1}));
}

TEST(FernwickUtil, IntRangeExcludesTheTop) {
  engine::Random::Global().Seed(11);
  EXPECT_EQ(Util::RandomRange(5, 6), 5);
  // An empty range returns its lower bound instead of failing, even at the largest int.
  EXPECT_EQ(Util::RandomRange(5, 5), 5);
  EXPECT_EQ(Util::RandomRange(INT32_MAX, INT32_MAX), INT32_MAX);
  bool sawMin = false, sawTopMinusOne = false;
  // Only -2 to 2 can come up, so 500 draws from a fixed seed are ample to meet both ends, and the
  // run repeats exactly.
  for (int i = 0; i < 500; ++i) {
    int v = Util::RandomRange(-2, 3);
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 3);
    sawMin |= v == -2;
    sawTopMinusOne |= v == 2;
  }
  EXPECT_TRUE(sawMin);
  EXPECT_TRUE(sawTopMinusOne);
}

// Unlike the int version, the float one may return its upper bound and accepts the bounds
// reversed.
TEST(FernwickUtil, FloatRangeInEitherOrder) {
  engine::Random::Global().Seed(12);
  for (int i = 0; i < 200; ++i) {
    float a = Util::RandomRange(1.0f, 2.0f);
    float b = Util::RandomRange(2.0f, 1.0f);
    ASSERT_TRUE(a >= 1.0f && a <= 2.0f) << a;
    ASSERT_TRUE(b >= 1.0f && b <= 2.0f) << b;
  }
  EXPECT_EQ(Util::RandomRange(3.0f, 3.0f), 3.0f);
}

TEST(FernwickUtil, ResizeArrayCopiesTheOverlap) {
  std::vector<std::vector<int>> grid = {{1, 2, 3}, {4, 5, 6}};
  // Rows come first, then columns: going from 2x3 to 3x2 drops the third column and adds a row of
  // zeros. A negative row count gives no rows, while a negative column count keeps the rows but
  // leaves them empty.
  EXPECT_EQ(Util::ResizeArray(grid, 3, 2), (std::vector<std::vector<int>>{{1, 2}, {4, 5}, {0, 0}}));
  EXPECT_EQ(Util::ResizeArray(grid, 1, 4), (std::vector<std::vector<int>>{{1, 2, 3, 0}}));
  EXPECT_TRUE(Util::ResizeArray(grid, -1, 3).empty());
  EXPECT_EQ(Util::ResizeArray(grid, 2, -4), (std::vector<std::vector<int>>{{}, {}}));
  // Each row is copied up to its own length, so the short first row is padded with a zero instead
  // of being read past its end.
  std::vector<std::vector<int>> ragged = {{1}, {2, 3, 4}};
  EXPECT_EQ(Util::ResizeArray(ragged, 2, 2), (std::vector<std::vector<int>>{{1, 0}, {2, 3}}));
}

TEST(RandomExtensions, CallerSeededSourceRepeatsTheOrder) {
  std::vector<int> base{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  engine::Random r1(99), r2(99);
  auto a = base, b = base;
  RandomExtensions::Shuffle(r1, a);
  RandomExtensions::Shuffle(r2, b);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, base);
  // The global source is not touched.
  engine::Random::Global().Seed(5);
  // This is a copy of the generator's state. If the shuffle drew from the global source, its next
  // number would no longer match the copy's.
  engine::Random before = engine::Random::Global();
  RandomExtensions::Shuffle(r1, a);
  EXPECT_EQ(engine::Random::Global().NextU32(), before.NextU32());
}

TEST(LocationData, ReadsTheCountryCode) {
  EXPECT_EQ(LocationData::FromJson(R"({"status":"success","countryCode":"KR"})")->countryCode, "KR");
  // A code of the wrong type, or none at all, still gives a record, with an empty code. Only text
  // that is not a JSON object gives no value.
  EXPECT_EQ(LocationData::FromJson(R"({"countryCode":7})")->countryCode, "");
  EXPECT_EQ(LocationData::FromJson("{}")->countryCode, "");
  LogCapture log;
  EXPECT_FALSE(LocationData::FromJson("<html>").has_value());
  EXPECT_FALSE(LocationData::FromJson("[]").has_value());
  EXPECT_EQ(log.Warnings("[Location]"), 2);
}

}  // namespace
}  // namespace oak
