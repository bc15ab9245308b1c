// A level played in the whole level scene writes its analytics events to the mobile-analytics
// stand-in's file in the data folder, in the order they happened.
#include <sstream>

#include "analytics/analytics_services.h"
#include "analytics/analytics_settings.h"
#include "analytics/app_event_manager.h"
#include "analytics/mmp_connect_manager.h"
#include "analytics/outside_sdks.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"
#include "level/popup_game_over.h"
#include "tests/level/level_flow_fixture.h"

namespace {

using oak::AppEventManager;

// Collects one string member from a file holding a JSON object per line, in file order. A file
// that can't be read gives an empty list, and lines that don't parse or lack the member are
// skipped. The member must be a string, or the conversion throws.
std::vector<std::string> Lines(const std::string& file, const std::string& member) {
  std::vector<std::string> out;
  auto text = engine::Files::ReadText(engine::DataFolder::PathOf(file));
  if (!text) return out;
  std::istringstream in(*text);
  for (std::string line; std::getline(in, line);) {
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_object() && j.contains(member)) out.push_back(j[member].get<std::string>());
  }
  return out;
}

// Whether `want` appears in `all` in this order (other entries may come between).
bool InOrder(const std::vector<std::string>& all, const std::vector<std::string>& want) {
  // Counts the wanted entries matched so far. For A, X, B against A, B it goes 1, 1, 2 and
  // succeeds. A name wanted twice needs two separate entries.
  size_t i = 0;
  for (const auto& a : all)
    if (i < want.size() && a == want[i]) ++i;
  return i == want.size();
}

class LevelAnalytics : public oaktest::LevelFlowTest {};

TEST_F(LevelAnalytics, APlayedLevelWritesSessionStartLevelStartAndLevelEnd) {
  oak::AnalyticsSettings s;
  s.attribution_event_tokens = {"lc21aa", "lc41aa", "lc61aa", "lc81aa", "adrwrd", "adintr", "shopvs", "sessio"};
  // The settings are installed before Init; the token checked at the end is the first in their
  // list.
  oak::AnalyticsSettings::Install(s);
  oak::AnalyticsServices::InstallPlayerHooks();
  oak::MMPConnectManager::Init();
  // The title's start button on a first launch.
  AppEventManager::SendAppEventPlayerSessionStart(-1, oak::SessionStartedAs::First_Launch);
  MakeLevel(Spec(1, "N1:3", 21));
  oak::GameMain::CompleteGameStart();
  ASSERT_TRUE(WinLevel(1, 21));
  oak::IRewardedAds::Install(ads);
  Player().PayCount = 1;  // no advert offers after the loss
  ASSERT_TRUE(LoseLevel(22));
  // The popup is closed and some frames run before the files are read, so events that follow the
  // loss are included.
  CurrentAs<oak::PopupGameOver>()->OnEventClose();
  RunFrames(60);

  const auto names = Lines("mobile_analytics_calls.jsonl", "name");
  std::string all;
  for (const auto& n : names) all += n + " ";
  EXPECT_TRUE(
      InOrder(names, {"PLAYER_SESSION_START_M", "LEVEL_STARTED_M", "TIME_SPENT_M_2", "LEVEL_CLEARED_M",
                      "LEVEL_CLEAR_SCORE_M", "MISC_SHUFFLE_OCCURRED_M", "LEVEL_FAILED_M", "MISC_SHUFFLE_OCCURRED_M"}))
      << all;
  const auto cleared = oak::MobileAnalyticsSdk::Current().Events("LEVEL_CLEARED_M");
  // The size is asserted first because the next lines index into the list.
  ASSERT_EQ(cleared.size(), 1u);
  // Parameters are kept as ordered pairs: the level number comes first and the client version
  // last.
  EXPECT_EQ(cleared[0][0], (std::pair<std::string, std::string>{"LEVEL_NUMBER", "21"}));
  EXPECT_EQ(cleared[0].back().first, "VERSION_MOBILE_CLIENT");
  const auto failed = oak::MobileAnalyticsSdk::Current().Events("LEVEL_FAILED_M");
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0][0].second, "22");
  // This compares the whole list, so neither the level starts nor the loss on level 22 may send a
  // token.
  EXPECT_EQ(Lines("attribution_calls.jsonl", "token"), std::vector<std::string>{"lc21aa"})
      << "the milestone win reaches the attribution stand-in";
}

}  // namespace
