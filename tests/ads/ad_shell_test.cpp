// The ads inside the booted app shell: the UI manager starts them, the loading scene's
// interstitial plays on the stand-in and holds the scene change until it closes, and a rewarded
// video raises the UI manager's own loading indicator.
#include <gtest/gtest.h>

#include "analytics/recording_analytics_sink.h"
#include "data/player_data_manager.h"
#include "engine/platform/reachability.h"
#include "engine/sdk/ad_mediation.h"
#include "shop/ad_network_manager.h"
#include "shop/ad_service.h"
#include "tests/ads/ad_fixture.h"
#include "tests/shell/shell_fixture.h"

namespace {

class AdShellTest : public oaktest::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    engine::Reachability::SetStatus(engine::ReachabilityStatus::Verified);
    analytics = std::make_shared<oak::RecordingAnalyticsSink>();
    oak::AnalyticsSink::Install(analytics);
    sdk = std::make_shared<engine::LocalAdMediation>();
    sdk->adSeconds = 2.0f;
    engine::AdMediation::Install(sdk);
    oak::AdService::Install();
  }
  // Existing() can give null before the shell has booted, so call this after Boot or BootToLevel.
  oak::AdNetworkManager* ads() { return oak::AdNetworkManager::Existing(); }

  std::shared_ptr<engine::LocalAdMediation> sdk;
  std::shared_ptr<oak::RecordingAnalyticsSink> analytics;
};

TEST_F(AdShellTest, TheLoadingSceneOutOfALevelWaitsForARealInterstitialToClose) {
  BootToLevel(1);
  ASSERT_TRUE(ads()) << "the UI manager's start-up started the ads";
  EXPECT_EQ(sdk->Count("Initialize"), 1);
  ASSERT_TRUE(RunUntil([this] { return sdk->IsInterstitialReady(""); }, 2));
  oak::PlayerDataManager::Instance()->adsTimer = 0;

  oak::SceneLoading::GoToNextScene(oak::SceneType::Lobby, oak::SceneChangeEffect::Color, oak::AdAccessedBy::Game_Fail);
  ASSERT_TRUE(RunUntil([this] { return sdk->Count("ShowInterstitial") == 1; }, 3));
  EXPECT_TRUE(ads()->isWatchingInterstitialVideo);
  EXPECT_EQ(analytics->Named("SendAppEventInterstitialADStart").at(0).Param("idx"), "2") << "Game_Fail";
  // These 60 frames have to end before the ad does, so this count and adSeconds must be changed
  // together.
  RunFrames(60);
  EXPECT_EQ(flow()->CurrentSceneType, oak::SceneType::Loading) << "held while the ad plays";
  ASSERT_TRUE(WaitForScene(oak::SceneType::Lobby, 5));
  EXPECT_FALSE(ads()->isWatchingInterstitialVideo);
  EXPECT_EQ(analytics->Count("SendAppEventInterstitialADEnd"), 1);
  EXPECT_EQ(sdk->Count("ShowInterstitial"), 1) << "the return from it shows no other";
}

TEST_F(AdShellTest, ARewardedVideoRaisesTheUiManagersLoadingIndicatorUntilItsPoll) {
  Boot();
  ASSERT_TRUE(RunUntil([this] { return sdk->IsRewardedReady(""); }, 2));
  oaktest::Answers answers;
  ads()->ShowRewardAVIAd(answers.Handler());
  // Checked with no frame run since the request, so the indicator has to go up inside the call
  // itself.
  EXPECT_TRUE(oak::UIManager::Instance()->IsModalLoading);
  // The limit of 4 leaves room for the 2 seconds the ad plays.
  ASSERT_TRUE(RunUntil([&] { return answers.calls() == 1; }, 4));
  EXPECT_EQ(answers.yes, 1);
  EXPECT_FALSE(oak::UIManager::Instance()->IsModalLoading);
}

}  // namespace
