#pragma once
// Unix time in milliseconds, the encoding of the server's and the save records' instants.
#include <cstdint>

#include "engine/platform/date_time.h"

namespace oak {

class DateTimeExtensions {
 public:
  // 1970-01-01 00:00:00 UTC.
  static engine::DateTime Epoch() { return engine::DateTime::FromUnixMs(0, engine::DateTimeKind::Utc); }

  // Milliseconds from the epoch to the time converted to UTC: a Local or Unspecified time is
  // read as local time and converted first.
  static int64_t UtcDateTimeToTimeStamp(engine::DateTime dateTime);
  // The epoch plus the milliseconds, as a UTC date-time (clamped to the calendar's years).
  static engine::DateTime TimeStampToUtcDateTime(int64_t milliseconds);
};

}  // namespace oak
