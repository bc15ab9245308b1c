// The stand-in ad SDK: scripted outcomes with their events in order, the app's pause while an ad
// plays, the call log in the data folder, and the placeholder a player can close early.
#include "engine/sdk/ad_mediation.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"
#include "engine/presentation.h"
#include "engine/render/render_system.h"
#include "engine/sdk/ad_placeholder_view.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/input_helpers.h"
#include "tests/support/png_image.h"

using engine::AdKind;
using engine::AdLoadOutcome;
using engine::AdShowOutcome;
using engine::LocalAdMediation;

namespace {

// Hears the app's pauses in order, as "pause" and "resume".
class PauseListener : public engine::Component {
 public:
  // Prepare points this at the fixture's `order` right after adding the component. The pause
  // handler writes through it unchecked, so it has to be set before the first pause arrives.
  std::vector<std::string>* log = nullptr;
  void OnApplicationPause(bool paused) override { log->push_back(paused ? "pause" : "resume"); }
};

// SDK events and app pauses go into one list, so a test can compare how they interleave and not
// just whether each one came.
class AdMediationTest : public oaktest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Prepare();
  }
  // Kept apart from SetUp so that a table test can run it again after eng().Reset(), which gives
  // each case a new SDK, a new listener and an empty `order`.
  void Prepare() {
    order.clear();
    sdk = std::make_shared<LocalAdMediation>();
    sdk->loadSeconds = 0.5f;
    sdk->adSeconds = 2.0f;
    sdk->closeEarlyAfter = 0.5f;
    // The fixture keeps its own pointer to the concrete type, because the queues, timings and
    // records used by the tests belong to LocalAdMediation.
    engine::AdMediation::Install(sdk);
    auto* listener = engine::GameObject::Create("listener")->Add<PauseListener>();
    listener->log = &order;
    // Every event goes into `order` as it arrives.
    sdk->initialized.Add([this](const engine::AdSdkConfiguration&) { order.push_back("initialized"); });
    sdk->rewardedLoaded.Add([this](const std::string&) { order.push_back("loaded"); });
    sdk->rewardedLoadFailed.Add([this](const std::string&, const engine::AdError&) { order.push_back("loadFailed"); });
    // This event also answers a show for which no ad was ready, not only an ad that loaded and
    // then failed.
    sdk->rewardedDisplayFailed.Add(
        [this](const std::string&, const engine::AdError&) { order.push_back("displayFailed"); });
    sdk->rewardedDisplayed.Add([this](const std::string&) { order.push_back("displayed"); });
    sdk->rewardedReceivedReward.Add([this](const std::string&, const engine::AdReward&) { order.push_back("reward"); });
    sdk->rewardedHidden.Add([this](const std::string&) { order.push_back("hidden"); });
    sdk->interstitialHidden.Add([this](const std::string&) { order.push_back("interstitialHidden"); });
  }

  // The order matters: a load made before initialisation is dropped, so ten frames pass first. The
  // 40 frames after the request have to outlast the 0.5 s load.
  void InitAndLoad(const std::string& unit = "u1") {
    sdk->Initialize();
    RunFrames(10);
    sdk->LoadRewarded(unit);
    RunFrames(40);
  }

  std::shared_ptr<LocalAdMediation> sdk;
  std::vector<std::string> order;
};

using Order = std::vector<std::string>;

TEST_F(AdMediationTest, EveryScriptedOutcomeGivesItsEventsInOrderWithThePauseAroundThePlayingAd) {
  struct Case {
    const char* name;
    AdLoadOutcome load;
    AdShowOutcome show;
    Order want;
  };
  // The app pauses after "displayed" and resumes after "hidden", so handlers for the reward and
  // the close run while the app still counts as paused. A failed display never pauses it.
  const Case cases[] = {
      {"watched to the end",
       AdLoadOutcome::Fill,
       AdShowOutcome::WatchedToEnd,
       {"initialized", "loaded", "displayed", "pause", "reward", "hidden", "resume"}},
      {"closed early",
       AdLoadOutcome::Fill,
       AdShowOutcome::ClosedEarly,
       {"initialized", "loaded", "displayed", "pause", "hidden", "resume"}},
      {"fails to display",
       AdLoadOutcome::Fill,
       AdShowOutcome::DisplayFailed,
       {"initialized", "loaded", "displayFailed"}},
      {"no fill: never ready, a show fails",
       AdLoadOutcome::NoFill,
       AdShowOutcome::WatchedToEnd,
       {"initialized", "loadFailed", "displayFailed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng().Reset();
    Prepare();
    // Both outcomes are queued before InitAndLoad because the load it makes uses up the first one.
    // In the no-fill case the queued show outcome has no effect: the show fails for want of an ad.
    sdk->QueueLoad(AdKind::Rewarded, c.load);
    sdk->QueueShow(AdKind::Rewarded, c.show);
    InitAndLoad();
    EXPECT_EQ(sdk->IsRewardedReady("u1"), c.load == AdLoadOutcome::Fill);
    sdk->ShowRewarded("u1");
    // Long enough for the 2 s ad to end and for the resume that follows it.
    RunFrames(180);
    EXPECT_EQ(order, c.want);
    EXPECT_FALSE(sdk->IsShowing());
    EXPECT_FALSE(sdk->IsRewardedReady("u1")) << "a shown or failed ad is used up";
  }
}

TEST_F(AdMediationTest, NothingLoadsBeforeTheSdkIsUpAndOneUnitLoadsOnceAtATime) {
  // This early request has to be dropped, not kept for later, so the ad only becomes ready through
  // the request made by InitAndLoad.
  sdk->LoadRewarded("u1");
  RunFrames(60);
  EXPECT_FALSE(sdk->IsRewardedReady("u1"));
  EXPECT_EQ(order, Order{}) << "no event for a load before initialisation";
  InitAndLoad();
  sdk->LoadRewarded("u1");  // already ready: stays ready, no second event
  RunFrames(40);
  EXPECT_EQ(order, (Order{"initialized", "loaded"}));
  // The same unit name is used for both kinds on purpose: readiness has to depend on the kind as
  // well as the unit.
  EXPECT_FALSE(sdk->IsInterstitialReady("u1")) << "the two kinds are kept apart";
}

TEST_F(AdMediationTest, TheCallLogHoldsOneJsonLinePerCallAndEventAndNeverTheKey) {
  // A run of 86 equal letters cannot turn up in the log by chance, so a plain search is enough to
  // show the key was written. Only its length may appear.
  const std::string key(86, 'K');
  sdk->SetSdkKey(key);
  InitAndLoad("unit-a");
  sdk->ShowRewarded("unit-a");
  RunFrames(180);
  auto text = engine::Files::ReadText(engine::DataFolder::PathOf(LocalAdMediation::kCallLogFile));
  ASSERT_TRUE(text);
  EXPECT_EQ(text->find(key), std::string::npos) << "the key is the app's secret";
  std::vector<std::string> whats;
  size_t start = 0;
  // Each pass takes the text up to the next newline and moves one past it. The last record needs
  // its newline too, or the assertion below stops the test.
  while (start < text->size()) {
    size_t end = text->find('\n', start);
    ASSERT_NE(end, std::string::npos) << "every line ends";
    // With exceptions switched off, a malformed line gives a discarded value that is not an
    // object, so the next assertion can print the offending line.
    auto j = nlohmann::json::parse(text->substr(start, end - start), nullptr, false);
    ASSERT_TRUE(j.is_object()) << text->substr(start, end - start);
    whats.push_back(j.value("what", ""));
    if (j.value("what", "") == "LoadRewarded") { EXPECT_EQ(j.value("unit", ""), "unit-a"); }
    if (j.value("what", "") == "SetSdkKey") { EXPECT_EQ(j.value("detail", ""), "length 86"); }
    start = end + 1;
  }
  // Calls and events share one log in the order they happened, so this list fixes both the names
  // and the sequence.
  EXPECT_EQ(whats, (Order{"SetSdkKey", "Initialize", "initialized", "LoadRewarded", "rewardedLoaded", "ShowRewarded",
                          "rewardedDisplayed", "rewardedReceivedReward", "rewardedHidden"}));
  ASSERT_EQ(sdk->records().size(), whats.size()) << "the same records are kept in memory";
}

class AdPlaceholderTest : public AdMediationTest {
 protected:
  void SetUp() override {
    AdMediationTest::SetUp();
    engine::Screen::Reset();
    engine::Presentation::Install();
    engine::EventSystem::EnsureExists();
    // Set after the base SetUp, which makes a new SDK; set earlier, it would be lost with the old
    // one.
    sdk->showPlaceholder = true;
  }
  // The close button's centre in screen pixels.
  engine::Vector2 CloseButtonCentre() {
    auto* rt = static_cast<engine::RectTransform*>(sdk->placeholder()->closeButton->transform());
    engine::Vector3 c[4];
    // Corners 0 and 2 are diagonal opposites, so their mean is the centre: (600, 40) and (640, 80)
    // give (620, 60).
    rt->GetWorldCorners(c);
    return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
  }
};

TEST_F(AdPlaceholderTest, ThePlayerClosesTheVideoEarlyAndGetsNoReward) {
  InitAndLoad();
  sdk->ShowRewarded("u1");
  RunFrames(2);
  ASSERT_NE(sdk->placeholder(), nullptr);
  // About 1.97 s of the 2 s remain here and about 1.5 s at the next check; both round up to 2.
  // After 72 frames about 0.8 s remain, which shows as 1.
  EXPECT_EQ(sdk->placeholder()->countdown->text(), "<b>Reward in 2</b>");
  RunFrames(30);
  EXPECT_EQ(sdk->placeholder()->countdown->text(), "<b>Reward in 2</b>") << "whole seconds, rounded up";
  RunFrames(40);
  EXPECT_EQ(sdk->placeholder()->countdown->text(), "<b>Reward in 1</b>");
  oaktest::Tap(CloseButtonCentre());
  RunFrames(2);
  EXPECT_EQ(order, (Order{"initialized", "loaded", "displayed", "pause", "hidden", "resume"}));
  EXPECT_EQ(sdk->placeholder(), nullptr) << "the placeholder goes with the ad";
}

TEST_F(AdPlaceholderTest, TheBackKeyClosesTheAdAndReachesNothingElse) {
  InitAndLoad();
  sdk->ShowRewarded("u1");
  RunFrames(20);
  bool gameSawBack = false;
  // The key may read as released for a single frame, so the hook looks at the end of every frame
  // and `|=` keeps a hit once seen.
  eng().AddPhaseHook(engine::EnginePhase::EndOfFrame, [&] { gameSawBack |= engine::Input::BackKeyUp(); });
  oaktest::Back();
  RunFrames(2);
  EXPECT_FALSE(gameSawBack);
  EXPECT_EQ(order, (Order{"initialized", "loaded", "displayed", "pause", "hidden", "resume"})) << "an early close";
  EXPECT_FALSE(sdk->IsShowing());
}

TEST_F(AdPlaceholderTest, AVideoWatchedToTheEndGrantsItsRewardAndTheCardCoversTheScreen) {
  engine::RenderSystem render;
  InitAndLoad();
  sdk->ShowRewarded("u1");
  RunFrames(20);
  oaktest::TempDir dir;
  const std::string path = dir.str() + "/ad.png";
  ASSERT_TRUE(engine::RenderSystem::Screenshot(path));
  // With OAK_SHOT_DIR set, a second picture goes to that folder, outside the test's temporary one.
  // Its result is not checked.
  if (const char* keep = std::getenv("OAK_SHOT_DIR")) engine::RenderSystem::Screenshot(std::string(keep) + "/ad.png");
  oaktest::Png png(path);
  ASSERT_TRUE(png.ok());
  // Top-left pixel origin: the navy backdrop at a corner, the cream card in the middle, the red
  // close button at the top right.
  EXPECT_TRUE(oaktest::Near(png.At(20, 1260), {0x2b, 0x2f, 0x48, 255})) << "backdrop";
  EXPECT_TRUE(oaktest::Near(png.At(120, 640), {0xff, 0xf6, 0xe0, 255})) << "card";
  // The sample points count on a screen 720 pixels wide. Here x is 632, on the button; the next
  // sample at x 596 must already be backdrop, which limits how far the button reaches to the left.
  EXPECT_TRUE(oaktest::Near(png.At(720 - 64 - 24, 64), {0xef, 0x53, 0x50, 255}, 40)) << "close button";
  EXPECT_TRUE(oaktest::Near(png.At(720 - 64 - 60, 64), {0x2b, 0x2f, 0x48, 255})) << "beside the close button";
  RunFrames(120);
  EXPECT_EQ(order, (Order{"initialized", "loaded", "displayed", "pause", "reward", "hidden", "resume"}));
}

}  // namespace
