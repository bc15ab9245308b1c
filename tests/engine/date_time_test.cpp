#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <optional>
#include <string>

#include "engine/platform/clock.h"
#include "engine/platform/date_time.h"

namespace {

using engine::DateTime;
using engine::DateTimeKind;
using engine::TimeSpan;

DateTime D(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return *DateTime::FromParts(y, mo, d, h, mi, s, ms);
}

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
      {"2024-01-01 10:00", kSort, std::nullopt},           // cut short
      {"2024-01-01 10:00:00x", kSort, std::nullopt},       // trailing text
      {"24-01-01 10:00:00", kSort, std::nullopt},          // two-digit year
      {"2024/01/01 10:00:00", kSort, std::nullopt},        // wrong separators
      {"07/03/2024 09:05:02", kSort, std::nullopt},        // the other form
      {"13/07/2024 09:05:02", kGen, std::nullopt},         // day-first text read month-first
      {"", kSort, std::nullopt},
      {"garbage", kGen, std::nullopt},
  };
  for (const Row& r : rows) EXPECT_EQ(DateTime::ParseExact(r.text, r.pattern), r.out) << "\"" << r.text << "\"";
  // Format and parse are inverse on both stored forms.
  DateTime t = D(2031, 11, 5, 17, 45, 9);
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
      {"2024-03-07T09:05:02+25:00", std::nullopt, K::Unspecified},
      {"2024-03-07T09:05:02 UTC", std::nullopt, K::Unspecified},
      {"2024-02-30", std::nullopt, K::Unspecified},
      {"", std::nullopt, K::Unspecified},
  };
  for (const Row& r : rows) {
    auto got = DateTime::ParseIso8601(r.text);
    EXPECT_EQ(got, r.out) << r.text;
    if (got && r.out) {
      EXPECT_EQ(got->Kind(), r.kind) << r.text;
    }
  }
  // The invariant reader takes any of the three forms.
  EXPECT_EQ(DateTime::ParseInvariant("03/07/2024 09:05:02"), D(2024, 3, 7, 9, 5, 2));
  EXPECT_EQ(DateTime::ParseInvariant("03/07/2024"), D(2024, 3, 7));
  EXPECT_EQ(DateTime::ParseInvariant("2024-03-07 09:05:02"), D(2024, 3, 7, 9, 5, 2));
  EXPECT_EQ(DateTime::ParseInvariant("2024-03-07T09:05:02Z"), D(2024, 3, 7, 9, 5, 2));
  EXPECT_EQ(DateTime::ParseInvariant("yesterday"), std::nullopt);
}

TEST(DateTime, CalendarFields) {
  struct Row {
    DateTime t;
    int dayOfYear;
    const char* weekday;
  };
  const Row rows[] = {
      {D(1970, 1, 1), 1, "THU"},       {D(2024, 1, 1), 1, "MON"},   {D(2024, 2, 29), 60, "THU"},
      {D(2024, 12, 31, 23, 59), 366, "TUE"}, {D(2023, 12, 31), 365, "SUN"}, {D(2000, 3, 1), 61, "WED"},
      {D(1969, 12, 31, 23, 0), 365, "WED"},  {D(1, 1, 1), 1, "MON"},        {D(2025, 6, 14), 165, "SAT"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(r.t.DayOfYear(), r.dayOfYear) << r.t.ToString();
    EXPECT_EQ(r.t.WeekdayName(), r.weekday) << r.t.ToString();
  }
  EXPECT_EQ(D(1969, 12, 31, 23, 30).Date(), D(1969, 12, 31));  // start of day before the epoch
  EXPECT_EQ(D(1969, 12, 31, 23, 30).Hour(), 23);
  EXPECT_EQ(D(2024, 1, 31).AddMonths(1), D(2024, 2, 29));
  EXPECT_EQ(D(2023, 1, 31).AddMonths(1), D(2023, 2, 28));
  EXPECT_EQ(D(2024, 11, 15).AddMonths(3), D(2025, 2, 15));
  EXPECT_EQ(D(2024, 2, 29).AddYears(1), D(2025, 2, 28));
  EXPECT_EQ(D(2024, 12, 31, 22).AddHours(3), D(2025, 1, 1, 1));
  EXPECT_EQ(D(2024, 3, 1).AddDays(-1), D(2024, 2, 29));
  EXPECT_EQ(DateTime::DaysInMonth(1900, 2), 28);
  EXPECT_EQ(DateTime::DaysInMonth(2000, 2), 29);
  // Out of range arithmetic clamps instead of wrapping.
  EXPECT_EQ(D(9999, 12, 31).AddDays(5).Year(), 9999);
  EXPECT_EQ(D(2024, 1, 1).AddDays(-10000000).Year(), 1);
  EXPECT_EQ(D(2024, 1, 1).AddSeconds(INT64_MAX), DateTime::MaxValue());
  EXPECT_EQ(DateTime::FromParts(10000, 1, 1), std::nullopt);
}

TEST(DateTime, SpansAndEncodings) {
  TimeSpan span = D(2024, 3, 2, 6, 30) - D(2024, 3, 1, 4, 15, 10);
  EXPECT_EQ(span.Days(), 1);
  EXPECT_EQ(span.Hours(), 2);
  EXPECT_EQ(span.Minutes(), 14);
  EXPECT_EQ(span.Seconds(), 50);
  EXPECT_DOUBLE_EQ(span.TotalHours(), 26.247222222222222);
  TimeSpan negative = D(2024, 3, 1) - D(2024, 3, 2, 1);
  EXPECT_EQ(negative.Days(), -1);
  EXPECT_EQ(negative.Hours(), -1);
  EXPECT_EQ(DateTime::FromUnixSeconds(1700000000).Format(DateTime::kSortablePattern), "2023-11-14 22:13:20");
  EXPECT_EQ(D(2023, 11, 14, 22, 13, 20).UnixSeconds(), 1700000000);
  // Whole seconds are truncated toward zero, also before 1970.
  EXPECT_EQ(DateTime::FromUnixMs(-1500).UnixSeconds(), -1);
  EXPECT_EQ(DateTime::FromUnixMs(2038LL * 0 + 4102444800000LL).Year(), 2100);  // past 2038
}

TEST(Clock, ManualClockGivesTheThreeEncodingsAndLocalCalendar) {
  // 2024-03-31 20:30:00 UTC, in a zone nine hours ahead: local is already 2024-04-01 05:30.
  const int64_t utcMs = D(2024, 3, 31, 20, 30).UnixMs();
  engine::ManualClock& clock = engine::Clock::UseManual(utcMs, 9 * 3600);
  const engine::Clock& now = engine::Clock::Current();
  EXPECT_EQ(now.UtcNowMs(), utcMs);
  EXPECT_EQ(now.UtcNowSeconds(), utcMs / 1000);
  EXPECT_EQ(now.LocalNow(), D(2024, 4, 1, 5, 30));
  EXPECT_EQ(now.LocalNow().Kind(), DateTimeKind::Local);
  EXPECT_EQ(now.LocalClockSeconds(), utcMs / 1000 + 9 * 3600);
  EXPECT_EQ(now.LocalDayOfYear(), 92);  // the local day, not the UTC one (91)
  EXPECT_EQ(now.UtcNow().DayOfYear(), 91);
  EXPECT_EQ(now.NextLocalMidnight(), D(2024, 4, 2));
  EXPECT_EQ(now.ToUtc(now.NextLocalMidnight()), D(2024, 4, 1, 15, 0));
  EXPECT_EQ(now.ToLocal(D(2024, 4, 1, 15, 0).WithKind(DateTimeKind::Utc)), D(2024, 4, 2));

  clock.SetLocalOffset(-5 * 3600);
  EXPECT_EQ(now.LocalNow(), D(2024, 3, 31, 15, 30));
  clock.Advance(TimeSpan::FromHours(9));
  EXPECT_EQ(now.LocalNow(), D(2024, 4, 1, 0, 30));
  clock.SetLocal(D(2030, 1, 1, 12));
  EXPECT_EQ(now.LocalNow(), D(2030, 1, 1, 12));
  EXPECT_EQ(now.UtcNow(), D(2030, 1, 1, 17));
  // Negative UTC times still round down to whole seconds.
  clock.SetUtcMs(-1);
  EXPECT_EQ(now.UtcNowSeconds(), -1);
  engine::Clock::Reset();
}

TEST(Clock, SystemClockFollowsTheZoneWithDaylightSaving) {
  const char* old = getenv("TZ");
  std::string saved = old ? old : "";
  // A POSIX rule string needs no zone database.
  setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
  tzset();
  engine::SystemClock clock;
  EXPECT_EQ(clock.LocalOffsetSecondsAt(D(2024, 1, 15, 12).UnixSeconds()), -5 * 3600);
  EXPECT_EQ(clock.LocalOffsetSecondsAt(D(2024, 7, 15, 12).UnixSeconds()), -4 * 3600);
  DateTime summerLocal = D(2024, 7, 15, 8).WithKind(DateTimeKind::Local);
  EXPECT_EQ(clock.ToUtc(summerLocal), D(2024, 7, 15, 12));
  EXPECT_EQ(clock.ToLocal(D(2024, 1, 15, 12).WithKind(DateTimeKind::Utc)), D(2024, 1, 15, 7));
  // The real clock is near the real time.
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  EXPECT_NEAR(static_cast<double>(clock.UtcNowSeconds()), static_cast<double>(ts.tv_sec), 2.0);
  if (old) setenv("TZ", saved.c_str(), 1);
  else unsetenv("TZ");
  tzset();
}

}  // namespace
