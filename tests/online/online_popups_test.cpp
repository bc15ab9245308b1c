// The hot-news, fan-page and rating popups on the real popup framework, with the hot-news
// picture from a local server.
#include "online/online_popups.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "data/player_data_manager.h"
#include "data/recording_player_data_hooks.h"
#include "data/server_data_table.h"
#include "engine/core/screen.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"
#include "engine/platform/obscured_prefs.h"
#include "engine/ui/event_system.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "online/market_version_checker.h"
#include "online/online_services.h"
#include "online/server_settings.h"
#include "shell/popup_manager.h"
#include "shell/popup_reward_items.h"
#include "shell/popup_templates.h"
#include "tests/online/online_fixture.h"

namespace {

namespace fs = std::filesystem;
using oak::PopupType;
using oaktest::OnlineTest;

// Combines the real popup manager with recorded hooks: rewards land in the real player data, while
// opened links are read back from hooks. The server table is a shared instance, which the tests
// edit before opening a popup.
class OnlinePopupsTest : public OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    engine::Screen::Reset();
    engine::EventSystem::EnsureExists();
    hooks = oak::RecordingPlayerDataHooks::Install();
    oak::RegisterCommonPopupTemplates();
    oak::OnlineServices::Install();
    // Both news addresses serve the same small picture, so the tests tell them apart by request
    // path and cached file name, not by content.
    png = oaktest::MakePng(8, 4, 250, 120, 0);
    Script("/news/a.png", Scripted{200, png, "image/png"});
    Script("/news/b.png", Scripted{200, png, "image/png"});
    auto* t = oak::ServerDataTable::Instance();
    t->HotNewsEnabled = true;
    t->HotNewsLinkUrl = "https://news.example.com/story";
  }
  oak::PopupManager* pm() { return oak::PopupManager::Instance(); }
  template <class P>
  engine::Ref<P> Open(PopupType type) {
    engine::Ref<P> p = pm()->Create<P>(type);
    if (p) p->BaseOpen();
    RunFrames(40);  // Start runs, the opening slide ends
    return p;
  }
  // Fills in the table's news fields but leaves HotNewsThumbTexture alone. A test that wants the
  // picture loaded again has to reset that texture itself.
  void News(int version, int coins, const std::string& picture = "/news/a.png") {
    auto* t = oak::ServerDataTable::Instance();
    t->HotNewsVersion = version;
    t->HotNewsRewardCoinValue = coins;
    t->HotNewsThumbUrl = server->Url(picture);
  }
  int Coins() { return oak::PlayerDataManager::Instance()->Coin(); }
  bool RewardPopupOpen() { return pm()->CurrentPopup && pm()->CurrentPopup->popupType == PopupType::PopupRewardItems; }
  // The frames after the call let the closing finish before a test opens its next popup.
  void CloseAll() {
    pm()->CloseAllPopup(false);
    RunFrames(40);
  }
  std::shared_ptr<oak::RecordingPlayerDataHooks> hooks;
  std::string png;
};

TEST_F(OnlinePopupsTest, HotNewsRewardsOncePerNewsVersion) {
  struct Case {
    const char* name;
    int version;
    int coins;
    bool label;
    int granted;
  };
  // The rows build on each other and their order matters. Version 7 pays 50 coins on the first
  // visit and nothing on the second, because the first left it marked as rewarded. Version 8 has
  // its own mark, so it pays 30.
  const Case cases[] = {
      {"a version without a reward", 6, 0, false, 0},
      {"first visit of version 7", 7, 50, true, 50},
      {"second visit of version 7", 7, 50, false, 0},
      {"a new version grants again", 8, 30, true, 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    News(c.version, c.coins);
    auto p = Open<oak::PopupHotNews>(PopupType::PopupHotNews);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->enableReward, c.label);
    // The label is shown or hidden through the parent of the text object, so that parent is what
    // gets checked.
    EXPECT_EQ(p->TextRewardValue->gameObject()->parent()->activeSelf(), c.label);
    const int before = Coins();
    // Without this, the link opened in the previous row would satisfy the check on the opened
    // link.
    hooks->calls.clear();
    p->OnEventPressLink();
    EXPECT_EQ(Coins(), before + c.granted) << "granted at the press, before any popup shows it";
    // The mark follows the configured coins and not the amount granted now: the second visit
    // grants 0 but is still marked, while version 6 with 0 coins is not.
    EXPECT_EQ(oak::PopupHotNews::IsRewarded(), c.coins != 0) << "every version with a reward ends rewarded";
    EXPECT_TRUE(hooks->Has("open url https://news.example.com/story")) << "the link opens in every case";
    RunFrames(40);
    EXPECT_EQ(RewardPopupOpen(), c.granted > 0);
    CloseAll();
  }
  EXPECT_FALSE(engine::ObscuredPrefs::GetBool(oak::PopupHotNews::RewardedKey(6)))
      << "a news version with no reward is never marked rewarded";
}

TEST_F(OnlinePopupsTest, HotNewsPictureIsCachedPerVersion) {
  News(7, 0);
  auto p = Open<oak::PopupHotNews>(PopupType::PopupHotNews);
  // The picture arrives over the network, so real time has to pass. The check on p guards against
  // the popup going away during the wait.
  ASSERT_TRUE(WaitFor([&] { return p && p->ThumbnailImage->texture() != 0; }));
  // The cached name is the news version, an underscore and the last part of the address: version 7
  // with "/news/a.png" gives "7_a.png".
  EXPECT_TRUE(fs::exists(engine::DataFolder::PathOf("7_a.png")));
  EXPECT_EQ(server->RequestsTo("/news/a.png").size(), 1u);
  CloseAll();

  // The same version again: the cached file, no download.
  oak::ServerDataTable::Instance()->HotNewsThumbTexture.reset();
  p = Open<oak::PopupHotNews>(PopupType::PopupHotNews);
  ASSERT_TRUE(p);
  // No network wait is needed this time: a cached picture must be in place by the end of Open's
  // frames.
  EXPECT_NE(p->ThumbnailImage->texture(), 0u);
  EXPECT_EQ(p->shownTexture().filterMode(), engine::FilterMode::Point);
  EXPECT_EQ(server->RequestsTo("/news/a.png").size(), 1u);
  CloseAll();

  // A new version downloads again under its own name.
  News(8, 0, "/news/b.png");
  oak::ServerDataTable::Instance()->HotNewsThumbTexture.reset();
  p = Open<oak::PopupHotNews>(PopupType::PopupHotNews);
  ASSERT_TRUE(WaitFor([&] { return p && p->ThumbnailImage->texture() != 0; }));
  EXPECT_TRUE(fs::exists(engine::DataFolder::PathOf("8_b.png")));
  EXPECT_EQ(server->RequestsTo("/news/b.png").size(), 1u);
}

TEST_F(OnlinePopupsTest, HotNewsNamesFromTheServerStayInsideTheDataFolder) {
  // This is where a name containing "../" could lead. A file left by an earlier run is removed
  // first, so finding one later means that this run wrote it.
  const fs::path outside = fs::path(dataDir().str()).parent_path() / "x.png";
  fs::remove(outside);
  auto* t = oak::ServerDataTable::Instance();
  t->HotNewsVersion = 9;
  Script("/news/a/..%2F..%2Fx.png", Scripted{200, png, "image/png"});
  // %2F is an escaped slash and %2e an escaped dot, so once decoded the second address ends in
  // "../x.png". The third has an ordinary file name but uses plain http on another host.
  for (const std::string& address : {server->Url("/news/a/..%2F..%2Fx.png"), server->Url("/news/%2e%2e%2fx.png"),
                                     std::string("http://news.example.com/plain.png")}) {
    SCOPED_TRACE(address);
    t->HotNewsThumbUrl = address;
    // Resetting the texture makes each address start without a picture, so one address cannot pass
    // or fail on the result of another.
    t->HotNewsThumbTexture.reset();
    auto p = Open<oak::PopupHotNews>(PopupType::PopupHotNews);
    ASSERT_TRUE(p) << "the popup opens without its picture";
    // Lets a tenth of a second of real time pass, so that a download that was wrongly started has
    // a chance to show its result.
    RunUntilReal([] { return false; }, 0.1);
    EXPECT_EQ(p->ThumbnailImage->texture(), 0u);
    CloseAll();
  }
  EXPECT_FALSE(fs::exists(outside));
  EXPECT_FALSE(fs::exists(engine::DataFolder::PathOf("9_plain.png"))) << "not fetched over plain http";
}

TEST_F(OnlinePopupsTest, TheFanPageRewardIsGivenOncePerInstallation) {
  oak::ServerSettings s = oak::ServerSettings::Current();
  s.fan_page = "https://social.example.com/oakenfield";
  oak::ServerSettings::Install(s);
  int markers = 0;
  // Stands in for the lobby's marker and counts how often the popup asks for it to be hidden.
  oak::PopupLikfeFanpage::hideLobbyRewardMarker = [&] { ++markers; };
  hooks->lobby = true;
  // Both presses are compared with this starting balance: the first adds 200, and the second must
  // leave it at the same soft + 200.
  const int soft = oak::PlayerDataManager::Instance()->SoftCoin();

  auto p = Open<oak::PopupLikfeFanpage>(PopupType::PopupLikeFanPage);
  ASSERT_TRUE(p);
  EXPECT_TRUE(p->ObjReward->activeSelf());
  p->OnEventPressLink();
  EXPECT_EQ(oak::PlayerDataManager::Instance()->SoftCoin(), soft + 200);
  EXPECT_TRUE(engine::ObscuredPrefs::GetBool("ClickFanPage"));
  EXPECT_EQ(markers, 1);
  EXPECT_TRUE(hooks->Has("open url https://social.example.com/oakenfield"));
  RunFrames(40);
  EXPECT_TRUE(RewardPopupOpen());
  CloseAll();

  p = Open<oak::PopupLikfeFanpage>(PopupType::PopupLikeFanPage);
  ASSERT_TRUE(p);
  EXPECT_FALSE(p->ObjReward->activeSelf());
  // With the reward hidden, the button's text is expected at x = 30.
  auto* rt = static_cast<engine::RectTransform*>(p->TextButton->transform());
  EXPECT_FLOAT_EQ(rt->anchoredPosition().x, 30);
  // Clears the link recorded at the first press, so the check below proves that the second press
  // opened it again.
  hooks->calls.clear();
  p->OnEventPressLink();
  RunFrames(40);
  EXPECT_EQ(oak::PlayerDataManager::Instance()->SoftCoin(), soft + 200);
  EXPECT_TRUE(hooks->Has("open url https://social.example.com/oakenfield"));
  EXPECT_EQ(pm()->CurrentPopup, p) << "without a reward the popup stays open";
  // The callback refers to the local markers by reference, so it must be removed before the test
  // returns.
  oak::PopupLikfeFanpage::hideLobbyRewardMarker = nullptr;
}

TEST_F(OnlinePopupsTest, RatingLaunchesTheReviewFlowOrOpensTheStorePage) {
  oak::ServerSettings s = oak::ServerSettings::Current();
  s.store_page = "https://store.example.com/store/apps/details?id=";
  oak::ServerSettings::Install(s);
  int launched = 0;
  // The callback reads this variable when it is called, so flipping it later switches the popup to
  // the store page without installing anything new.
  bool ready = true;
  oak::PopupRating::isEnableAndroidInAppReview = [&] { return ready; };
  oak::PopupRating::launchAndroidInAppReview = [&] { ++launched; };
  auto p = Open<oak::PopupRating>(PopupType::PopupRating);
  ASSERT_TRUE(p);
  p->OnPressRating();
  RunFrames(40);
  EXPECT_EQ(launched, 1);
  // After launching the review flow the popup has closed itself, and no other has taken its place.
  EXPECT_FALSE(pm()->CurrentPopup);

  ready = false;
  p = Open<oak::PopupRating>(PopupType::PopupRating);
  p->OnPressRating();
  EXPECT_EQ(launched, 1);
  // The bundle id is appended directly to store_page, so that setting has to end with "id=".
  EXPECT_TRUE(hooks->Has(std::string("open url https://store.example.com/store/apps/details?id=") +
                         oak::MarketVersionChecker::kBundleId));
  // Both callbacks hold references to locals of this test and must not outlive it.
  oak::PopupRating::isEnableAndroidInAppReview = nullptr;
  oak::PopupRating::launchAndroidInAppReview = nullptr;
}

}  // namespace
