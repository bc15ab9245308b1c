/*
 * Supplies the current time and zone conversions from one replaceable process-wide clock. The
 * shared methods build on two virtual calls, the UTC milliseconds and the local offset at an
 * instant, so a clock only has to provide those. Replacing the clock destroys the old one, which
 * ends the references Current and UseManual gave out.
 */
#include "engine/platform/clock.h"

#include <time.h>

namespace engine {
namespace {

std::unique_ptr<Clock>& Slot() {
  static std::unique_ptr<Clock> clock = std::make_unique<SystemClock>();
  return clock;
}

// Rounds toward minus infinity, so -1 ms belongs to second -1 and not to second 0.
int64_t FloorDiv1000(int64_t ms) { return ms / 1000 - (ms % 1000 < 0); }

}  // namespace

int64_t Clock::UtcNowSeconds() const { return FloorDiv1000(UtcNowMs()); }

DateTime Clock::UtcNow() const { return DateTime::FromUnixMs(UtcNowMs(), DateTimeKind::Utc); }

DateTime Clock::LocalNow() const {
  // One reading serves both the time and its offset, so they cannot fall on different sides of a
  // zone change.
  int64_t ms = UtcNowMs();
  return DateTime::FromUnixMs(ms + LocalOffsetSecondsAt(FloorDiv1000(ms)) * 1000, DateTimeKind::Local);
}

DateTime Clock::ToLocal(DateTime t) const {
  if (t.Kind() == DateTimeKind::Local) return t;
  int64_t ms = t.UnixMs();
  return DateTime::FromUnixMs(ms + LocalOffsetSecondsAt(FloorDiv1000(ms)) * 1000, DateTimeKind::Local);
}

DateTime Clock::ToUtc(DateTime t) const {
  if (t.Kind() == DateTimeKind::Utc) return t;
  // The offset depends on the instant we are looking for: guess with the reading itself, then
  // correct once with the offset at the guess (enough for any real zone's transitions).
  int64_t local = t.UnixMs();
  int64_t guess = local - LocalOffsetSecondsAt(FloorDiv1000(local)) * 1000;
  // Take a zone going from -5 h to -4 h at 07:00 UTC. Local 04:00 first looks up -5 h and guesses
  // 09:00; the offset there is -4 h, which gives the right 08:00.
  int64_t utc = local - LocalOffsetSecondsAt(FloorDiv1000(guess)) * 1000;
  return DateTime::FromUnixMs(utc, DateTimeKind::Utc);
}

Clock& Clock::Current() { return *Slot(); }

void Clock::SetCurrent(std::unique_ptr<Clock> clock) {
  Slot() = clock ? std::move(clock) : std::make_unique<SystemClock>();
}

ManualClock& Clock::UseManual(int64_t utcMs, int64_t localOffsetSeconds) {
  auto manual = std::make_unique<ManualClock>(utcMs, localOffsetSeconds);
  // Taken before the move; the object stays at the same heap address when ownership passes to the
  // slot.
  ManualClock& ref = *manual;
  SetCurrent(std::move(manual));
  return ref;
}

int64_t SystemClock::UtcNowMs() const {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

int64_t SystemClock::LocalOffsetSecondsAt(int64_t utcSeconds) const {
  time_t t = static_cast<time_t>(utcSeconds);
  tm local{};
  if (!localtime_r(&t, &local)) return 0;
  return local.tm_gmtoff;
}

}  // namespace engine
