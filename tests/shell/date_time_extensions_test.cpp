/*
 * Checks the conversion between date-times and Unix milliseconds in both directions, with the
 * engine clock held at a fixed UTC+9 offset.
 */
#include "shell/date_time_extensions.h"

#include <gtest/gtest.h>

#include "engine/platform/clock.h"

namespace oak {
namespace {

using engine::DateTime;
using engine::DateTimeKind;

// Local time is UTC+9 here, whatever zone the machine is in.
class DateTimeExtensionsTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Clock::UseManual(0, 9 * 3600); }
  // Puts the shared clock back, so the fixed offset does not leak into later tests.
  void TearDown() override { engine::Clock::Reset(); }
};

TEST_F(DateTimeExtensionsTest, UnixMilliseconds) {
  EXPECT_EQ(DateTimeExtensions::UtcDateTimeToTimeStamp(DateTime(1970, 1, 1, 0, 0, 1, 0, DateTimeKind::Utc)), 1000);
  // 09:00:01 local less nine hours is one second after the epoch. The next line leaves out the
  // kind and expects the same, so an unspecified time counts as local.
  EXPECT_EQ(DateTimeExtensions::UtcDateTimeToTimeStamp(DateTime(1970, 1, 1, 9, 0, 1, 0, DateTimeKind::Local)), 1000);
  EXPECT_EQ(DateTimeExtensions::UtcDateTimeToTimeStamp(DateTime(1970, 1, 1, 9, 0, 1, 0)), 1000);
  EXPECT_EQ(DateTimeExtensions::UtcDateTimeToTimeStamp(DateTime(2100, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc)),
            4102444800000LL);
  // Negative stamps round down: -1500 is -2 s plus 500 ms, hence second 58.
  DateTime t = DateTimeExtensions::TimeStampToUtcDateTime(-1500);
  EXPECT_EQ(t.Kind(), DateTimeKind::Utc);
  EXPECT_EQ(t.Format(DateTime::kSortablePattern), "1969-12-31 23:59:58");
  EXPECT_EQ(t.Millisecond(), 500);
  EXPECT_EQ(DateTimeExtensions::TimeStampToUtcDateTime(1704067200123).Format(DateTime::kSortablePattern),
            "2024-01-01 00:00:00");
  EXPECT_EQ(DateTimeExtensions::Epoch(), DateTime::FromUnixMs(0));
}

}  // namespace
}  // namespace oak
