#pragma once
// Calendar values with millisecond resolution. A DateTime is a clock reading (year..ms) plus a
// kind tag; the reading is counted as milliseconds from 1970-01-01 00:00 of that same clock, so
// for a local DateTime UnixSeconds() is the "local-clock seconds" encoding (no zone conversion).
// Differences, comparisons and the calendar fields use the reading as it stands; the kind only
// matters to the zone conversions, which go through the current Clock (clock.h). Years run
// 1..9999; a reading or arithmetic past either end clamps with a log line instead of wrapping.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };
enum class DayOfWeek { Sunday = 0, Monday = 1, Tuesday = 2, Wednesday = 3, Thursday = 4, Friday = 5, Saturday = 6 };

class TimeSpan {
 public:
  constexpr TimeSpan() = default;
  static constexpr TimeSpan FromMilliseconds(int64_t ms) { return TimeSpan(ms); }
  static constexpr TimeSpan FromSeconds(int64_t s) { return TimeSpan(s * 1000); }
  static constexpr TimeSpan FromMinutes(int64_t m) { return TimeSpan(m * 60000); }
  static constexpr TimeSpan FromHours(int64_t h) { return TimeSpan(h * 3600000); }
  static constexpr TimeSpan FromDays(int64_t d) { return TimeSpan(d * 86400000); }

  // Components, each truncated toward zero and carrying the span's sign.
  constexpr int64_t Days() const { return ms_ / 86400000; }
  constexpr int32_t Hours() const { return static_cast<int32_t>(ms_ / 3600000 % 24); }
  constexpr int32_t Minutes() const { return static_cast<int32_t>(ms_ / 60000 % 60); }
  constexpr int32_t Seconds() const { return static_cast<int32_t>(ms_ / 1000 % 60); }
  constexpr int32_t Milliseconds() const { return static_cast<int32_t>(ms_ % 1000); }
  constexpr double TotalDays() const { return ms_ / 86400000.0; }
  constexpr double TotalHours() const { return ms_ / 3600000.0; }
  constexpr double TotalMinutes() const { return ms_ / 60000.0; }
  constexpr double TotalSeconds() const { return ms_ / 1000.0; }
  constexpr int64_t TotalMilliseconds() const { return ms_; }

  constexpr TimeSpan operator+(TimeSpan o) const { return TimeSpan(ms_ + o.ms_); }
  constexpr TimeSpan operator-(TimeSpan o) const { return TimeSpan(ms_ - o.ms_); }
  constexpr TimeSpan operator-() const { return TimeSpan(-ms_); }
  constexpr auto operator<=>(const TimeSpan&) const = default;

 private:
  constexpr explicit TimeSpan(int64_t ms) : ms_(ms) {}
  int64_t ms_ = 0;
};

class DateTime {
 public:
  static constexpr int64_t kMinMs = -62135596800000LL;  // 0001-01-01 00:00:00.000
  static constexpr int64_t kMaxMs = 253402300799999LL;  // 9999-12-31 23:59:59.999
  // The two invariant patterns the game stores dates in.
  static constexpr std::string_view kSortablePattern = "yyyy-MM-dd HH:mm:ss";
  static constexpr std::string_view kGeneralPattern = "MM/dd/yyyy HH:mm:ss";

  // 0001-01-01 00:00:00, unspecified: the "no date" value.
  constexpr DateTime() = default;
  // For dates written in code. An impossible one (month 13, 30 February, hour 24, ...) logs and
  // gives 1970-01-01 00:00 of the given kind; FromParts reports it instead.
  DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0,
           DateTimeKind kind = DateTimeKind::Unspecified);

  // None when a field is out of range (month 1..12, day within the month, hour < 24, ...).
  static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                                           int millisecond = 0, DateTimeKind kind = DateTimeKind::Unspecified);
  static DateTime FromUnixMs(int64_t ms, DateTimeKind kind = DateTimeKind::Utc);
  // Rounded to the nearest millisecond; NaN gives 1970-01-01 (logged), huge values clamp.
  static DateTime FromUnixSeconds(double seconds, DateTimeKind kind = DateTimeKind::Utc);
  static DateTime MinValue() { return DateTime(); }
  static DateTime MaxValue() { return DateTime(kMaxMs, DateTimeKind::Unspecified); }

  // Milliseconds / whole seconds (truncated toward zero) from 1970-01-01 00:00 of this clock
  // reading; the kind is ignored.
  int64_t UnixMs() const { return ms_; }
  int64_t UnixSeconds() const { return ms_ / 1000; }
  DateTimeKind Kind() const { return kind_; }
  DateTime WithKind(DateTimeKind kind) const { return DateTime(ms_, kind); }

  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const;
  int Minute() const;
  int Second() const;
  int Millisecond() const;
  int DayOfYear() const;  // 1..366
  engine::DayOfWeek DayOfWeek() const;
  // "MON", "TUE", "WED", "THU", "FRI", "SAT", "SUN".
  std::string_view WeekdayName() const;

  DateTime Date() const;  // 00:00 of the same day, same kind
  TimeSpan TimeOfDay() const;
  // Fractions are rounded to the nearest millisecond; NaN adds nothing (logged).
  DateTime AddDays(double days) const { return AddScaled(days, 86400000.0); }
  DateTime AddHours(double hours) const { return AddScaled(hours, 3600000.0); }
  DateTime AddMinutes(double minutes) const { return AddScaled(minutes, 60000.0); }
  DateTime AddSeconds(double seconds) const { return AddScaled(seconds, 1000.0); }
  DateTime AddMilliseconds(int64_t ms) const;
  // Calendar months: the day is clamped to the target month's length (Jan 31 + 1 = Feb 28/29).
  DateTime AddMonths(int months) const;
  DateTime AddYears(int years) const { return AddMonths(years * 12); }
  DateTime operator+(TimeSpan s) const { return AddMilliseconds(s.TotalMilliseconds()); }
  DateTime operator-(TimeSpan s) const { return AddMilliseconds(-s.TotalMilliseconds()); }
  TimeSpan operator-(DateTime o) const { return TimeSpan::FromMilliseconds(ms_ - o.ms_); }

  // Through Clock::Current()'s zone. Utc stays; Local and Unspecified are read as local time.
  DateTime ToUniversalTime() const;
  // Local stays; Utc and Unspecified are read as UTC.
  DateTime ToLocalTime() const;

  // Compared as clock readings, kind ignored.
  bool operator==(const DateTime& o) const { return ms_ == o.ms_; }
  std::strong_ordering operator<=>(const DateTime& o) const { return ms_ <=> o.ms_; }

  static bool IsLeapYear(int year);
  static int DaysInMonth(int year, int month);  // 0 for a month outside 1..12

  // Pattern letters: yyyy, yy, MM, M, dd, d, HH, H, mm, m, ss, s, fff; anything else is literal.
  // Digits are always ASCII; no culture is consulted.
  std::string Format(std::string_view pattern) const;
  // Invariant general form "MM/dd/yyyy HH:mm:ss": how the game writes its date texts.
  std::string ToString() const { return Format(kGeneralPattern); }

  // Reads text in exactly the pattern's shape (two-letter fields also take one digit, yyyy
  // takes exactly four, fff one to three); surrounding blanks are allowed; none on any misfit or
  // an impossible date.
  static std::optional<DateTime> ParseExact(std::string_view text, std::string_view pattern,
                                            DateTimeKind kind = DateTimeKind::Unspecified);
  // ISO 8601 extended form: "yyyy-MM-dd", optionally 'T' (or a blank) and "HH:mm", ":ss",
  // ".fraction" (any length, truncated to ms), then "Z" or "+HH:MM"/"+HHMM"/"+HH" (up to 14
  // hours). With a zone the result is the UTC instant (kind Utc); without, an unspecified clock
  // reading. Surrounding blanks are allowed.
  static std::optional<DateTime> ParseIso8601(std::string_view text);
  // The lenient reader for stored and server texts, a superset of ParseIso8601: also one-digit
  // month, day and hour, "/" between year-first date parts, the month-first general form
  // "M/d/yyyy[ H:mm[:ss]]", and " AM"/" PM" (any case) after a time of day.
  static std::optional<DateTime> Parse(std::string_view text);

 private:
  constexpr DateTime(int64_t ms, DateTimeKind kind) : ms_(ms), kind_(kind) {}
  DateTime AddScaled(double count, double unitMs) const;
  int64_t ms_ = kMinMs;
  DateTimeKind kind_ = DateTimeKind::Unspecified;
};

}  // namespace engine
