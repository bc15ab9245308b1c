#pragma once
// The analytics tests' set-up: a fresh engine with the player data, a manual clock (local time
// one hour ahead of UTC) and the SDK stand-ins of this run.
#include <string>
#include <utility>
#include <vector>

#include "analytics/app_event_manager.h"
#include "analytics/outside_sdks.h"
#include "data/player_data_manager.h"
#include "engine/platform/clock.h"
#include "tests/support/engine_fixture.h"

namespace oaktest {

class AnalyticsTest : public EngineTest {
 protected:
  // 2026-03-04 (a Wednesday) 14:47:10 local.
  static constexpr int64_t kNowUtcMs = 1772632030000LL;
  static constexpr int64_t kOffset = 3600;

  void SetUp() override {
    EngineTest::SetUp();
    clock = &engine::Clock::UseManual(kNowUtcMs, kOffset);
    oak::PlayerDataManager::ResetStatics();
    player = oak::PlayerDataManager::Instance();
    oak::AppEventManager::m_TempBox = oak::AppEventTempBox{};
    oak::AppEventManager::Start();
  }
  void TearDown() override {
    engine::Clock::Reset();
    EngineTest::TearDown();
  }

  using Params = oak::MobileAnalyticsSdk::Params;
  // The last event of that name the SDK was given (empty when none).
  static Params Last(const std::string& name) {
    auto all = oak::MobileAnalyticsSdk::Current().Events(name);
    return all.empty() ? Params{} : all.back();
  }
  static std::vector<std::string> Keys(const Params& p) {
    std::vector<std::string> k;
    for (const auto& e : p) k.push_back(e.first);
    return k;
  }
  static std::string Value(const Params& p, const std::string& key) {
    for (const auto& [k, v] : p)
      if (k == key) return v;
    return "<absent>";
  }

  engine::ManualClock* clock = nullptr;
  oak::PlayerDataManager* player = nullptr;
};

}  // namespace oaktest
