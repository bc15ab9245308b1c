// What the popup framework reports to the maker analytics library: POPUP_OPEN with the route the
// player came by for every open, and one IAP_POPUP_OPEN per purchase entry when a popup closes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "analytics/fernwick_analytics.h"
#include "analytics/zorv_event_manager.h"
#include "engine/core/time.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"
#include "shell/scene_control_manager.h"
#include "tests/shell/popup_fixture.h"

namespace {

using oak::Popup;
using T = oak::PopupType;

// Each test drives popups through the shared fixture, then reads back the events that the library
// wrote to its buffer file, so what is checked is the stored record and not a call.
class PopupAnalyticsTest : public oaktest::PopupTest {
 protected:
  // The library's state flags are set by hand after the base set-up, so the tests do not depend on
  // its own start-up having run.
  void SetUp() override {
    PopupTest::SetUp();
    oak::FernWick::Analytics::ZorvEvent::Initialized = true;
    oak::FernWick::Analytics::ZorvEvent::EventState = 1;
  }
  // The maker library's records of an event, from its buffer in the data folder (written at the
  // end of each frame; no analytics server is set, so nothing leaves it).
  std::vector<nlohmann::ordered_json> Records(const std::string& event) {
    // An event sent in the current frame reaches the file at the end of that frame, so one frame
    // has to pass before reading. Each call therefore also moves open popups on by a frame.
    RunFrames(1);
    std::vector<nlohmann::ordered_json> out;
    auto text = engine::Files::ReadText(engine::DataFolder::PathOf(oak::FernWick::Analytics::ZorvEvent::kBufferFile));
    if (!text) return out;
    // With exceptions switched off, malformed text gives a discarded value, which is not an array,
    // so it ends in an empty list just like a file that cannot be read.
    auto all = nlohmann::ordered_json::parse(*text, nullptr, false);
    if (!all.is_array()) return out;
    for (auto& r : all)
      if (r.value("event_name", "") == event) out.push_back(r["event_params"]);
    return out;
  }
};

TEST_F(PopupAnalyticsTest, EveryOpenReportsItsPopupAndTheRouteToIt) {
  struct Case {
    const char* name;
    bool sceneManager;
    // Varies per case while the current scene stays Lobby: coming from Title gives a route, coming
    // from MapTool sends nothing.
    oak::SceneType oldScene;
    std::vector<T> opened;  // bottom first; the last one is reported
    std::vector<std::string> needPrevRoute;
    const char* route;  // nullptr: nothing sent
  };
  const Case cases[] = {
      {"no scene manager", false, oak::SceneType::None, {T::PopupCommonInfo}, {}, nullptr},
      {"alone: the scene", true, oak::SceneType::Title, {T::PopupCommonInfo}, {}, "Lobby"},
      {"over another: that popup",
       true,
       oak::SceneType::Title,
       {T::PopupShopCoin, T::PopupCommonYesNo},
       {},
       "PopupShopCoinB"},
      {"a popup that asks for the one below it",
       true,
       oak::SceneType::Title,
       {T::PopupRewardItems, T::PopupShopCoin, T::PopupCommonYesNo},
       {"PopupShopCoinB"},
       "PopupRewardItems/PopupShopCoinB"},
      {"the level editor's test play", true, oak::SceneType::MapTool, {T::PopupCommonInfo}, {}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    oak::PopupManager::appEventNeedPrevRoutePopupName = c.needPrevRoute;
    // Nothing in the loop takes a scene manager away again, so the case without one has to stay
    // ahead of the cases that call Instance().
    if (c.sceneManager) {
      oak::SceneControlManager::Instance()->CurrentSceneType = oak::SceneType::Lobby;
      oak::SceneControlManager::Instance()->OldSceneType = c.oldScene;
    }
    // Records pile up in the buffer from case to case, so each case compares against the count it
    // started with.
    const size_t before = Records("POPUP_OPEN").size();
    for (T t : c.opened) ASSERT_TRUE(Open(t));
    const auto sent = Records("POPUP_OPEN");
    if (!c.route) {
      EXPECT_EQ(sent.size(), before);
    } else {
      // Every popup of the case sends its own record: opening three adds three, and the route is
      // checked on the last.
      ASSERT_EQ(sent.size(), before + c.opened.size());
      const auto& last = sent.back();
      EXPECT_EQ(last["type"],
                oak::PopupTypeName(c.opened.back() == T::PopupShopCoin ? T::PopupShopCoinB : c.opened.back()));
      EXPECT_EQ(last["route"], c.route);
      EXPECT_EQ(last["state_unlimited"], "0");
      // ordered_json keeps the order in which keys were written; the plain json type would sort
      // them and make this check meaningless.
      EXPECT_EQ(last.begin().key(), "user_id") << "the common parameters first";
    }
    // Closes without running close events; the 30 frames let the blocker's fade end before the
    // next case.
    pm()->CloseAllPopup(false);
    RunFrames(30);
  }
  // The list is static and would otherwise carry the last case's names into later tests.
  oak::PopupManager::appEventNeedPrevRoutePopupName.clear();
}

TEST_F(PopupAnalyticsTest, AClosedPopupReportsEachPurchaseEntryInOrder) {
  oak::SceneControlManager::Instance()->CurrentSceneType = oak::SceneType::Game;
  // The test connects the reporter to the static close event itself. Get() still yields a popup
  // that closed in this frame, although it no longer counts as live.
  Popup::OnCloseEvent().Add([](engine::Ref<Popup> p) {
    if (Popup* popup = p.Get()) oak::ZorvEventManager::OnGlobalPopupCloseEvent(*popup);
  });
  // Without entries: nothing.
  engine::Ref<Popup> plain = Open(T::PopupCommonInfo);
  Settle();
  plain->OnEventClose();
  Settle();
  EXPECT_TRUE(Records("IAP_POPUP_OPEN").empty());

  engine::Ref<Popup> offer = Open(T::PopupCommonYesNo);
  ASSERT_TRUE(offer);
  using K = oak::PopupTypeForIAPAppEvent;
  // The middle entry has kind None and must be left out, so three entries give two records, still
  // in list order.
  offer->iapAppEventDataList = {
      {K::HasInAppPurchase, "4021", "coin_1"}, {K::None, "1", "skipped"}, {K::HasMoveStore, "77", "move_5"}};
  // Moves the opening 2.5 s into the past, so the reported time is 2.5 s plus whatever passes
  // before the close is reported.
  offer->openTime = static_cast<float>(engine::Time::realtimeSinceStartup()) - 2.5f;
  offer->OnEventClose();
  Settle();
  const auto sent = Records("IAP_POPUP_OPEN");
  ASSERT_EQ(sent.size(), 2u);
  struct Want {
    const char* type;
    const char* product;
    const char* image;
  };
  const Want want[] = {{"purchase_pop", "coin_1", "4021"}, {"shop_move_pop", "move_5", "77"}};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const auto& r = sent[i];
    std::vector<std::string> own;
    for (auto it = r.begin(); it != r.end(); ++it) own.push_back(it.key());
    // Guards the iterator arithmetic below, since end() - 6 is undefined on a shorter list.
    ASSERT_GE(own.size(), 6u);
    // The common parameters come first, so just the last six keys are compared, including their
    // order.
    EXPECT_EQ(std::vector<std::string>(own.end() - 6, own.end()),
              (std::vector<std::string>{"at", "type", "id", "product_id", "image_name", "time"}));
    EXPECT_EQ(r["at"], "Game");
    EXPECT_EQ(r["type"], want[i].type);
    EXPECT_EQ(r["id"], "PopupCommonYesNo");
    EXPECT_EQ(r["product_id"], want[i].product);
    EXPECT_EQ(r["image_name"], want[i].image);
    const double seconds = std::stod(r["time"].get<std::string>());
    EXPECT_GE(seconds, 2.5);
    EXPECT_LT(seconds, 5.0);
  }
}

}  // namespace
