// The app's session around quitting and coming back: a quit stores the session's end for the next
// start's report, and a return to the foreground runs the day-one check.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/platform/clock.h"
#include "engine/platform/prefs.h"
#include "tests/app/first_hour_fixture.h"

namespace {

class AppSessionTest : public oaktest::FirstHourTest {};

TEST_F(AppSessionTest, AQuitStoresTheSessionEnd) {
  StartToLobby();
  ASSERT_TRUE(engine::Prefs::GetString("SessionEndDateTime").empty()) << "a first run has no session end yet";
  eng().SendApplicationQuit();
  const std::string end = engine::Prefs::GetString("SessionEndDateTime");
  ASSERT_FALSE(end.empty());
  EXPECT_TRUE(engine::DateTime::Parse(end)) << end;
}

TEST_F(AppSessionTest, ComingBackRunsTheDayOneCheck) {
  StartToLobby();
  // A day-one check started three days ago is over.
  const int64_t threeDaysAgo = engine::Clock::Current().LocalClockSeconds() - 3 * 24 * 3600;
  engine::Prefs::SetInt("D1CheckDay", static_cast<int>(threeDaysAgo));
  eng().SendApplicationPause(true);
  RunFrames(2);
  eng().SendApplicationPause(false);
  RunFrames(2);
  EXPECT_EQ(engine::Prefs::GetInt("D1CheckDay", -1), 0);
}

}  // namespace
