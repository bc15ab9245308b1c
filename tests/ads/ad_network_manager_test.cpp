// The ad facade over the scripted SDK: when a rewarded ad may be offered and an interstitial
// shown, what a rewarded request answers for every outcome, and what a return from the
// background does.
#include "shop/ad_network_manager.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/pool/templates.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "shell/popup.h"
#include "shell/popup_manager.h"
#include "shell/popup_templates.h"
#include "tests/ads/ad_fixture.h"

using oak::AdNetworkState;

namespace {

// Adds popups to the ad stack, because the facade's answers depend on them: a rewarded request can
// wait in the loading popup, and an open shop holds back the interstitial on a return.
class AdNetworkManagerTest : public oaktest::AdTest {
 protected:
  void SetUp() override {
    AdTest::SetUp();
    Popups();
  }
  // The real ad-loading popup, and two shop stand-ins: the coin shop B and a popup that sells
  // a store product.
  static void Popups() {
    engine::EventSystem::EnsureExists();
    // The lambda builds the object when a popup is made from the template, so registering it
    // creates nothing yet.
    engine::Templates::Register("TestShop", [](engine::GameObject& root) {
      engine::EnsureRectTransform(&root);
      auto* p = root.Add<oak::Popup>();
      p->MainView = engine::CreateUIObject("MainView", &root);
    });
    engine::Templates::Register("TestSellingPopup", [](engine::GameObject& root) {
      engine::EnsureRectTransform(&root);
      auto* p = root.Add<oak::Popup>();
      p->MainView = engine::CreateUIObject("MainView", &root);
      p->iapAppEventDataList.push_back({oak::PopupTypeForIAPAppEvent::HasMoveStore, "", ""});
      // The selling entry comes second on purpose: a check that read only the first entry would
      // take this popup for one that sells nothing.
      p->iapAppEventDataList.push_back({oak::PopupTypeForIAPAppEvent::HasInAppPurchase, "123", "go_coin1"});
    });
    oak::RegisterCommonPopupTemplates();
    oak::AddPopupListEntry(oak::PopupType::PopupShopCoinB, "TestShop");
    oak::AddPopupListEntry(oak::PopupType::PopupStarterPackB, "TestSellingPopup");
  }
  // Fresh resets the engine, so the event system, templates and popup entries are set up again
  // after it, not before.
  void FreshWithPopups() {
    Fresh();
    Popups();
  }
  void OpenPopup(oak::PopupType t) {
    engine::Ref<oak::Popup> p = oak::PopupManager::Instance()->Create(t);
    // In a helper a failed ASSERT leaves only the helper. The calling test is marked as failed but
    // carries on without the popup.
    ASSERT_TRUE(p);
    p->BaseOpen();
    RunFrames(2);
  }
  bool AdLoadingPopupOpen() {
    // Existing() is used so that asking does not itself bring up a manager. The popup must be live
    // as well as of the right type for the answer to be yes.
    auto* pm = oak::PopupManager::Existing();
    return pm && pm->CurrentPopup.IsLive() && pm->CurrentPopupType == oak::PopupType::PopupAdLoading;
  }
};

// Each refusing case changes as little as it can from the first one, so a wrong answer points at
// the condition its name gives.
TEST_F(AdNetworkManagerTest, WhetherARewardedAdMayBeOffered) {
  struct Case {
    const char* name;
    bool online = true;
    int rewardedLevel = 8;
    bool lowTier = false;
    int lowTierLevel = 6;
    int level = 20;
    bool started = true;
    bool videoReady = true;
    bool check = true;
    bool want = false;
  };
  // Thresholds are inclusive: level 8 against 8 passes and 7 fails. With a normal threshold of 20
  // and a low-tier one of 5, level 10 passes only in a low-tier country. A normal threshold of 0
  // switches the offer off for both.
  Case cases[] = {
      {"everything allows it", true, 8, false, 6, 20, true, true, true, true},
      {"offline", false, 8, false, 6, 20, true, true, true, false},
      {"switched off by the table", true, 0, false, 6, 20, true, true, true, false},
      {"switched off also in a low-tier country", true, 0, true, 5, 20, true, true, true, false},
      {"no adapter yet", true, 8, false, 6, 20, false, true, true, false},
      {"no video loaded, asked with the check", true, 8, false, 6, 20, true, false, true, false},
      {"no video loaded, asked without the check", true, 8, false, 6, 20, true, false, false, true},
      {"at the threshold", true, 8, false, 6, 8, true, true, true, true},
      {"below the threshold", true, 8, false, 6, 7, true, true, true, false},
      {"low tier: its lower threshold", true, 20, true, 5, 10, true, true, true, true},
      {"not low tier: the normal threshold", true, 20, false, 5, 10, true, true, true, false},
      {"low tier below both thresholds", true, 20, true, 5, 4, true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    // Index 1 is the rewarded kind and 0 the interstitial. Changing the default makes every load
    // fail, retries included, whereas a queued outcome would cover only one load.
    if (!c.videoReady) sdk->defaultLoad[1] = Load::NoFill;
    if (c.started) {
      ads()->AdNetworkInit();
      RunFrames(60);
      ASSERT_EQ(Ready(Kind::Rewarded), c.videoReady);
    }
    // The connection, thresholds and level change only after the loading is done, so they affect
    // the question asked below and not whether a video is there.
    if (!c.online) engine::Reachability::SetStatus(engine::ReachabilityStatus::Offline);
    oak::ServerDataTable::Instance()->RewardedAdGameLevel = c.rewardedLevel;
    oak::ServerDataTable::Instance()->LowTierCountryRewardedAdGameLevel = c.lowTierLevel;
    ads()->LowTierInterstitialCountryAD = c.lowTier;
    player()->CurrentLevelNo = c.level;
    // Starting the facade has already asked for a video, so only requests made after this point
    // count.
    const int loads = sdk->Count("LoadRewarded");
    EXPECT_EQ(ads()->CanViewRewardedAd(c.check), c.want);
    // A missing video is requested only when the caller asked for the check and neither the
    // connection nor the table rules ads out. Asked without the check, the answer is yes and no
    // request goes out.
    const bool askedForOne = c.started && c.check && !c.videoReady && c.online && c.rewardedLevel != 0;
    EXPECT_EQ(sdk->Count("LoadRewarded") - loads, askedForOne ? 1 : 0) << "a missing video is asked for";
  }
}

TEST_F(AdNetworkManagerTest, WhetherAnInterstitialShows) {
  struct Case {
    const char* name;
    int payCount = 0;
    bool started = true;
    bool ready = true;
    double timerAhead = -1;  // adsTimer minus now
    bool want = false;
  };
  const Case cases[] = {
      {"never paid, ready, interval passed", 0, true, true, -1, true},
      {"one purchase", 1, true, true, -1, false},
      {"no adapter", 0, false, true, -1, false},
      {"not loaded", 0, true, false, -1, false},
      {"interval not passed", 0, true, true, 5, false},
      {"interval just passed", 0, true, true, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    if (!c.ready) sdk->defaultLoad[0] = Load::NoFill;
    if (c.started) {
      ads()->AdNetworkInit();
      RunFrames(60);
    }
    player()->PayCount = c.payCount;
    const double now = engine::Time::realtimeSinceStartup();
    // Set after the loading frames, so the distance from now is exact when the show is tried. A
    // timer equal to now counts as passed.
    player()->adsTimer = static_cast<float>(now + c.timerAhead);
    // Read back from the field, since the cast to float may have rounded it. The exact comparison
    // further down needs the stored value.
    const float timerBefore = player()->adsTimer;
    const int loads = sdk->Count("LoadInterstitial");
    // No frame runs between this call and the checks below, so the flag, the reports and the new
    // timer must all be set by the call itself and not by the ad's close.
    EXPECT_EQ(ads()->ShowInterstitialAd(), c.want);
    EXPECT_EQ(ads()->isWatchingInterstitialVideo, c.want);
    EXPECT_EQ(Reports("SendAppsTrackEventInterstitalADCompleted"), c.want ? 1 : 0);
    EXPECT_EQ(analytics->Count("ReportAdImpression"), c.want ? 1 : 0);
    if (c.want) {
      // The 60 is the interval the fixture writes into the table.
      EXPECT_NEAR(player()->adsTimer, now + 60, 0.01) << "the clock moves only when one shows";
    } else {
      EXPECT_EQ(player()->adsTimer, timerBefore);
    }
    // A player who has paid causes no request at all. For others, a failed attempt asks for the
    // missing ad so that a later one can succeed.
    EXPECT_EQ(sdk->Count("LoadInterstitial") - loads, c.started && !c.ready && c.payCount == 0 ? 1 : 0)
        << "a missing interstitial is asked for";
  }
}

TEST_F(AdNetworkManagerTest, TwoInterstitialAttemptsTenSecondsApartWithASixtySecondInterval) {
  ASSERT_TRUE(StartAndLoad());
  ASSERT_TRUE(ads()->ShowInterstitialAd());
  PlayOut();
  // The reload comes 2 s after the close and takes 0.5 s. Waiting for it means the refusal below
  // can only come from the clock, not from a missing ad.
  ASSERT_TRUE(RunUntil([this] { return Ready(Kind::Interstitial); }, 5.0));
  Wait(10);
  EXPECT_FALSE(ads()->ShowInterstitialAd()) << "10 s later";
  // The first show set the clock to 60 s ahead. The ad and the reload took a few seconds, so 10 s
  // more is still inside the interval and another 50 s is past it.
  Wait(50);
  EXPECT_TRUE(ads()->ShowInterstitialAd()) << "past the interval";
}

TEST_F(AdNetworkManagerTest, EveryOutcomeOfARewardedRequestAnswersItsHandlerAtMostOnce) {
  struct Case {
    const char* name;
    bool started = true;
    Load firstLoad = Load::Fill;
    Show show = Show::WatchedToEnd;
    bool popupAvailable = true;
    bool cancelWait = false;
    int yes = 0, no = 0;
    bool adShown = false;
  };
  // The handler hears true for a reward and false when a video could be neither shown nor waited
  // for. If the player closes the video early or leaves the wait, it is not called at all, so
  // callers must not count on an answer.
  const Case cases[] = {
      {"ready, watched to the end", true, Load::Fill, Show::WatchedToEnd, true, false, 1, 0, true},
      {"ready, closed early", true, Load::Fill, Show::ClosedEarly, true, false, 0, 0, true},
      {"ready, fails to display", true, Load::Fill, Show::DisplayFailed, true, false, 0, 1, false},
      {"not ready: waits in the popup, then watched", true, Load::NoFill, Show::WatchedToEnd, true, false, 1, 0, true},
      {"not ready: waits, then closed early", true, Load::NoFill, Show::ClosedEarly, true, false, 0, 0, true},
      {"not ready: the player leaves the wait", true, Load::NoFill, Show::WatchedToEnd, true, true, 0, 0, false},
      {"not ready and nothing can wait", true, Load::NoFill, Show::WatchedToEnd, false, false, 0, 1, false},
      {"no adapter", false, Load::Fill, Show::WatchedToEnd, true, false, 0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshWithPopups();
    // Only the first load follows this script. After a NoFill the adapter asks again 2 s later;
    // the 60 frames below end before that, so the request finds no video and has to wait.
    sdk->QueueLoad(Kind::Rewarded, c.firstLoad);
    sdk->QueueShow(Kind::Rewarded, c.show);
    // With an empty hook there is no popup to wait in, and the facade has to answer false at once
    // instead of leaving the request open.
    if (!c.popupAvailable) oak::AdShellHooks::Current().openAdLoadingPopup = nullptr;
    if (c.started) {
      ads()->AdNetworkInit();
      RunFrames(60);
    }
    const int adsCount = player()->AdsCount();
    // Handler captures a pointer to this object, so it has to outlive every frame in which the
    // facade may still answer.
    oaktest::Answers answers;
    ads()->ShowRewardAVIAd(answers.Handler());
    if (c.cancelWait) {
      ASSERT_TRUE(AdLoadingPopupOpen());
      // Closes the popup through its own close event, as a player leaving the wait would, so the
      // cancelling path runs in full.
      oak::PopupManager::Instance()->CurrentPopup->OnEventClose();
    }
    RunFrames(600);  // the wait, the retried load, the ad and many polls after it
    EXPECT_EQ(answers.yes, c.yes);
    EXPECT_EQ(answers.no, c.no);
    // A display failure still counts as one call to the SDK, even though no ad was seen.
    EXPECT_EQ(sdk->Count("ShowRewarded"), c.adShown || c.show == Show::DisplayFailed ? 1 : 0);
    EXPECT_FALSE(loadingUp) << "the loading indicator is down at the end";
    EXPECT_EQ(shows > 0, sdk->Count("ShowRewarded") > 0) << "every show went through the indicator";
    EXPECT_FALSE(ads()->isWatchingRewardVideo);
    EXPECT_FALSE(AdLoadingPopupOpen());
    EXPECT_EQ(player()->AdsCount(), adsCount + c.yes) << "the ad count rises with each reward";
    EXPECT_EQ(Reports("SendAppsTrackEventRewardADCompleted"), c.yes);
    EXPECT_EQ(analytics->Count("ReportAdImpression"), c.yes);
  }
}

// With the time scale at 0 scaled time stands still, so the facade's polls have to run on real
// time for the answer to arrive.
TEST_F(AdNetworkManagerTest, ARewardedVideoWatchedToItsRewardAnswersWithinAPollOfItsCloseAtTimeScaleZero) {
  ASSERT_TRUE(StartAndLoad());
  engine::Time::SetTimeScale(0);  // the level pauses behind its popups
  oaktest::Answers answers;
  ads()->ShowRewardAVIAd(answers.Handler());
  EXPECT_TRUE(loadingUp);
  EXPECT_TRUE(ads()->isWatchingRewardVideo);
  // Waits for the SDK's close first, so the 0.3 s allowed below measures only the facade's delay
  // and not the 2 s video.
  ASSERT_TRUE(RunUntil([this] { return sdk->Count("rewardedHidden") == 1; }, 3.0));
  EXPECT_TRUE(RunUntil([&] { return answers.yes == 1; }, 0.3)) << "within a poll of the close";
  EXPECT_FALSE(loadingUp);
  EXPECT_FALSE(ads()->isWatchingRewardVideo);
  // Leaves room for a wrong second answer to show up and for the 0.5 s load of the next video.
  RunFrames(120);
  EXPECT_EQ(answers.calls(), 1);
  EXPECT_TRUE(Ready(Kind::Rewarded)) << "the next video is loaded again";
}

TEST_F(AdNetworkManagerTest, ASecondRequestWhileAVideoPlaysIsRefusedAndTheFirstKeepsItsAnswer) {
  ASSERT_TRUE(StartAndLoad());
  oaktest::Answers first, second;
  ads()->ShowRewardAVIAd(first.Handler());
  RunFrames(5);
  ads()->ShowRewardAVIAd(second.Handler());  // a second tap while the first video plays
  // The refusal comes within the call, before another frame runs. It must not replace the first
  // handler, which is still waiting for the playing video.
  EXPECT_EQ(second.no, 1);
  PlayOut();
  EXPECT_EQ(first.yes, 1);
  // With one refusal and one reward already checked, a total of two means neither handler was
  // called again.
  EXPECT_EQ(first.calls() + second.calls(), 2);
  EXPECT_EQ(sdk->Count("ShowRewarded"), 1);
}

TEST_F(AdNetworkManagerTest, AReturnFromTheBackground) {
  // What took the app to the background. The three rewarded variants reach the same return by
  // different routes, and each must be recognised as coming from an ad.
  enum class Before { Nothing, RewardedReady, RewardedWaited, RewardedPolledFirst, Interstitial };
  struct Case {
    const char* name;
    Before before = Before::Nothing;
    int payCount = 0;
    oak::PopupType popup = oak::PopupType::PopupNone;
    double timerAhead = -1;
    bool newInterstitial = false;
    int ends = 0;
  };
  using P = oak::PopupType;
  // A return shows an interstitial only to a player who never paid, with the interval passed, no
  // selling popup open and no ad just watched. A return from an interstitial reports its end
  // instead, even over a shop.
  const Case cases[] = {
      {"from another app", Before::Nothing, 0, P::PopupNone, -1, true, 0},
      {"a paying player", Before::Nothing, 1, P::PopupNone, -1, false, 0},
      {"before the interval", Before::Nothing, 0, P::PopupNone, 30, false, 0},
      {"over the coin shop B", Before::Nothing, 0, P::PopupShopCoin, -1, false, 0},
      {"over a popup that sells (the store's dialog)", Before::Nothing, 0, P::PopupStarterPack, -1, false, 0},
      {"over a popup that sells nothing", Before::Nothing, 0, P::PopupCommonInfo, -1, true, 0},
      {"from a rewarded video", Before::RewardedReady, 0, P::PopupNone, -1, false, 0},
      {"from a rewarded video that first waited", Before::RewardedWaited, 0, P::PopupNone, -1, false, 0},
      {"from a rewarded video polled before it took the screen", Before::RewardedPolledFirst, 0, P::PopupNone, -1,
       false, 0},
      {"from an interstitial", Before::Interstitial, 0, P::PopupNone, -1, false, 1},
      {"from an interstitial shown over a shop", Before::Interstitial, 0, P::PopupShopCoin, -1, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshWithPopups();
    // The failed first load sends the request into the loading popup, so the video starts later
    // from there and not from the request itself.
    if (c.before == Before::RewardedWaited) sdk->QueueLoad(Kind::Rewarded, Load::NoFill);
    ads()->AdNetworkInit();
    RunFrames(60);
    player()->PayCount = c.payCount;
    if (c.popup != P::PopupNone) OpenPopup(c.popup);
    oaktest::Answers answers;
    switch (c.before) {
      case Before::Nothing:
        // The clock is set before leaving because the return itself decides about the
        // interstitial.
        player()->adsTimer = static_cast<float>(engine::Time::realtimeSinceStartup() + c.timerAhead);
        LeaveAndReturn();
        break;
      case Before::RewardedReady:
      case Before::RewardedWaited:
      case Before::RewardedPolledFirst:
        // The interstitial clock is still at 0 and nobody has paid, so only the facade's knowledge
        // of the rewarded video holds back an interstitial when the app returns.
        ads()->ShowRewardAVIAd(answers.Handler());
        // A poll may come before the video takes the foreground.
        if (c.before == Before::RewardedPolledFirst) ads()->HandleShowResult(AdNetworkState::None);
        // The video plays and its close brings the app back.
        ASSERT_TRUE(RunUntil([this] { return sdk->Count("rewardedHidden") == 1; }, 8.0));
        break;
      case Before::Interstitial:
        ASSERT_TRUE(ads()->ShowInterstitialAd());
        player()->adsTimer = 0;  // even with the interval passed, this return shows none
        ASSERT_TRUE(RunUntil([this] { return sdk->Count("interstitialHidden") == 1; }, 4.0));
        break;
    }
    RunFrames(30);
    // The interstitial the test showed itself is taken off, leaving only those the return started.
    const int shownBefore = c.before == Before::Interstitial ? 1 : 0;
    EXPECT_EQ(sdk->Count("ShowInterstitial") - shownBefore, c.newInterstitial ? 1 : 0);
    EXPECT_EQ(Reports("SendAppEventInterstitialADStart"), c.newInterstitial ? 1 : 0);
    if (c.newInterstitial) { EXPECT_EQ(analytics->Named("SendAppEventInterstitialADStart")[0].Param("idx"), "5"); }
    EXPECT_EQ(Reports("SendAppEventInterstitialADEnd"), c.ends);
    if (c.before == Before::Interstitial) { EXPECT_FALSE(ads()->isWatchingInterstitialVideo); }
    if (c.before == Before::RewardedReady || c.before == Before::RewardedWaited ||
        c.before == Before::RewardedPolledFirst)
      EXPECT_EQ(answers.yes, 1);
  }
}

TEST_F(AdNetworkManagerTest, AnInterstitialThatCannotBeDisplayedDoesNotHoldTheLoadingScene) {
  sdk->QueueShow(Kind::Interstitial, Show::DisplayFailed);
  ASSERT_TRUE(StartAndLoad());
  // The call succeeds because an ad was ready; the failure arrives later as an event. The flag is
  // therefore up first and has to be taken down by that failure.
  ASSERT_TRUE(ads()->ShowInterstitialAd());
  EXPECT_TRUE(ads()->isWatchingInterstitialVideo);
  EXPECT_TRUE(RunUntil([this] { return !ads()->isWatchingInterstitialVideo; }, 1.0))
      << "no ad took the foreground, so no return would ever clear it";
  EXPECT_EQ(Reports("SendAppEventInterstitialADEnd"), 0);
}

TEST_F(AdNetworkManagerTest, TheAdClocksAndASecondStart) {
  ASSERT_TRUE(StartAndLoad());
  ads()->AdNetworkInit();
  EXPECT_EQ(sdk->Count("Initialize"), 1) << "started once";
  struct Level {
    int level;
    int counted;
  };
  // Games count only above the step: level 12 against 12 leaves the count at 0, level 13 raises it
  // to 1. The rewarded threshold differs in that it includes its own level.
  for (Level l : {Level{12, 0}, Level{13, 1}}) {
    player()->CurrentLevelNo = l.level;
    ads()->GamePlayCountForAD = 0;
    ads()->IncreaseGamePlayCountForAD();
    EXPECT_EQ(ads()->GamePlayCountForAD, l.counted) << "level " << l.level << " against step 1 at 12";
  }
  player()->adsTimer = 500;
  ads()->UpdateAdTime();
  // The loop above leaves the game count at 1, so the 0 expected below comes from this reset.
  ads()->ResetAdTime();
  EXPECT_EQ(ads()->adCheckTime, 0);
  EXPECT_EQ(ads()->GamePlayCountForAD, 0);
  EXPECT_EQ(player()->adsTimer, 500) << "a purchase leaves the interstitial clock alone";
}

}  // namespace
