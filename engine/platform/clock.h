#pragma once
// The wall clock, injectable so tests can set any date and zone. Everything that reads "now"
// goes through Clock::Current(): the system clock by default, a ManualClock in tests.
//
// Time encodings the game stores (never mix them):
//   UTC seconds / UTC ms      UtcNowSeconds(), UtcNowMs()
//   local-clock seconds       LocalClockSeconds(): the local wall reading counted from
//                             1970-01-01 00:00 with no zone conversion
//   local day of year         LocalDayOfYear(), 1..366
#include <cstdint>
#include <memory>

#include "engine/platform/date_time.h"

namespace engine {

class ManualClock;

class Clock {
 public:
  virtual ~Clock() = default;

  virtual int64_t UtcNowMs() const = 0;
  // Local wall time minus UTC, in seconds, at the given UTC instant (daylight saving aware).
  virtual int64_t LocalOffsetSecondsAt(int64_t utcSeconds) const = 0;

  int64_t UtcNowSeconds() const;  // whole seconds, rounded down
  int64_t LocalOffsetSeconds() const { return LocalOffsetSecondsAt(UtcNowSeconds()); }
  DateTime UtcNow() const;
  DateTime LocalNow() const;
  int64_t LocalClockSeconds() const { return LocalNow().UnixSeconds(); }
  int LocalDayOfYear() const { return LocalNow().DayOfYear(); }
  DayOfWeek LocalDayOfWeek() const { return LocalNow().DayOfWeek(); }
  DateTime LocalToday() const { return LocalNow().Date(); }
  // 00:00 of the next local day (a local DateTime).
  DateTime NextLocalMidnight() const { return LocalNow().Date().AddDays(1); }

  // Zone conversions. A DateTime already of the target kind is returned unchanged; an
  // unspecified one is taken to be of the other kind.
  DateTime ToLocal(DateTime t) const;
  DateTime ToUtc(DateTime t) const;

  // The process-wide clock.
  static Clock& Current();
  // Replaces it (null: back to the system clock).
  static void SetCurrent(std::unique_ptr<Clock> clock);
  // Installs a ManualClock and returns it; valid until the clock is replaced again.
  static ManualClock& UseManual(int64_t utcMs, int64_t localOffsetSeconds = 0);
  // Back to the system clock.
  static void Reset() { SetCurrent(nullptr); }
};

// The operating system's real-time clock and zone (TZ).
class SystemClock final : public Clock {
 public:
  int64_t UtcNowMs() const override;
  int64_t LocalOffsetSecondsAt(int64_t utcSeconds) const override;
};

// A clock that only moves when told to, with a fixed local offset.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(int64_t utcMs = 0, int64_t localOffsetSeconds = 0)
      : utcMs_(utcMs), offset_(localOffsetSeconds) {}
  int64_t UtcNowMs() const override { return utcMs_; }
  int64_t LocalOffsetSecondsAt(int64_t) const override { return offset_; }

  void SetUtcMs(int64_t ms) { utcMs_ = ms; }
  void SetUtc(DateTime utc) { utcMs_ = utc.UnixMs(); }
  // Sets the clock so that the local wall reading is `local`.
  void SetLocal(DateTime local) { utcMs_ = local.UnixMs() - offset_ * 1000; }
  void SetLocalOffset(int64_t seconds) { offset_ = seconds; }
  void Advance(TimeSpan by) { utcMs_ += by.TotalMilliseconds(); }
  void AdvanceMs(int64_t ms) { utcMs_ += ms; }

 private:
  int64_t utcMs_;
  int64_t offset_;
};

}  // namespace engine
