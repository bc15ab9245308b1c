/*
 * Pins down the DateTime class: calendar fields from a millisecond count and back, arithmetic,
 * text parsing and zone conversion. Most tests never touch the zone and use plain TEST, while
 * those that convert between local and UTC take the FixedZone fixture, which installs a fixed
 * offset through a static hook. Bad fields and out-of-range results are expected to give a defined
 * value and a log line, and bad text an empty optional.
 */
#include "shell/date_time.h"

#include <gtest/gtest.h>

#include "shell/date_time_extensions.h"
#include "tests/shell/log_capture.h"

namespace oak {
namespace {

using oaktest::LogCapture;

// Local time is UTC+9 in these tests, whatever zone the machine is in.
class FixedZone : public ::testing::Test {
 protected:
  // The hook gives the offset in seconds and ignores its argument, so the zone has no daylight
  // saving changes.
  void SetUp() override { DateTime::SetLocalOffsetHook([](int64_t) { return int64_t{9 * 3600}; }); }
  // The hook is static and outlives the fixture; clearing it brings back the system zone that
  // DefaultIsTheSystemZone relies on.
  void TearDown() override { DateTime::SetLocalOffsetHook(nullptr); }
};

TEST(DateTimeCalendar, FieldsOfReadings) {
  struct Case {
    int64_t ms;
    // Day of year counts from 1, so 29 February is 31 + 29 = 60. Weekday counts from Sunday as 0,
    // so the epoch, a Thursday, has 4.
    int y, mo, d, h, mi, s, milli, dayOfYear, weekday;
  } cases[] = {
      {0, 1970, 1, 1, 0, 0, 0, 0, 1, 4},
      {-1, 1969, 12, 31, 23, 59, 59, 999, 365, 3},
      {951782400000, 2000, 2, 29, 0, 0, 0, 0, 60, 2},
      {1709251199000, 2024, 2, 29, 23, 59, 59, 0, 60, 4},
      {1704067199999, 2023, 12, 31, 23, 59, 59, 999, 365, 0},
      {1735603200000, 2024, 12, 31, 0, 0, 0, 0, 366, 2},
      {4102444800000, 2100, 1, 1, 0, 0, 0, 0, 1, 5},
      {DateTime::kMinMilliseconds, 1, 1, 1, 0, 0, 0, 0, 1, 1},
      {DateTime::kMaxMilliseconds, 9999, 12, 31, 23, 59, 59, 999, 365, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ms);
    DateTime t = DateTime::FromUnixMilliseconds(c.ms);
    // The row for -1 ms shows that fields are rounded down: it reads as the last millisecond of
    // 1969, not as a negative time on the first day of 1970.
    EXPECT_EQ(t.Year(), c.y);
    EXPECT_EQ(t.Month(), c.mo);
    EXPECT_EQ(t.Day(), c.d);
    EXPECT_EQ(t.Hour(), c.h);
    EXPECT_EQ(t.Minute(), c.mi);
    EXPECT_EQ(t.Second(), c.s);
    EXPECT_EQ(t.Millisecond(), c.milli);
    EXPECT_EQ(t.DayOfYear(), c.dayOfYear);
    EXPECT_EQ(t.DayOfWeek(), c.weekday);
    // The way back: building the date from its fields gives the same count, with no zone shift for
    // an unspecified kind.
    EXPECT_EQ(DateTime(c.y, c.mo, c.d, c.h, c.mi, c.s, c.milli).UnixMilliseconds(), c.ms);
  }
}

TEST(DateTimeCalendar, DateIsMidnightAlsoBefore1970) {
  EXPECT_EQ(DateTime(2024, 3, 5, 13, 2, 3).Date(), DateTime(2024, 3, 5));
  // Cutting the count towards zero would land on 1 January 1970 here; the day has to be rounded
  // down.
  EXPECT_EQ(DateTime(1969, 12, 31, 23, 0, 0).Date(), DateTime(1969, 12, 31));
  EXPECT_EQ(DateTime(2024, 3, 5, 1, 0, 0, 0, DateTimeKind::Utc).Date().Kind(), DateTimeKind::Utc);
}

TEST(DateTimeCalendar, InvalidFieldsGiveTheEpochAndALogLine) {
  // Must exist before the dates below are built, as it counts the warnings they log.
  LogCapture log;
  struct Case {
    int y, mo, d, h, mi, s;
  } cases[] = {{2023, 2, 29, 0, 0, 0}, {2024, 13, 1, 0, 0, 0}, {2024, 0, 1, 0, 0, 0},
               {2024, 1, 32, 0, 0, 0}, {2024, 1, 1, 24, 0, 0}, {2024, 1, 1, 0, 60, 0},
               {2024, 1, 1, 0, 0, -1}, {0, 1, 1, 0, 0, 0},     {10000, 1, 1, 0, 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(DateTime(c.y, c.mo, c.d, c.h, c.mi, c.s).UnixMilliseconds(), 0);
  }
  // One warning for each row of the table, so a new row needs this number raised too.
  EXPECT_EQ(log.Warnings("[DateTime] invalid date"), 9);
}

TEST(DateTimeCalendar, ArithmeticClampsAtTheCalendarEnds) {
  LogCapture log;
  EXPECT_EQ(DateTime(2024, 1, 31).AddDays(1), DateTime(2024, 2, 1));
  EXPECT_EQ(DateTime(2024, 1, 1).AddSeconds(-0.5), DateTime(2023, 12, 31, 23, 59, 59, 500));
  // 1e12 days are 8.64e19 ms, more than an int64_t can hold, so the limit has to be applied before
  // the value becomes an integer.
  EXPECT_EQ(DateTime(2024, 1, 1).AddDays(1e12).UnixMilliseconds(), DateTime::kMaxMilliseconds);
  EXPECT_EQ(DateTime(2024, 1, 1).AddMilliseconds(INT64_MIN).UnixMilliseconds(), DateTime::kMinMilliseconds);
  EXPECT_EQ(DateTime::FromUnixMilliseconds(INT64_MAX).UnixMilliseconds(), DateTime::kMaxMilliseconds);
  // One line for each of the three clamped results above; the two ordinary additions log nothing.
  EXPECT_EQ(log.Warnings("[DateTime]"), 3);
  EXPECT_EQ((DateTime(2024, 1, 2) - DateTime(2024, 1, 1)).count(), 86400000);
}

TEST(DateTimeParse, AcceptedForms) {
  struct Case {
    const char* text;
    const char* reading;
    int ms;
    DateTimeKind kind;
  } cases[] = {
      {"2024-03-05 13:02:03", "2024-03-05 13:02:03", 0, DateTimeKind::Unspecified},
      {"  2024-03-05 13:02:03\n", "2024-03-05 13:02:03", 0, DateTimeKind::Unspecified},
      {"2024-03-05", "2024-03-05 00:00:00", 0, DateTimeKind::Unspecified},
      {"2024/3/5 7:02", "2024-03-05 07:02:00", 0, DateTimeKind::Unspecified},
      {"2024-03-05T13:02:03.25", "2024-03-05 13:02:03", 250, DateTimeKind::Unspecified},
      {"2024-03-05T13:02:03.1234567", "2024-03-05 13:02:03", 123, DateTimeKind::Unspecified},
      {"2024-03-05T13:02:03Z", "2024-03-05 13:02:03", 0, DateTimeKind::Utc},
      {"2024-03-05T13:02:03+09:00", "2024-03-05 04:02:03", 0, DateTimeKind::Utc},
      {"2024-03-05T01:02:03-0130", "2024-03-05 02:32:03", 0, DateTimeKind::Utc},
      {"03/05/2024 13:02:03", "2024-03-05 13:02:03", 0, DateTimeKind::Unspecified},
      {"3/5/2024 1:02:03 PM", "2024-03-05 13:02:03", 0, DateTimeKind::Unspecified},
      {"3/5/2024 12:02:03 am", "2024-03-05 00:02:03", 0, DateTimeKind::Unspecified},
      {"3/5/2024 12:02:03 PM", "2024-03-05 12:02:03", 0, DateTimeKind::Unspecified},
      {"2/29/2024", "2024-02-29 00:00:00", 0, DateTimeKind::Unspecified},
  };
  // An offset in the text is taken off to reach UTC: 13:02:03+09:00 becomes 04:02:03, and
  // 01:02:03-0130 becomes 02:32:03. Without a zone mark the kind stays unspecified. Dates with the
  // year last are read month first, and 12 am is hour 0 while 12 PM stays 12.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto t = DateTime::Parse(c.text);
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->ToString(), c.reading);
    // ToString leaves out the fraction, so it is checked apart: .25 gives 250, and digits past the
    // third are dropped.
    EXPECT_EQ(t->Millisecond(), c.ms);
    EXPECT_EQ(t->Kind(), c.kind);
  }
}

TEST(DateTimeParse, RejectedForms) {
  // Near misses of accepted forms: a 13th month is not retried as a day, hour 13 does not go with
  // PM, an offset needs more than one digit, and minutes need two digits though an hour may have
  // one.
  for (const char* bad : {"", "   ", "garbage", "2024-13-01", "2023-02-29", "2024-03-05 25:00:00",
                          "2024-03-05 13:60", "2024-03-05 13:02:03 trailing", "2024-03-05T", "2024-03",
                          "13/05/2024", "3/5/2024 13:00 PM", "2024-03-05 13:02:03+9", "2024-03-05Z1",
                          "99999-01-01", "2024-03-05 1:2"}) {
    EXPECT_FALSE(DateTime::Parse(bad).has_value()) << bad;
  }
}

TEST_F(FixedZone, ZoneConversions) {
  DateTime local(2024, 1, 1, 9, 0, 0, 0, DateTimeKind::Local);
  DateTime utc = local.ToUniversalTime();
  EXPECT_EQ(utc.Kind(), DateTimeKind::Utc);
  EXPECT_EQ(utc.ToString(), "2024-01-01 00:00:00");
  EXPECT_EQ(utc.ToLocalTime().ToString(), "2024-01-01 09:00:00");
  EXPECT_EQ(utc.ToLocalTime().Kind(), DateTimeKind::Local);
  // Converting to the kind a time already has must not shift it a second time.
  EXPECT_EQ(utc.ToUniversalTime(), utc);
  EXPECT_EQ(local.ToLocalTime(), local);
  // Unspecified counts as local on the way to UTC and as UTC on the way to local.
  DateTime plain(2024, 1, 1, 9, 0, 0);
  EXPECT_EQ(plain.ToUniversalTime().ToString(), "2024-01-01 00:00:00");
  EXPECT_EQ(plain.ToLocalTime().ToString(), "2024-01-01 18:00:00");
}

TEST_F(FixedZone, UnixMilliseconds) {
  EXPECT_EQ(DateTimeExtensions::UtcDateTimeToTimeStamp(DateTime(1970, 1, 1, 0, 0, 1, 0, DateTimeKind::Utc)), 1000);
  EXPECT_EQ(DateTimeExtensions::UtcDateTimeToTimeStamp(DateTime(1970, 1, 1, 9, 0, 1, 0, DateTimeKind::Local)), 1000);
  EXPECT_EQ(DateTimeExtensions::UtcDateTimeToTimeStamp(DateTime(1970, 1, 1, 9, 0, 1, 0)), 1000);
  EXPECT_EQ(DateTimeExtensions::UtcDateTimeToTimeStamp(DateTime(2100, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc)),
            4102444800000LL);
  // The count is rounded down to whole seconds, so -1500 ms reads as second 58 with 500 ms left
  // over.
  DateTime t = DateTimeExtensions::TimeStampToUtcDateTime(-1500);
  EXPECT_EQ(t.Kind(), DateTimeKind::Utc);
  EXPECT_EQ(t.ToString(), "1969-12-31 23:59:58");
  EXPECT_EQ(t.Millisecond(), 500);
  EXPECT_EQ(DateTimeExtensions::TimeStampToUtcDateTime(1704067200123).ToString(), "2024-01-01 00:00:00");
  EXPECT_EQ(DateTimeExtensions::Epoch(), DateTime::FromUnixMilliseconds(0));
}

// Uses plain TEST so that no hook is installed.
TEST(DateTimeZone, DefaultIsTheSystemZone) {
  // Whatever the machine's zone, local and UTC must round-trip through the hook-less default.
  DateTime utc(2024, 6, 1, 12, 0, 0, 0, DateTimeKind::Utc);
  EXPECT_EQ(utc.ToLocalTime().ToUniversalTime(), utc);
}

}  // namespace
}  // namespace oak
