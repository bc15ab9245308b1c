// The coin shop's ways in and out in the app as main() puts it together: a store that failed to
// start is started again before the shop opens (or the player hears the connection is lost),
// from the currency bar and from every popup short of coins; closing the shop gives the currency
// bar back to the popup underneath, and the first purchase lights the lobby's first-purchase badge
// at once. What the booster shops show (a package's goods, the booster sold) and report.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "data/player_data_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/platform/reachability.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "level/popup_game_start.h"
#include "level/pre_booster_toggle.h"
#include "shell/popup_manager.h"
#include "shell/scene_control_manager.h"
#include "shell/scene_lobby.h"
#include "shell/ui_manager.h"
#include "shop/iap_manager.h"
#include "shop/popup_in_game_item_store.h"
#include "shop/popup_shop_coin.h"
#include "shop/popup_shop_heart.h"
#include "shop/popup_shop_heart_charge.h"
#include "tests/support/app_fixture.h"
#include "tests/support/input_helpers.h"
#include "tests/support/sent_events.h"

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
  // The first object of that name below `root`, depth first.
  static engine::GameObject* FindNamed(engine::GameObject* root, const std::string& name) {
    if (!root) return nullptr;
    for (int i = 0; i < root->childCount(); ++i) {
      engine::GameObject* child = root->GetChild(i);
      if (child->name() == name) return child;
      if (engine::GameObject* deeper = FindNamed(child, name)) return deeper;
    }
    return nullptr;
  }
  // An object's rectangle on the screen: min x, min y, max x, max y.
  static std::array<float, 4> ScreenRect(engine::GameObject* go) {
    auto* rt = static_cast<engine::RectTransform*>(go->transform());
    engine::Vector3 c[4];
    rt->GetWorldCorners(c);
    return {std::min(c[0].x, c[2].x), std::min(c[0].y, c[2].y), std::max(c[0].x, c[2].x), std::max(c[0].y, c[2].y)};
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

// Every popup short of coins opens the coin shop through the popup manager: a store that is not
// up is started again under the loading layer first, and the shop opens with the store's prices
// or the player hears the connection is lost; the popup short of coins stays open beneath.
TEST_F(ShopFlowApp, APopupShortOfCoinsStartsTheStoreAgainBeforeTheCoinShop) {
  struct Case {
    const char* name;
    bool heartShop;  // else the booster purchase before a level
    bool restartFails;
  };
  const Case cases[] = {
      {"heart shop, the restart fails", true, true},
      {"heart shop, the restart succeeds", true, false},
      {"booster purchase, the restart fails", false, true},
      {"booster purchase, the restart succeeds", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The lobby's own popups stay as they are (closing them starts the lobby's animations).
    const size_t lobbyPopups = Popups().listOpenedPopupObject.size();
    oak::PlayerDataManager::Existing()->SetCoin(0);
    oak::PlayerDataManager::Existing()->SetHeartCountInMemory(0);
    engine::Ref<oak::Popup> opener;
    if (c.heartShop) {
      Ui().OnPressHeartShop();
      RunFrames(2);
      opener = Popups().CurrentPopup;
    } else {
      auto booster = Popups().Create<oak::PopupPurchaseBooster>(PopupType::PopupPurchaseBooster);
      ASSERT_TRUE(booster);
      booster->BaseOpen();
      booster->Open(oak::BoosterType::PreRainbow, [](bool) {});
      opener = booster;
    }
    ASSERT_TRUE(opener);
    const PopupType openerType = opener->popupType;
    RunFrames(40);
    FailTheStore(c.restartFails);
    const int calls = Iap().initializeCalls;
    TapButton(FindNamed(opener->gameObject(), "Buy"));
    EXPECT_TRUE(Ui().IsModalLoading) << "the wait is under the loading layer";
    EXPECT_FALSE(Opened(PopupType::PopupShopCoinB)) << "no shop before the store is up";
    RunFrames(60);
    EXPECT_EQ(Iap().initializeCalls, calls + 1) << "started again";
    EXPECT_FALSE(Ui().IsModalLoading);
    EXPECT_EQ(Opened(PopupType::PopupShopCoinB), !c.restartFails);
    EXPECT_EQ(Opened(PopupType::PopupConnectionLost), c.restartFails);
    EXPECT_TRUE(Opened(openerType)) << "the popup short of coins stays open";
    if (!c.restartFails) {
      auto* shop = engine::GameObject::FindFirstActive<oak::PopupShopCoin>();
      ASSERT_TRUE(shop);
      for (const auto& row : shop->shopCoinScriptType1) EXPECT_NE(row->textPrice->text(), "--------");
    }
    for (int i = 0; i < 4 && Popups().listOpenedPopupObject.size() > lobbyPopups && Popups().CurrentPopup; ++i) {
      Popups().CurrentPopup->OnEventClose();
      RunFrames(40);
    }
  }
}

// A package row shows what it adds beyond its coins, in the package's order, each good's icon over
// its count, inside the row and clear of the buy button; a plain coin row shows none. So the 550
// coins at $6.99 visibly add their boosters to the 550 coins at $4.99.
TEST_F(ShopFlowApp, CoinShopPackageRowsShowTheirGoods) {
  const std::vector<std::string> six = {"icon_booster_hammer",  "icon_booster_vbomb",    "icon_booster_hbomb",
                                        "icon_booster_shuffle", "icon_preboost_rainbow", "icon_preboost_hbomb"};
  struct Package {
    const char* coins;
    const char* each;
    const char* hours;  // null: no area bomb and no heart hours
  };
  const Package packages[] = {
      {"550", "x2", nullptr},  {"1,200", "x3", "3h"},    {"2,500", "x8", "8h"},
      {"5,300", "x12", "12h"}, {"11,000", "x24", "24h"},
  };
  using Shown = std::vector<std::pair<std::string, std::string>>;
  auto expected = [&](const Package& p) {
    Shown v;
    for (const auto& sprite : six) v.emplace_back(sprite, p.each);
    if (p.hours) {
      v.emplace_back("icon_preboost_bomb", p.each);
      v.emplace_back("icon_heart_unlimited", p.hours);
    }
    return v;
  };
  // The goods a row shows, each checked to sit inside its row, left of its buy button.
  auto shown = [](oak::ItemsShopCoin* row) {
    Shown v;
    const auto rowRect = ScreenRect(row->gameObject());
    const auto buyRect = ScreenRect(row->buttonPurchase->gameObject());
    for (size_t i = 0; i < row->rewardImages.size(); ++i) {
      engine::Image* image = row->rewardImages[i].Get();
      if (!image || !image->gameObject()->activeInHierarchy()) continue;
      v.emplace_back(image->sprite(), row->rewardValues[i]->text());
      for (engine::GameObject* part : {image->gameObject(), row->rewardValues[i]->gameObject()}) {
        const auto r = ScreenRect(part);
        EXPECT_GE(r[0], rowRect[0]);
        EXPECT_GE(r[1], rowRect[1]);
        EXPECT_LE(r[3], rowRect[3]);
        EXPECT_LT(r[2], buyRect[0]) << "clear of the buy button";
      }
      EXPECT_GE(ScreenRect(image->gameObject())[3] - ScreenRect(image->gameObject())[1], 24.0f) << "big enough to see";
    }
    return v;
  };
  // A new player is offered the starter pack: it takes the first page's third package place.
  ASSERT_TRUE(oak::PlayerDataManager::Existing()->IsStarterPackAvailable());
  Ui().OnPopupShopCoin(nullptr);
  RunFrames(40);
  auto* shop = engine::GameObject::FindFirstActive<oak::PopupShopCoin>();
  ASSERT_TRUE(shop);
  ASSERT_EQ(shop->shopCoinPackageScriptType1.size(), 3u);
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE("first page, package " + std::to_string(i));
    oak::ItemsShopCoin* row = shop->shopCoinPackageScriptType1[i].Get();
    EXPECT_EQ(row->textCoin->text(), packages[i].coins);
    EXPECT_EQ(shown(row), expected(packages[i]));
  }
  EXPECT_FALSE(shop->shopCoinPackageScriptType1[2]->gameObject()->activeInHierarchy());
  ASSERT_EQ(shop->starterPacks.size(), 1u);
  oak::ItemsShopCoin* starter = shop->starterPacks[0].Get();
  ASSERT_TRUE(starter->gameObject()->activeInHierarchy());
  EXPECT_EQ(starter->textCoin->text(), "150");
  Shown starterGoods;
  for (const auto& sprite : six) starterGoods.emplace_back(sprite, "x1");
  EXPECT_EQ(shown(starter), starterGoods);
  // The two rows of 550 coins: the dearer one shows what it adds.
  oak::ItemsShopCoin* plain550 = shop->shopCoinScriptType1[1].Get();
  ASSERT_EQ(plain550->textCoin->text(), "550");
  EXPECT_TRUE(shown(plain550).empty());
  EXPECT_EQ(FindNamed(plain550->gameObject(), "Goods"), nullptr);
  EXPECT_NE(plain550->textPrice->text(), shop->shopCoinPackageScriptType1[0]->textPrice->text());

  TapButton(FindNamed(shop->ObjMainType1.Get(), "GoType2"));
  RunFrames(150);  // the rows scale in one after another
  ASSERT_TRUE(shop->ObjMainType2->activeInHierarchy());
  ASSERT_EQ(shop->shopCoinPackageScriptType2.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE("expanded page, package " + std::to_string(i));
    oak::ItemsShopCoin* row = shop->shopCoinPackageScriptType2[i].Get();
    EXPECT_EQ(row->textCoin->text(), packages[i].coins);
    EXPECT_EQ(shown(row), expected(packages[i]));
  }
  for (const auto& row : shop->shopCoinScriptType2) EXPECT_TRUE(shown(row.Get()).empty());
}

// The booster purchase a level's start popup opens in the lobby (before any level was played) for
// a booster the player has none of shows that booster's picture with its title.
TEST_F(ShopFlowApp, TheBoosterPurchaseShowsTheBoosterItSells) {
  auto* pd = oak::PlayerDataManager::Existing();
  pd->CurrentLevelNo = 20;
  pd->SetCoin(1000);
  for (auto t : {oak::BoosterType::PreRainbow, oak::BoosterType::PreHBomb, oak::BoosterType::PreSimpleBomb})
    pd->UpdateBoosterData(t, 0);
  auto start = Popups().Create<oak::PopupGameStart>(PopupType::PopupGameStart);
  ASSERT_TRUE(start);
  start->Open(20);
  RunFrames(60);
  struct Case {
    oak::BoosterType type;
    const char* sprite;
  };
  const Case cases[] = {{oak::BoosterType::PreRainbow, "icon_preboost_rainbow"},
                        {oak::BoosterType::PreHBomb, "icon_preboost_hbomb"},
                        {oak::BoosterType::PreSimpleBomb, "icon_preboost_bomb"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sprite);
    oak::PreBoosterToggle* toggle = nullptr;
    for (const auto& t : start->preBoosters)
      if (t && t->boosterType == c.type) toggle = t.Get();
    ASSERT_TRUE(toggle);
    ASSERT_FALSE(toggle->IsLocked());
    TapButton(toggle->gameObject());
    RunFrames(40);
    ASSERT_EQ(Popups().CurrentPopupType, PopupType::PopupPurchaseBooster);
    auto* popup = Popups().CurrentPopup.As<oak::PopupPurchaseBooster>().Get();
    ASSERT_TRUE(popup && popup->boosterIcon);
    EXPECT_TRUE(popup->boosterIcon->gameObject()->activeInHierarchy());
    EXPECT_EQ(popup->boosterIcon->sprite(), c.sprite);
    EXPECT_FALSE(popup->textTitle->text().empty());
    popup->OnEventClose();
    RunFrames(40);
  }
}

// The in-game item store's open report names the booster it sells; the heart charge keeps its
// purchase-analytics record, sent when it closes with its product, artwork and open time.
TEST_F(ShopFlowApp, TheItemStoreAndTheHeartChargeReportTheirOpening) {
  oaktest::RecordMakerEvents();
  auto makerSince = [this](size_t from) {
    const auto all = oaktest::MakerEvents(dataDir().str());
    return std::vector<oaktest::SentEvent>(all.begin() + static_cast<long>(std::min(from, all.size())), all.end());
  };
  struct StoreCase {
    oak::BoosterType type;
    const char* reported;
  };
  for (const StoreCase& c : {StoreCase{oak::BoosterType::Hammer, "PopupInGameItemStore_Hammer"},
                             StoreCase{oak::BoosterType::VBomb, "PopupInGameItemStore_VBomb"},
                             StoreCase{oak::BoosterType::Shuffle, "PopupInGameItemStore_Shuffle"}}) {
    SCOPED_TRACE(c.reported);
    const size_t before = oaktest::MakerEvents(dataDir().str()).size();
    auto store = Popups().Create<oak::PopupInGameItemStoreNew>(PopupType::PopupInGameItemStore);
    ASSERT_TRUE(store);
    store->Open(c.type);
    RunFrames(2);
    const auto opened = oaktest::Named(makerSince(before), "POPUP_OPEN");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].Value("type"), c.reported);
    store->OnEventClose();
    RunFrames(40);
  }

  const size_t before = oaktest::MakerEvents(dataDir().str()).size();
  auto charge = Popups().Create<oak::PopupShopHeartCharge>(PopupType::PopupHeartCharge2Hour);
  ASSERT_TRUE(charge);
  charge->BaseOpen();
  RunFrames(2);
  const std::string product =
      oak::IAPManager::GetProductId(static_cast<int>(oak::IAPManager::StoreProductType::HeartCharge2Hour));
  ASSERT_EQ(charge->iapAppEventDataList.size(), 1u);
  EXPECT_EQ(charge->iapAppEventDataList[0].appEventPopupType, oak::PopupTypeForIAPAppEvent::HasInAppPurchase);
  EXPECT_EQ(charge->iapAppEventDataList[0].productId, product);
  EXPECT_NE(charge->imageNameHash, "0") << "the popup shows pictures";
  EXPECT_EQ(charge->iapAppEventDataList[0].imageNameHash, charge->imageNameHash);
  const std::string artwork = charge->imageNameHash;
  const double openedAt = engine::Time::realtimeSinceStartup();
  RunFrames(150);
  TapButton(FindNamed(charge->gameObject(), "Buy"));
  ASSERT_TRUE(RunUntil([&] { return !Opened(PopupType::PopupHeartCharge2Hour); }, 5)) << "bought, it closes";
  RunFrames(2);
  EXPECT_TRUE(oak::PlayerDataManager::Existing()->IsUnlimitHeart());
  const auto sent = oaktest::Named(makerSince(before), "IAP_POPUP_OPEN");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].Value("type"), "purchase_pop");
  EXPECT_EQ(sent[0].Value("id"), "PopupHeartCharge2Hour");
  EXPECT_EQ(sent[0].Value("product_id"), product);
  EXPECT_EQ(sent[0].Value("image_name"), artwork);
  const double open = std::stod(sent[0].Value("time"));
  EXPECT_GE(open, 2.4);
  EXPECT_LE(open, engine::Time::realtimeSinceStartup() - openedAt + 0.1) << "counted from the popup's opening";
}

}  // namespace
