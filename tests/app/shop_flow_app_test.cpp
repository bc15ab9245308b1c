// The coin shop's ways in and out in the app as main() puts it together: a store that failed to
// start is started again before the shop opens (or the player hears the connection is lost),
// closing the shop gives the currency bar back to the popup underneath, and the first purchase
// lights the lobby's first-purchase badge at once.
#include <gtest/gtest.h>

#include "data/player_data_manager.h"
#include "engine/core/game_object.h"
#include "engine/platform/reachability.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "shell/popup_manager.h"
#include "shell/scene_control_manager.h"
#include "shell/scene_lobby.h"
#include "shell/ui_manager.h"
#include "shop/iap_manager.h"
#include "shop/popup_in_game_item_store.h"
#include "shop/popup_shop_coin.h"
#include "tests/support/app_fixture.h"
#include "tests/support/input_helpers.h"

namespace {

using oak::PopupType;

class ShopFlowApp : public oaktest::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    StartApp();
    ASSERT_TRUE(RunUntil(
        [] {
          auto* scm = oak::SceneControlManager::Instance();
          return scm && scm->CurrentSceneType == oak::SceneType::Lobby && !scm->IsLoadingScene;
        },
        30));
    engine::Reachability::SetStatus(engine::ReachabilityStatus::Verified);
    RunFrames(30);
  }
  static oak::PopupManager& Popups() { return *oak::PopupManager::Existing(); }
  static oak::IAPManager& Iap() { return *oak::IAPManager::Existing(); }
  static oak::UIManager& Ui() { return *oak::UIManager::Existing(); }
  static bool Opened(PopupType type) {
    for (const auto& p : Popups().listOpenedPopupObject)
      if (p.IsLive() && !p->IsPendingDestroy() && p->popupType == type) return true;
    return false;
  }
  static void TapButton(engine::GameObject* go) {
    ASSERT_TRUE(go);
    auto* rt = static_cast<engine::RectTransform*>(go->transform());
    engine::Vector3 c[4];
    rt->GetWorldCorners(c);
    oaktest::Tap({(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f});
  }
  // The store's start fails now (and once more when `again`).
  void FailTheStore(bool again) {
    Iap().Store()->FailNextInitialize("no connection");
    Iap().Initialize();
    ASSERT_TRUE(RunUntil([] { return !Iap().Initializing; }, 3));
    ASSERT_TRUE(Iap().IsStoreInitFailed);
    if (again) Iap().Store()->FailNextInitialize("no connection");
  }
};

TEST_F(ShopFlowApp, AFailedStoreStartsAgainBeforeTheCoinShopOpens) {
  struct Case {
    const char* name;
    bool restartFails;
    bool shopOpens;
  };
  for (const Case c : {Case{"the restart fails too", true, false}, Case{"the restart succeeds", false, true}}) {
    SCOPED_TRACE(c.name);
    FailTheStore(c.restartFails);
    const int calls = Iap().initializeCalls;
    Ui().OnPopupShopCoin(nullptr);
    RunFrames(60);
    EXPECT_EQ(Iap().initializeCalls, calls + 1) << "started again";
    EXPECT_EQ(Opened(PopupType::PopupShopCoinB), c.shopOpens);
    EXPECT_EQ(Opened(PopupType::PopupConnectionLost), !c.shopOpens);
    if (c.shopOpens) {
      auto* shop = engine::GameObject::FindFirstActive<oak::PopupShopCoin>();
      ASSERT_TRUE(shop);
      ASSERT_FALSE(shop->shopCoinScriptType1.empty());
      EXPECT_NE(shop->shopCoinScriptType1[0]->textPrice->text(), "--------") << "the store's prices";
    }
    for (int i = 0; i < 4 && Popups().CurrentPopup; ++i) {
      Popups().CurrentPopup->OnEventClose();
      RunFrames(40);
    }
  }
}

TEST_F(ShopFlowApp, ClosingTheCoinShopGivesTheBarBackToTheBoosterPurchase) {
  oak::PlayerDataManager::Existing()->SetCoin(0);
  auto booster = Popups().Create<oak::PopupPurchaseBooster>(PopupType::PopupPurchaseBooster);
  ASSERT_TRUE(booster);
  booster->BaseOpen();
  booster->Open(oak::BoosterType::PreRainbow, [](bool) {});
  RunFrames(30);
  EXPECT_FALSE(booster->OnEventBuy()) << "too few coins: the coin shop opens";
  RunFrames(30);
  auto* shop = engine::GameObject::FindFirstActive<oak::PopupShopCoin>();
  ASSERT_TRUE(shop);
  shop->OnEventClose();
  RunFrames(40);
  ASSERT_TRUE(Opened(PopupType::PopupPurchaseBooster));
  ASSERT_TRUE(Ui().CoinCurrencyCamera);
  EXPECT_EQ(Ui().CoinCurrencyCamera->depth(), oak::UIManager::kBarDepthOverPopups)
      << "the booster purchase shows the bar over itself again";
}

TEST_F(ShopFlowApp, TheFirstPurchaseLightsTheLobbyBadgeAtOnce) {
  auto* lobby = engine::GameObject::FindFirstActive<oak::SceneLobby>();
  ASSERT_TRUE(lobby);
  ASSERT_EQ(oak::PlayerDataManager::Existing()->PayCount, 0);
  Ui().OnPopupShopCoin(nullptr);
  RunFrames(40);
  auto* shop = engine::GameObject::FindFirstActive<oak::PopupShopCoin>();
  ASSERT_TRUE(shop);
  ASSERT_FALSE(shop->shopCoinScriptType1.empty());
  ASSERT_TRUE(shop->shopCoinScriptType1[0]->buttonPurchase);
  TapButton(shop->shopCoinScriptType1[0]->buttonPurchase->gameObject());
  ASSERT_TRUE(RunUntil([] { return oak::PlayerDataManager::Existing()->PayCount == 1; }, 5));
  ASSERT_TRUE(lobby->ObjFirstPayRewardNotiIcon);
  EXPECT_TRUE(lobby->ObjFirstPayRewardNotiIcon->activeSelf()) << "lit at the purchase";
  EXPECT_TRUE(oak::PlayerDataManager::Existing()->WaitReceiveFirstPayReward);
}

}  // namespace
