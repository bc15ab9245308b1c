#pragma once
// Unix time in milliseconds, the encoding of the server's and the save records' instants.
#include <cstdint>

#include "shell/date_time.h"

namespace oak {

class DateTimeExtensions {
 public:
  // 1970-01-01 00:00:00 UTC.
  static DateTime Epoch() { return DateTime::FromUnixMilliseconds(0, DateTimeKind::Utc); }

  // Milliseconds from the epoch to the time converted to UTC: a Local or Unspecified time is
  // read as local time and converted first.
  static int64_t UtcDateTimeToTimeStamp(DateTime dateTime);
  // The epoch plus the milliseconds, as a UTC date-time (clamped to the calendar's years).
  static DateTime TimeStampToUtcDateTime(int64_t milliseconds);
};

}  // namespace oak
