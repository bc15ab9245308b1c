// The lobby's manager at the first lobby of a run: the first run's version is noted once, and the
// interstitial timer starts with the server's interval (the longer one on a first install).
#include <gtest/gtest.h>

#include "data/player_data_manager.h"
#include "data/server_data_table.h"
#include "engine/core/time.h"
#include "engine/platform/prefs.h"
#include "shell/global_setting.h"
#include "shop/ad_network_manager.h"
#include "tests/app/first_hour_fixture.h"

namespace {

// Runs the start to the lobby twice, once as a first install and once as a later run, chosen by
// the bool parameter. The two differ in the prefs planted through the start callback. Each run
// then checks the advert timer, the stored first version and that an interstitial is refused.
class LobbyManagerTest : public oaktest::FirstHourTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LobbyManagerTest, TheFirstLobbyStartsTheInterstitialTimer) {
  struct Case {
    bool firstInstall;
  };
  {
    const Case c{GetParam()};
    StartToLobby({}, [&] {
      // A first install is told by the absence of saved prefs, so that case plants nothing.
      if (c.firstInstall) return;
      engine::Prefs::SetString("LastLoginDateTime", "2026-01-01 10:00:00");
      engine::Prefs::SetString("FirstInstalledVersion", "0.9.0");
    });
    oak::PlayerDataManager* p = oak::PlayerDataManager::Instance();
    oak::ServerDataTable* table = oak::ServerDataTable::Instance();
    ASSERT_EQ(p->IsFirstAppInstall, c.firstInstall);
    const int interval =
        c.firstInstall ? table->InterstitialAdTimeIntervalSecFirstAppInstall : table->InterstitialAdTimeIntervalSec;
    ASSERT_GT(interval, 0);
    const double now = engine::Time::realtimeSinceStartup();
    // adsTimer is a point on the realtime clock, set a little before now was read. With an
    // interval of 300, for example, it must lie more than 240 and at most 300 seconds ahead, which
    // allows up to a minute since it was set.
    EXPECT_GT(p->adsTimer, now + interval - 60) << "set at the first lobby";
    EXPECT_LE(p->adsTimer, now + interval);
    // The planted 0.9.0 must survive a later run, while a first install stores the current
    // version.
    EXPECT_EQ(engine::Prefs::GetString("FirstInstalledVersion"),
              c.firstInstall ? oak::GlobalSetting::Config().AppVersion : std::string("0.9.0"));
    EXPECT_FALSE(oak::AdNetworkManager::Instance()->ShowInterstitialAd()) << "no advert before the interval";
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, LobbyManagerTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& run) {
                           // Names the cases in the test output, where they would otherwise be
                           // numbered.
                           return run.param ? "FirstInstall" : "LaterRun";
                         });

}  // namespace
