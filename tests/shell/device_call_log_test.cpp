// The notification stand-in as a run leaves it in the data folder: every call one JSON line, the
// retention reminders under ids 101 to 103 at +1, +3 and +7 days, the event reminders under 104
// and 105, each scheduled only after its id was cancelled.
#include "shell/device_call_log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/platform/clock.h"
#include "engine/platform/data_folder.h"
#include "shell/ui_manager.h"
#include "tests/support/engine_fixture.h"

namespace {

class DeviceCallLogTest : public oaktest::EngineTest {
 protected:
  // The base set-up runs first and its tear-down last, so the manual clock and the recording
  // service exist only while the engine fixture is up.
  void SetUp() override {
    EngineTest::SetUp();
    // With the clock held still, the time a reminder is scheduled from and the time read again
    // later in the test are the same.
    engine::Clock::UseManual(1'800'000'000'000LL);
    oak::LocalNotificationService::Install(std::make_shared<oak::RecordingLocalNotificationService>());
  }
  void TearDown() override {
    oak::LocalNotificationService::Reset();
    engine::Clock::Reset();
    EngineTest::TearDown();
  }
  // Parsing runs without exceptions: a malformed line becomes a discarded value, which is not an
  // object and so fails the test's ASSERT_TRUE. A log that cannot be opened gives an empty list.
  std::vector<nlohmann::json> Lines() {
    std::vector<nlohmann::json> out;
    std::ifstream in(oak::DeviceCallLog::Path());
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line, nullptr, false));
    return out;
  }
  // Gives text such as "Schedule 101". A missing field shows up as "?" or -1 in the comparison.
  // The argument must be a JSON object, since value() throws on other types.
  static std::string Call(const nlohmann::json& j) {
    return j.value("call", std::string("?")) + " " + std::to_string(j.value("id", -1));
  }
};

TEST_F(DeviceCallLogTest, RemindersAreRecordedUnderTheirIdsEachCancelledBeforeItIsScheduled) {
  oak::UIManager* ui = oak::UIManager::Instance();
  ui->SetRetentionLocalNotification();
  ui->SetNewEventEpisodeLocalNotification();
  ui->SetEventEpisodeExpiredAlarmLocalNotification();
  ui->CancelRetentionLocalNotification();
  std::vector<std::string> calls;
  for (const auto& j : Lines()) {
    ASSERT_TRUE(j.is_object());
    EXPECT_EQ(j.value("sdk", ""), "notifications");
    calls.push_back(Call(j));
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"Cancel 101", "Schedule 101", "Cancel 102", "Schedule 102", "Cancel 103",
                                             "Schedule 103", "Cancel 104", "Schedule 104", "Cancel 105", "Schedule 105",
                                             "Cancel 101", "Cancel 102", "Cancel 103"}));
  const engine::DateTime now = engine::Clock::Current().LocalNow();
  const std::vector<nlohmann::json> lines = Lines();
  const std::pair<int, int> days[] = {{1, 1}, {3, 3}, {5, 7}};  // line index, days ahead
  for (auto [index, ahead] : days) {
    SCOPED_TRACE(ahead);
    EXPECT_EQ(lines[index].value("delivery", ""), now.AddHours(24 * ahead).Format(engine::DateTime::kSortablePattern));
  }
}

}  // namespace
