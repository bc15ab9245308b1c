/*
 * Converts engine date-times to Unix milliseconds by way of UTC, and marks times made from
 * milliseconds as Utc.
 */
#include "shell/date_time_extensions.h"

namespace oak {

int64_t DateTimeExtensions::UtcDateTimeToTimeStamp(engine::DateTime dateTime) {
  return dateTime.ToUniversalTime().UnixMs();
}

engine::DateTime DateTimeExtensions::TimeStampToUtcDateTime(int64_t milliseconds) {
  return engine::DateTime::FromUnixMs(milliseconds, engine::DateTimeKind::Utc);
}

}  // namespace oak
