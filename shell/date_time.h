#pragma once
// Calendar date and time of day with millisecond resolution. The value is a clock reading counted
// from 1970-01-01 00:00 plus the kind of clock it came from. Differences, comparisons and the
// calendar fields use the reading as it stands: the kind only matters to ToUniversalTime and
// ToLocalTime. That is how the game's stored times behave (local-clock seconds are a local reading
// counted as if it were UTC).
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace oak {

enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };

class DateTime {
 public:
  // Years 1 to 9999; readings outside are clamped (with a log line) instead of wrapping.
  static constexpr int64_t kMinMilliseconds = -62135596800000LL;  // 0001-01-01 00:00:00.000
  static constexpr int64_t kMaxMilliseconds = 253402300799999LL;  // 9999-12-31 23:59:59.999

  // 1970-01-01 00:00:00, kind Unspecified.
  constexpr DateTime() = default;
  // An invalid date or time of day (month 13, 30 February, hour 24, ...) logs and gives
  // 1970-01-01 00:00 of the given kind.
  DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
           int millisecond = 0, DateTimeKind kind = DateTimeKind::Unspecified);

  static DateTime FromUnixMilliseconds(int64_t ms, DateTimeKind kind = DateTimeKind::Unspecified);
  // Rounded to the nearest millisecond; NaN gives 1970-01-01 (logged), huge values clamp.
  static DateTime FromUnixSeconds(double seconds, DateTimeKind kind = DateTimeKind::Unspecified);

  // The reading, not converted by kind.
  constexpr int64_t UnixMilliseconds() const { return ms_; }
  constexpr DateTimeKind Kind() const { return kind_; }

  int Year() const;
  int Month() const;      // 1..12
  int Day() const;        // 1..31
  int Hour() const;       // 0..23
  int Minute() const;     // 0..59
  int Second() const;     // 0..59
  int Millisecond() const;
  int DayOfYear() const;  // 1..366
  int DayOfWeek() const;  // 0 Sunday .. 6 Saturday

  // Midnight at the start of this reading's calendar day, same kind.
  DateTime Date() const;

  DateTime AddMilliseconds(int64_t ms) const;
  DateTime AddSeconds(double seconds) const;
  DateTime AddDays(double days) const;
  DateTime WithKind(DateTimeKind kind) const { return FromUnixMilliseconds(ms_, kind); }

  // Utc stays; Local and Unspecified are read as local time and converted.
  DateTime ToUniversalTime() const;
  // Local stays; Utc and Unspecified are read as UTC and converted.
  DateTime ToLocalTime() const;

  // Accepts "yyyy-MM-dd", "yyyy-MM-dd HH:mm[:ss[.fff]]" (also with "/" between the date parts
  // or "T" before the time), "M/d/yyyy[ H:mm[:ss]][ AM|PM]", and an optional "Z" or "+hh:mm" zone
  // after the time. A text with a zone gives the UTC reading (kind Utc); one without gives the
  // reading as written (Unspecified). Anything else gives none.
  static std::optional<DateTime> Parse(std::string_view text);

  // "yyyy-MM-dd HH:mm:ss" of the reading.
  std::string ToString() const;

  friend constexpr bool operator==(DateTime a, DateTime b) { return a.ms_ == b.ms_; }
  friend constexpr auto operator<=>(DateTime a, DateTime b) { return a.ms_ <=> b.ms_; }
  friend constexpr std::chrono::milliseconds operator-(DateTime a, DateTime b) {
    return std::chrono::milliseconds(a.ms_ - b.ms_);
  }

  // Offset of local time from UTC in seconds at a UTC instant (Unix seconds). The engine clock
  // installs its own; without one the system time zone is used. Pass an empty function to go
  // back to the system zone.
  using LocalOffsetHook = std::function<int64_t(int64_t utcUnixSeconds)>;
  static void SetLocalOffsetHook(LocalOffsetHook hook);
  static int64_t LocalOffsetSeconds(int64_t utcUnixSeconds);

 private:
  constexpr DateTime(int64_t ms, DateTimeKind kind, int) : ms_(ms), kind_(kind) {}
  int64_t ms_ = 0;
  DateTimeKind kind_ = DateTimeKind::Unspecified;
};

}  // namespace oak
