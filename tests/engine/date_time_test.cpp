/*
 * Checks a calendar date and time type and the clocks that supply it, mostly with tables of input
 * and expected result. The first tests cover formatting, strict and lenient parsing, calendar
 * fields and arithmetic, where a value is a count of milliseconds from 1970 plus a kind that says
 * local, UTC or unspecified. The later ones cover zone conversion, which goes through one
 * process-wide current clock. A test that installs a manual clock must therefore reset it before
 * it ends, or later tests would run on the wrong time and zone.
 */
#include "engine/platform/date_time.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <cmath>
#include <optional>
#include <string>

#include "engine/platform/clock.h"
#include "tests/support/log_capture.h"

namespace {

using engine::DateTime;
using engine::DateTimeKind;
using engine::TimeSpan;
using oaktest::LogCapture;

// The optional is dereferenced unchecked, so this helper may only be given dates that exist.
// Invalid fields are tested through FromParts and the constructor instead.
DateTime D(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return *DateTime::FromParts(y, mo, d, h, mi, s, ms);
}

// The text shows neither milliseconds nor kind, so tests that care about them check them
// separately.
std::string Sortable(DateTime t) { return t.Format(DateTime::kSortablePattern); }

// Local time is UTC+9 in these tests, whatever zone the machine is in.
class FixedZone : public ::testing::Test {
 protected:
  // The manual clock starts at the epoch; these tests use only its offset.
  void SetUp() override { engine::Clock::UseManual(0, 9 * 3600); }
  void TearDown() override { engine::Clock::Reset(); }
};

TEST(DateTime, FormatTable) {
  struct Row {
    DateTime t;
    const char* pattern;
    const char* out;
  };
  const Row rows[] = {
      {D(2024, 3, 7, 9, 5, 2), "yyyy-MM-dd HH:mm:ss", "2024-03-07 09:05:02"},
      {D(2024, 3, 7, 9, 5, 2), "MM/dd/yyyy HH:mm:ss", "03/07/2024 09:05:02"},
      {D(1, 1, 1), "yyyy-MM-dd HH:mm:ss", "0001-01-01 00:00:00"},
      {D(9999, 12, 31, 23, 59, 59, 999), "yyyy-MM-dd HH:mm:ss.fff", "9999-12-31 23:59:59.999"},
      {D(1969, 12, 31, 23, 59, 59), "yyyy-MM-dd HH:mm:ss", "1969-12-31 23:59:59"},  // before the epoch
      {D(2024, 3, 7, 9, 5, 2, 40), "M/d/yy H:m:s.ff", "3/7/24 9:5:2.04"},
      {D(2024, 12, 25, 18, 0, 0), "dd.MM. HH'h'", "25.12. 18'h'"},  // other characters are literal
  };
  // The fraction is cut to as many digits as the pattern has: 40 ms is 040, and "ff" keeps 04.
  for (const Row& r : rows) EXPECT_EQ(r.t.Format(r.pattern), r.out) << r.pattern;
  EXPECT_EQ(D(2024, 3, 7, 9, 5, 2).ToString(), "03/07/2024 09:05:02");
}

TEST(DateTime, ParseExactTable) {
  struct Row {
    const char* text;
    const char* pattern;
    std::optional<DateTime> out;
  };
  const char* kSort = "yyyy-MM-dd HH:mm:ss";
  const char* kGen = "MM/dd/yyyy HH:mm:ss";
  // The year needs its four digits, while the other fields may have one. Blanks around the text
  // are ignored, but anything else left over after the pattern makes the parse fail.
  const Row rows[] = {
      {"2024-03-07 09:05:02", kSort, D(2024, 3, 7, 9, 5, 2)},
      {"  2024-03-07 09:05:02 ", kSort, D(2024, 3, 7, 9, 5, 2)},
      {"2024-3-7 9:05:02", kSort, D(2024, 3, 7, 9, 5, 2)},  // one-digit fields are read
      {"2024-02-29 00:00:00", kSort, D(2024, 2, 29)},
      {"03/07/2024 09:05:02", kGen, D(2024, 3, 7, 9, 5, 2)},
      {"12/31/1999 23:59:59", kGen, D(1999, 12, 31, 23, 59, 59)},
      {"2023-02-29 00:00:00", kSort, std::nullopt},  // no such day
      {"2024-13-01 00:00:00", kSort, std::nullopt},
      {"2024-00-10 00:00:00", kSort, std::nullopt},
      {"2024-01-32 00:00:00", kSort, std::nullopt},
      {"2024-01-01 24:00:00", kSort, std::nullopt},
      {"2024-01-01 10:60:00", kSort, std::nullopt},
      {"2024-01-01 10:00", kSort, std::nullopt},      // cut short
      {"2024-01-01 10:00:00x", kSort, std::nullopt},  // trailing text
      {"24-01-01 10:00:00", kSort, std::nullopt},     // two-digit year
      {"2024/01/01 10:00:00", kSort, std::nullopt},   // wrong separators
      {"07/03/2024 09:05:02", kSort, std::nullopt},   // the other form
      {"13/07/2024 09:05:02", kGen, std::nullopt},    // day-first text read month-first
      {"", kSort, std::nullopt},
      {"garbage", kGen, std::nullopt},
  };
  for (const Row& r : rows) EXPECT_EQ(DateTime::ParseExact(r.text, r.pattern), r.out) << "\"" << r.text << "\"";
  // Format and parse are inverse on both stored forms.
  DateTime t = D(2031, 11, 5, 17, 45, 9);
  // The sample time has no milliseconds because neither pattern writes them; with a fraction the
  // round trip could not return an equal value.
  for (auto p : {DateTime::kSortablePattern, DateTime::kGeneralPattern}) {
    EXPECT_EQ(DateTime::ParseExact(t.Format(p), p), t);
  }
}

TEST(DateTime, Iso8601Table) {
  struct Row {
    const char* text;
    std::optional<DateTime> out;
    DateTimeKind kind;
  };
  using K = DateTimeKind;
  // An offset is taken away to reach UTC: 09:05 at +09:00 becomes 00:05, and 01:05 at -0230
  // becomes 03:35. Digits past the third of a fraction are cut, not rounded. Unlike the lenient
  // reader, this one insists on two-digit months, days and hours.
  const Row rows[] = {
      {"2024-03-07", D(2024, 3, 7), K::Unspecified},
      {"2024-03-07T09:05", D(2024, 3, 7, 9, 5), K::Unspecified},
      {"2024-03-07T09:05:02", D(2024, 3, 7, 9, 5, 2), K::Unspecified},
      {"2024-03-07 09:05:02", D(2024, 3, 7, 9, 5, 2), K::Unspecified},
      {"2024-03-07T09:05:02.5", D(2024, 3, 7, 9, 5, 2, 500), K::Unspecified},
      {"2024-03-07T09:05:02.1234567", D(2024, 3, 7, 9, 5, 2, 123), K::Unspecified},
      {"2024-03-07T09:05:02Z", D(2024, 3, 7, 9, 5, 2), K::Utc},
      {"2024-03-07T09:05:02+09:00", D(2024, 3, 7, 0, 5, 2), K::Utc},
      {"2024-03-07T01:05:02-0230", D(2024, 3, 7, 3, 35, 2), K::Utc},
      {"2024-01-01T05:00:00+09", D(2023, 12, 31, 20, 0, 0), K::Utc},  // across a year
      {"2024-03-07T09:05:02.1234567+00:00", D(2024, 3, 7, 9, 5, 2, 123), K::Utc},
      {"2024-3-7", std::nullopt, K::Unspecified},
      {"2024-03-07T9:05:02", std::nullopt, K::Unspecified},
      {"2024-03-07T09:05:02.", std::nullopt, K::Unspecified},
      {"2024-03-07T09:05:02+14:00", D(2024, 3, 6, 19, 5, 2), K::Utc},
      {"2024-03-07T09:05:02+25:00", std::nullopt, K::Unspecified},
      {"2024-03-07T09:05:02-15:00", std::nullopt, K::Unspecified},  // no zone is that far out
      {"2024-03-07T09:05:02 UTC", std::nullopt, K::Unspecified},
      {"2024-02-30", std::nullopt, K::Unspecified},
      {"", std::nullopt, K::Unspecified},
  };
  for (const Row& r : rows) {
    auto got = DateTime::ParseIso8601(r.text);
    EXPECT_EQ(got, r.out) << r.text;
    // Equality compares the reading and ignores the kind, as the same D value matches both UTC and
    // unspecified rows, so the kind needs its own check. In rejected rows the kind column is not
    // used.
    if (got && r.out) { EXPECT_EQ(got->Kind(), r.kind) << r.text; }
    // The lenient reader takes every ISO text the same way.
    if (r.out) {
      auto lenient = DateTime::Parse(r.text);
      EXPECT_EQ(lenient, r.out) << r.text;
      if (lenient) { EXPECT_EQ(lenient->Kind(), r.kind) << r.text; }
    }
  }
}

TEST(DateTime, CalendarFields) {
  // Indexed by the numeric value of DayOfWeek, which ties Sunday to 0 and Saturday to 6.
  static constexpr const char* kDayNames[7] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
  struct Row {
    int64_t ms;
    int y, mo, d, h, mi, s, milli, dayOfYear;
    const char* weekday;
  };
  // The rows sit on edges. One millisecond before the epoch must read 1969-12-31 23:59:59.999,
  // which needs division that rounds down, not toward zero. The two values around 1704067200000
  // differ by 1 ms and go from day 365 of 2023 to day 1 of 2024, and the leap years 2000 and 2024
  // reach day 60 on 29 February.
  const Row rows[] = {
      {0, 1970, 1, 1, 0, 0, 0, 0, 1, "THU"},
      {-1, 1969, 12, 31, 23, 59, 59, 999, 365, "WED"},
      {-3600000, 1969, 12, 31, 23, 0, 0, 0, 365, "WED"},
      {951782400000, 2000, 2, 29, 0, 0, 0, 0, 60, "TUE"},
      {951868800000, 2000, 3, 1, 0, 0, 0, 0, 61, "WED"},
      {1703980800000, 2023, 12, 31, 0, 0, 0, 0, 365, "SUN"},
      {1704067199999, 2023, 12, 31, 23, 59, 59, 999, 365, "SUN"},
      {1704067200000, 2024, 1, 1, 0, 0, 0, 0, 1, "MON"},
      {1709164800000, 2024, 2, 29, 0, 0, 0, 0, 60, "THU"},
      {1709251199000, 2024, 2, 29, 23, 59, 59, 0, 60, "THU"},
      {1735603200000, 2024, 12, 31, 0, 0, 0, 0, 366, "TUE"},
      {1735689540000, 2024, 12, 31, 23, 59, 0, 0, 366, "TUE"},
      {1749859200000, 2025, 6, 14, 0, 0, 0, 0, 165, "SAT"},
      {4102444800000, 2100, 1, 1, 0, 0, 0, 0, 1, "FRI"},
      {DateTime::kMinMs, 1, 1, 1, 0, 0, 0, 0, 1, "MON"},
      {DateTime::kMaxMs, 9999, 12, 31, 23, 59, 59, 999, 365, "FRI"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.ms);
    DateTime t = DateTime::FromUnixMs(r.ms);
    EXPECT_EQ(t.Year(), r.y);
    EXPECT_EQ(t.Month(), r.mo);
    EXPECT_EQ(t.Day(), r.d);
    EXPECT_EQ(t.Hour(), r.h);
    EXPECT_EQ(t.Minute(), r.mi);
    EXPECT_EQ(t.Second(), r.s);
    EXPECT_EQ(t.Millisecond(), r.milli);
    EXPECT_EQ(t.DayOfYear(), r.dayOfYear);
    EXPECT_EQ(t.WeekdayName(), r.weekday);
    EXPECT_STREQ(kDayNames[static_cast<int>(t.DayOfWeek())], r.weekday);
    // The reverse direction: the same fields, given to the constructor and to FromParts, must lead
    // back to the row's milliseconds.
    EXPECT_EQ(DateTime(r.y, r.mo, r.d, r.h, r.mi, r.s, r.milli).UnixMs(), r.ms);
    EXPECT_EQ(D(r.y, r.mo, r.d, r.h, r.mi, r.s, r.milli), t);
  }
  // Date is midnight at the start of the reading's day, also before the epoch, same kind.
  EXPECT_EQ(D(1969, 12, 31, 23, 30).Date(), D(1969, 12, 31));
  EXPECT_EQ(DateTime(1969, 12, 31, 23, 0, 0).Date(), DateTime(1969, 12, 31));
  EXPECT_EQ(DateTime(2024, 3, 5, 13, 2, 3).Date(), DateTime(2024, 3, 5));
  EXPECT_EQ(DateTime(2024, 3, 5, 1, 0, 0, 0, DateTimeKind::Utc).Date().Kind(), DateTimeKind::Utc);
  EXPECT_EQ(D(1969, 12, 31, 23, 30).Hour(), 23);
  // A day that the target month lacks is pulled back to its last day, so 31 January plus one month
  // is 29 February in 2024 and 28 February in 2023. It does not spill over into March.
  EXPECT_EQ(D(2024, 1, 31).AddMonths(1), D(2024, 2, 29));
  EXPECT_EQ(D(2023, 1, 31).AddMonths(1), D(2023, 2, 28));
  EXPECT_EQ(D(2024, 11, 15).AddMonths(3), D(2025, 2, 15));
  EXPECT_EQ(D(2024, 2, 29).AddYears(1), D(2025, 2, 28));
  EXPECT_EQ(D(2024, 12, 31, 22).AddHours(3), D(2025, 1, 1, 1));
  EXPECT_EQ(D(2024, 3, 1).AddDays(-1), D(2024, 2, 29));
  EXPECT_EQ(DateTime(2024, 1, 31).AddDays(1), DateTime(2024, 2, 1));
  // The step is a floating-point number, so half a second is kept as 500 ms.
  EXPECT_EQ(DateTime(2024, 1, 1).AddSeconds(-0.5), DateTime(2023, 12, 31, 23, 59, 59, 500));
  // A century year is a leap year only when it divides by 400, so 1900 has 28 days in February and
  // 2000 has 29.
  EXPECT_EQ(DateTime::DaysInMonth(1900, 2), 28);
  EXPECT_EQ(DateTime::DaysInMonth(2000, 2), 29);
}

TEST(DateTime, InvalidFieldsGiveTheEpochAndALogLine) {
  LogCapture log;
  struct Case {
    int y, mo, d, h, mi, s;
  } cases[] = {{2023, 2, 29, 0, 0, 0}, {2024, 13, 1, 0, 0, 0}, {2024, 0, 1, 0, 0, 0},
               {2024, 1, 32, 0, 0, 0}, {2024, 1, 1, 24, 0, 0}, {2024, 1, 1, 0, 60, 0},
               {2024, 1, 1, 0, 0, -1}, {0, 1, 1, 0, 0, 0},     {10000, 1, 1, 0, 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(DateTime(c.y, c.mo, c.d, c.h, c.mi, c.s).UnixMs(), 0);
    EXPECT_EQ(DateTime::FromParts(c.y, c.mo, c.d, c.h, c.mi, c.s), std::nullopt);
  }
  // One warning for each of the nine constructor calls. FromParts was given the same fields and
  // added none, because its empty result already tells the caller.
  EXPECT_EQ(log.Warnings("[DateTime] invalid date"), 9);
  // The fallback replaces the reading by the epoch but keeps the requested kind.
  EXPECT_EQ(DateTime(2024, 13, 1, 0, 0, 0, 0, DateTimeKind::Local).Kind(), DateTimeKind::Local);
}

TEST(DateTime, ArithmeticClampsAtTheCalendarEndsWithALogLine) {
  LogCapture log;
  EXPECT_EQ(D(9999, 12, 31).AddDays(5).Year(), 9999);
  EXPECT_EQ(D(2024, 1, 1).AddDays(-10000000).Year(), 1);
  // This many seconds turned into milliseconds would overflow 64 bits, so the limit has to be
  // applied before or during the multiplication.
  EXPECT_EQ(D(2024, 1, 1).AddSeconds(INT64_MAX), DateTime::MaxValue());
  // 1e12 days are 8.64e19 ms, beyond the 64-bit range of about 9.22e18, so the product must be
  // limited before it becomes an integer.
  EXPECT_EQ(DateTime(2024, 1, 1).AddDays(1e12).UnixMs(), DateTime::kMaxMs);
  EXPECT_EQ(DateTime(2024, 1, 1).AddMilliseconds(INT64_MIN).UnixMs(), DateTime::kMinMs);
  EXPECT_EQ(DateTime::FromUnixMs(INT64_MAX).UnixMs(), DateTime::kMaxMs);
  // One line for each of the six clamped results above.
  EXPECT_EQ(log.Warnings("[DateTime]"), 6);
  // A NaN step changes nothing and says so.
  EXPECT_EQ(DateTime(2024, 1, 1).AddSeconds(std::nan("")), DateTime(2024, 1, 1));
  EXPECT_EQ(log.Warnings("[DateTime] NaN"), 1);
}

TEST(DateTime, SpansAndEncodings) {
  // The span is 26 h 14 min 50 s. The part getters split it into 1 day, 2 hours, 14 minutes and 50
  // seconds, while TotalHours gives the whole length: 26 + 890 / 3600.
  TimeSpan span = D(2024, 3, 2, 6, 30) - D(2024, 3, 1, 4, 15, 10);
  EXPECT_EQ(span.Days(), 1);
  EXPECT_EQ(span.Hours(), 2);
  EXPECT_EQ(span.Minutes(), 14);
  EXPECT_EQ(span.Seconds(), 50);
  EXPECT_DOUBLE_EQ(span.TotalHours(), 26.247222222222222);
  // The length is -25 hours. Each part carries the sign, giving -1 day and -1 hour, not -2 days
  // and 23 hours.
  TimeSpan negative = D(2024, 3, 1) - D(2024, 3, 2, 1);
  EXPECT_EQ(negative.Days(), -1);
  EXPECT_EQ(negative.Hours(), -1);
  EXPECT_EQ((DateTime(2024, 1, 2) - DateTime(2024, 1, 1)).TotalMilliseconds(), 86400000);
  EXPECT_EQ(DateTime::FromUnixSeconds(1700000000).Format(DateTime::kSortablePattern), "2023-11-14 22:13:20");
  EXPECT_EQ(D(2023, 11, 14, 22, 13, 20).UnixSeconds(), 1700000000);
  // Whole seconds are truncated toward zero, also before 1970.
  EXPECT_EQ(DateTime::FromUnixMs(-1500).UnixSeconds(), -1);
  EXPECT_EQ(DateTime::FromUnixMs(2038LL * 0 + 4102444800000LL).Year(), 2100);  // past 2038
}

TEST(DateTimeParse, AcceptedForms) {
  // The reader tells the forms apart by their shape: a leading four-digit year means year first,
  // otherwise slashes mean month first, so 3/5/2024 is 5 March. With AM or PM the hour 12 is
  // special: 12 am is hour 0 and 12 PM stays 12, while 1 PM becomes 13.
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
      // The game's own texts: the general form it writes, with and without the time.
      {"03/07/2024 09:05:02", "2024-03-07 09:05:02", 0, DateTimeKind::Unspecified},
      {"03/07/2024", "2024-03-07 00:00:00", 0, DateTimeKind::Unspecified},
      {"2024-03-07 09:05:02", "2024-03-07 09:05:02", 0, DateTimeKind::Unspecified},
      {"2024-03-07T09:05:02Z", "2024-03-07 09:05:02", 0, DateTimeKind::Utc},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto t = DateTime::Parse(c.text);
    // An assertion, not an expectation, because the lines below dereference the result. A failure
    // ends the test and skips the remaining cases.
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(Sortable(*t), c.reading);
    EXPECT_EQ(t->Millisecond(), c.ms);
    EXPECT_EQ(t->Kind(), c.kind);
  }
  // What the game writes reads back as the same reading.
  DateTime written = D(2031, 11, 5, 17, 45, 9);
  EXPECT_EQ(DateTime::Parse(written.ToString()), written);
}

TEST(DateTimeParse, RejectedForms) {
  // Lenient has limits: one-digit hours are read but one-digit minutes are not, an offset needs
  // two hour digits, 13 cannot be combined with PM, and a month-first text is not retried as day
  // first.
  for (const char* bad :
       {"", "   ", "garbage", "yesterday", "2024-13-01", "2023-02-29", "2024-03-05 25:00:00", "2024-03-05 13:60",
        "2024-03-05 13:02:03 trailing", "2024-03-05T", "2024-03", "13/05/2024", "3/5/2024 13:00 PM",
        "2024-03-05 13:02:03+9", "2024-03-05Z1", "99999-01-01", "2024-03-05 1:2"}) {
    EXPECT_FALSE(DateTime::Parse(bad).has_value()) << bad;
  }
}

TEST_F(FixedZone, ZoneConversions) {
  DateTime local(2024, 1, 1, 9, 0, 0, 0, DateTimeKind::Local);
  DateTime utc = local.ToUniversalTime();
  EXPECT_EQ(utc.Kind(), DateTimeKind::Utc);
  EXPECT_EQ(Sortable(utc), "2024-01-01 00:00:00");
  EXPECT_EQ(Sortable(utc.ToLocalTime()), "2024-01-01 09:00:00");
  EXPECT_EQ(utc.ToLocalTime().Kind(), DateTimeKind::Local);
  // Converting to the kind a value already has must not shift it a second time.
  EXPECT_EQ(utc.ToUniversalTime(), utc);
  EXPECT_EQ(local.ToLocalTime(), local);
  // Unspecified counts as local on the way to UTC and as UTC on the way to local.
  DateTime plain(2024, 1, 1, 9, 0, 0);
  // The same 09:00 moves in opposite directions: 9 - 9 gives midnight, and 9 + 9 gives 18:00.
  EXPECT_EQ(Sortable(plain.ToUniversalTime()), "2024-01-01 00:00:00");
  EXPECT_EQ(Sortable(plain.ToLocalTime()), "2024-01-01 18:00:00");
}

TEST(DateTimeZone, DefaultIsTheSystemZone) {
  engine::Clock::Reset();
  // Whatever the machine's zone, local and UTC must round-trip through the system clock.
  DateTime utc(2024, 6, 1, 12, 0, 0, 0, DateTimeKind::Utc);
  // A local time that occurs twice when clocks go back has no single UTC value, so the sample date
  // should stay away from such a change.
  EXPECT_EQ(utc.ToLocalTime().ToUniversalTime(), utc);
}

TEST(Clock, ManualClockGivesTheThreeEncodingsAndLocalCalendar) {
  // 2024-03-31 20:30:00 UTC, in a zone nine hours ahead: local is already 2024-04-01 05:30.
  const int64_t utcMs = D(2024, 3, 31, 20, 30).UnixMs();
  // The returned reference is the handle for changing the clock, and now refers to the same
  // current clock, so each later change through clock is seen through now.
  engine::ManualClock& clock = engine::Clock::UseManual(utcMs, 9 * 3600);
  const engine::Clock& now = engine::Clock::Current();
  EXPECT_EQ(now.UtcNowMs(), utcMs);
  EXPECT_EQ(now.UtcNowSeconds(), utcMs / 1000);
  EXPECT_EQ(now.LocalNow(), D(2024, 4, 1, 5, 30));
  EXPECT_EQ(now.LocalNow().Kind(), DateTimeKind::Local);
  // The local reading encoded as if it were UTC, so it runs ahead of the true Unix time by the
  // offset.
  EXPECT_EQ(now.LocalClockSeconds(), utcMs / 1000 + 9 * 3600);
  EXPECT_EQ(now.LocalDayOfYear(), 92);  // the local day, not the UTC one (91)
  EXPECT_EQ(now.UtcNow().DayOfYear(), 91);
  // Midnight is taken from the local date: at 05:30 on 1 April the next one starts 2 April, which
  // is 15:00 UTC on 1 April.
  EXPECT_EQ(now.NextLocalMidnight(), D(2024, 4, 2));
  EXPECT_EQ(now.ToUtc(now.NextLocalMidnight()), D(2024, 4, 1, 15, 0));
  EXPECT_EQ(now.ToLocal(D(2024, 4, 1, 15, 0).WithKind(DateTimeKind::Utc)), D(2024, 4, 2));

  // Changing the offset keeps the UTC instant, so 20:30 UTC now reads 15:30. Nine hours later it
  // is 00:30 on the next local day.
  clock.SetLocalOffset(-5 * 3600);
  EXPECT_EQ(now.LocalNow(), D(2024, 3, 31, 15, 30));
  clock.Advance(TimeSpan::FromHours(9));
  EXPECT_EQ(now.LocalNow(), D(2024, 4, 1, 0, 30));
  // Sets the instant through its local reading: noon at five hours behind is 17:00 UTC.
  clock.SetLocal(D(2030, 1, 1, 12));
  EXPECT_EQ(now.LocalNow(), D(2030, 1, 1, 12));
  EXPECT_EQ(now.UtcNow(), D(2030, 1, 1, 17));
  // Negative UTC times still round down to whole seconds.
  clock.SetUtcMs(-1);
  // The clock rounds down, while DateTime::UnixSeconds truncates toward zero and would give 0 for
  // -1 ms.
  EXPECT_EQ(now.UtcNowSeconds(), -1);
  // Reached even when an expectation above fails. An ASSERT in this test would return early and
  // leave the manual clock installed.
  engine::Clock::Reset();
}

TEST(Clock, SystemClockFollowsTheZoneWithDaylightSaving) {
  const char* old = getenv("TZ");
  // The text is copied because setenv may overwrite or move what getenv returned. The pointer
  // itself is kept only to tell an unset variable from an empty one.
  std::string saved = old ? old : "";
  // A POSIX rule string needs no zone database.
  setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
  // The C library applies the new rule once tzset has read the variable. In a POSIX rule a
  // positive number means west, so EST5 is five hours behind UTC.
  tzset();
  engine::SystemClock clock;
  EXPECT_EQ(clock.LocalOffsetSecondsAt(D(2024, 1, 15, 12).UnixSeconds()), -5 * 3600);
  EXPECT_EQ(clock.LocalOffsetSecondsAt(D(2024, 7, 15, 12).UnixSeconds()), -4 * 3600);
  DateTime summerLocal = D(2024, 7, 15, 8).WithKind(DateTimeKind::Local);
  // Summer time is four hours behind, so 08:00 local is 12:00 UTC; in January the gap is five
  // hours and 12:00 UTC reads 07:00.
  EXPECT_EQ(clock.ToUtc(summerLocal), D(2024, 7, 15, 12));
  EXPECT_EQ(clock.ToLocal(D(2024, 1, 15, 12).WithKind(DateTimeKind::Utc)), D(2024, 1, 15, 7));
  // The real clock is near the real time.
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  // The two clocks are read one after the other and cut to whole seconds, so a small difference is
  // allowed.
  EXPECT_NEAR(static_cast<double>(clock.UtcNowSeconds()), static_cast<double>(ts.tv_sec), 2.0);
  if (old)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  // The zone belongs to the whole process, so the restored variable must be read again before
  // other tests use local time.
  tzset();
}

}  // namespace
