// The mediation adapter: what each poll reports after the SDK's callbacks, the re-request waits
// (doubling, capped, never overflowing, on real time), and the show, request and banner calls.
#include "shop/ad_network_mediation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "tests/ads/ad_fixture.h"

using oak::AdNetworkMediation;
using oak::AdNetworkState;

namespace {

// Tests here that build their own adapter never start the facade, so nothing polls it unless the
// test does. Those that call ads() get the facade's polling as well.
class AdNetworkMediationTest : public oaktest::AdTest {
 protected:
  // An adapter of its own on a bare host, started and with both ads loaded.
  std::shared_ptr<AdNetworkMediation> Started() {
    // The host carries the adapter's waits, and destroying it ends them. The fixture holds a plain
    // pointer, so it must not be used once the host's object is gone.
    host = engine::GameObject::Create("host")->Add<engine::Component>();
    auto a = std::make_shared<AdNetworkMediation>(engine::Ref<engine::Component>(host));
    a->Init();
    RunUntil([this] { return Ready(Kind::Interstitial) && Ready(Kind::Rewarded); }, 3.0);
    return a;
  }
  // Gaps between successive records of a kind.
  std::vector<double> Gaps(const std::string& what) {
    // Times 0.5, 3 and 7.5 give gaps 2.5 and 4.5. With no record or a single one the result is
    // empty.
    std::vector<double> t = sdk->TimesOf(what), g;
    for (size_t i = 1; i < t.size(); ++i) g.push_back(t[i] - t[i - 1]);
    return g;
  }
  engine::Component* host = nullptr;
};

TEST_F(AdNetworkMediationTest, EachPollReportsAClosedVideoOnceAndTheRewardWhicheverCallbackCameFirst) {
  using S = AdNetworkState;
  struct Case {
    const char* name;
    std::vector<std::string> events;
    std::vector<S> polls;
    int reloads;  // rewarded loads the polls ask for
  };
  // The close decides the result: with a reward it is Rewarded, in whichever order the two came,
  // and without one Closed, even after a display failure. Only polls that report a close ask for
  // the next video.
  const Case cases[] = {
      {"reward, then hidden", {"reward", "hidden"}, {S::Rewarded, S::None}, 1},
      {"hidden, then the reward before the poll", {"hidden", "reward"}, {S::Rewarded, S::None}, 1},
      {"hidden without a reward (closed early)", {"hidden"}, {S::Closed, S::None}, 1},
      {"display failure", {"displayFailed"}, {S::Failed, S::None}, 0},
      {"display failure, then hidden: the end is known", {"displayFailed", "hidden"}, {S::Closed, S::None}, 1},
      {"nothing happened", {}, {S::None, S::None}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    auto a = Started();
    const engine::AdError error{1, "test"};
    // The events are raised by hand with no frame between them, so the first poll sees them all
    // together.
    for (const std::string& e : c.events) {
      if (e == "reward") sdk->rewardedReceivedReward.Invoke("", engine::AdReward{});
      if (e == "hidden") sdk->rewardedHidden.Invoke("");
      if (e == "displayFailed") sdk->rewardedDisplayFailed.Invoke("", error);
    }
    // Taken after the callbacks and before the polls, so a load asked for by a callback would not
    // be counted as the poll's.
    const int loadsBefore = sdk->Count("LoadRewarded");
    std::vector<S> got;
    for (size_t i = 0; i < c.polls.size(); ++i) got.push_back(a->UpdateCheckState());
    EXPECT_EQ(got, c.polls);
    EXPECT_EQ(sdk->Count("LoadRewarded") - loadsBefore, c.reloads);
  }
}

TEST_F(AdNetworkMediationTest, RetryWaitsDoubleFromTwoSecondsAreCappedAndNeverOverflow) {
  struct Case {
    int32_t attempt;
    double want;
  };
  // The wait is 2 to the power of the attempt, with the attempt held between 0 and 6: 3 gives 8, 7
  // still gives 64 and -5 gives 1. Attempts 31 and 32 are here because a plain 32-bit shift would
  // break there.
  const Case cases[] = {{1, 2},
                        {2, 4},
                        {3, 8},
                        {4, 16},
                        {5, 32},
                        {6, 64},
                        {7, 64},
                        {31, 64},
                        {32, 64},
                        {1000, 64},
                        {0, 1},
                        {-5, 1},
                        {std::numeric_limits<int32_t>::max(), 64}};
  for (const Case& c : cases) EXPECT_EQ(AdNetworkMediation::RetryDelaySeconds(c.attempt), c.want) << c.attempt;
}

TEST_F(AdNetworkMediationTest, ThreeFailedInterstitialLoadsAreRetriedAfterTwoFourAndEightSecondsThenTwoAgain) {
  for (int i = 0; i < 3; ++i) sdk->QueueLoad(Kind::Interstitial, Load::NoFill);
  ads()->AdNetworkInit();  // the facade polls, so an immediate re-request would show here
  // Three failures and the final load take 2.5 + 4.5 + 8.5 + 0.5 = 16 s, within the 20 s allowed.
  ASSERT_TRUE(RunUntil([this] { return Ready(Kind::Interstitial); }, 20.0));
  // Each gap is the 0.5 s load plus the wait; nothing in between.
  std::vector<double> gaps = Gaps("LoadInterstitial");
  ASSERT_EQ(gaps.size(), 3u) << "one request per failure, after its wait";
  EXPECT_NEAR(gaps[0], 2.5, 0.05);
  EXPECT_NEAR(gaps[1], 4.5, 0.05);
  EXPECT_NEAR(gaps[2], 8.5, 0.05);
  // If the count stayed at 3, the next wait would go on from there at 16 s instead of starting
  // again at 2 s.
  EXPECT_EQ(adapter()->interstitialRetryAttempt, 0) << "a load resets the count";
  // The next interstitial after one is shown and closed comes 2 s after its close.
  ASSERT_TRUE(ads()->ShowInterstitialAd());
  // The fifth request follows the four above: the ad plays for 2 s and the wait after its close
  // takes 2 s more, which fits into 5 s.
  ASSERT_TRUE(RunUntil([this] { return sdk->Count("LoadInterstitial") == 5; }, 5.0));
  const double hidden = sdk->TimesOf("interstitialHidden").back();
  EXPECT_NEAR(sdk->TimesOf("LoadInterstitial").back() - hidden, 2.0, 0.05);
}

TEST_F(AdNetworkMediationTest, ACounterAtItsLimitStaysThereAndWaitsTheCap) {
  auto a = Started();
  // One below the limit, so the first failure reaches it and the second would wrap if the counter
  // were simply raised.
  a->rewardedRetryAttempt = std::numeric_limits<int32_t>::max() - 1;
  a->OnRewardedLoadFailed("", {});
  EXPECT_EQ(a->rewardedRetryAttempt, std::numeric_limits<int32_t>::max());
  a->OnRewardedLoadFailed("", {});
  EXPECT_EQ(a->rewardedRetryAttempt, std::numeric_limits<int32_t>::max()) << "no wrap to a negative count";
  sdk->ClearRecords();
  // Steps of 0.5 s: 126 of them end at 63 s, just short of the cap, and four more reach 65 s. Each
  // failure started its own wait, so two requests come due together.
  RunFrames(126, 0.5);  // 63 s
  EXPECT_EQ(sdk->Count("LoadRewarded"), 0) << "no re-request before the 64 s cap";
  RunFrames(4, 0.5);
  EXPECT_EQ(sdk->Count("LoadRewarded"), 2) << "both re-requests, at 64 s";
}

TEST_F(AdNetworkMediationTest, RetriesRunAtTimeScaleZeroAndDieWithTheirHost) {
  sdk->QueueLoad(Kind::Rewarded, Load::NoFill);
  host = engine::GameObject::Create("host")->Add<engine::Component>();
  auto a = std::make_shared<AdNetworkMediation>(engine::Ref<engine::Component>(host));
  // Set before Init so that the first load, the 2 s wait and the second load all run with scaled
  // time stopped. Together they take about 3 s of the 4 allowed.
  engine::Time::SetTimeScale(0);
  a->Init();
  EXPECT_TRUE(RunUntil([this] { return Ready(Kind::Rewarded); }, 4.0)) << "a paused game still gets its video";
  EXPECT_EQ(sdk->Count("rewardedLoadFailed"), 1);
  engine::Time::SetTimeScale(1);

  a->OnInterstitialHidden("");  // a shown interstitial closed: the next one is due in 2 s
  // Counted after the close was handled, so any later increase could only come from the pending
  // wait.
  const int loads = sdk->Count("LoadInterstitial");
  engine::GameObject::Destroy(host->gameObject());
  // Well past the 2 s wait, so a request that had outlived its host would have been made by now.
  RunFrames(300);
  EXPECT_EQ(sdk->Count("LoadInterstitial"), loads) << "the wait went with its host";
}

TEST_F(AdNetworkMediationTest, ShowsWithoutAReadyAdAndBannerCalls) {
  sdk->QueueLoad(Kind::Interstitial, Load::NoFill);
  sdk->QueueLoad(Kind::Rewarded, Load::NoFill);
  host = engine::GameObject::Create("host")->Add<engine::Component>();
  auto a = std::make_shared<AdNetworkMediation>(engine::Ref<engine::Component>(host));
  a->CreateBanner();  // before the SDK is up: nothing, and it can be asked again later
  EXPECT_FALSE(a->created);
  a->Init();
  // Long enough for both 0.5 s loads to fail but shorter than the 2 s wait before a retry, so
  // neither ad can be ready yet.
  RunFrames(45);  // up; both first loads have failed
  ASSERT_TRUE(a->IsSdkInitialized);
  ASSERT_FALSE(a->IsRewardedVideoReady());
  sdk->ClearRecords();
  a->ShowRewardedVideo();
  EXPECT_EQ(sdk->records().size(), 0u) << "a rewarded show without a video does nothing";
  // Unlike the rewarded show above, this one turns into a load request when nothing is ready.
  a->ShowInterstitial();
  EXPECT_EQ(sdk->Count("ShowInterstitial"), 0);
  EXPECT_EQ(sdk->Count("LoadInterstitial"), 1) << "an interstitial show without one asks for one";

  sdk->ClearRecords();
  a->CreateBanner();
  a->CreateBanner();
  // The first call leaves three records: the banner made at its position, its colour set, and the
  // show. The second adds none.
  ASSERT_EQ(sdk->records().size(), 3u) << "made once";
  EXPECT_EQ(sdk->records()[0].what, "CreateBanner");
  EXPECT_EQ(sdk->records()[0].detail, "bottom centre");
  EXPECT_EQ(sdk->records()[1].detail, "#000000");
  EXPECT_EQ(sdk->records()[2].what, "ShowBanner");
}

}  // namespace

namespace {

TEST_F(AdNetworkMediationTest, AnAdapterMadeAfterTheSdkIsUpStillStartsItsAds) {
  auto first = Started();
  // Only the adapter goes; its host stays alive and serves the second adapter below.
  first.reset();  // its facade went away; the SDK stays up
  sdk->ClearRecords();
  auto second = std::make_shared<AdNetworkMediation>(engine::Ref<engine::Component>(host));
  // Init has to notice for itself that the SDK is already up. The checks follow without a frame
  // between, so both loads must be requested within this call.
  second->Init();
  EXPECT_TRUE(second->IsSdkInitialized) << "no second initialised event comes";
  EXPECT_EQ(sdk->Count("LoadInterstitial"), 1);
  EXPECT_EQ(sdk->Count("LoadRewarded"), 1);
}

}  // namespace
