#include "shell/date_time_extensions.h"

namespace oak {

int64_t DateTimeExtensions::UtcDateTimeToTimeStamp(DateTime dateTime) {
  return dateTime.ToUniversalTime().UnixMilliseconds();
}

DateTime DateTimeExtensions::TimeStampToUtcDateTime(int64_t milliseconds) {
  return DateTime::FromUnixMilliseconds(milliseconds, DateTimeKind::Utc);
}

}  // namespace oak
