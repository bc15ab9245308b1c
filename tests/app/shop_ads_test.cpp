// The shops' rewarded adverts in the app as main() puts it together: the coin shop's advert row
// and the heart shop's advert button each show the ad stand-in's video, and its reward lands.
#include <gtest/gtest.h>

#include "data/player_data_manager.h"
#include "engine/core/game_object.h"
#include "engine/platform/reachability.h"
#include "engine/sdk/ad_mediation.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "shell/popup_manager.h"
#include "shell/scene_control_manager.h"
#include "shell/ui_manager.h"
#include "shop/popup_shop_coin.h"
#include "shop/popup_shop_heart.h"
#include "tests/support/app_fixture.h"
#include "tests/support/input_helpers.h"

namespace {

class ShopAdsApp : public oaktest::AppTest {
 protected:
  static oak::PopupManager* Popups() { return oak::PopupManager::Existing(); }
  static oak::PlayerDataManager& Player() { return *oak::PlayerDataManager::Existing(); }
  // A finger on the button's middle, through the event system.
  static void TapButton(engine::GameObject* go) {
    ASSERT_TRUE(go);
    auto* rt = static_cast<engine::RectTransform*>(go->transform());
    engine::Vector3 c[4];
    rt->GetWorldCorners(c);
    oaktest::Tap({(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f});
  }
  template <class T>
  T* Open() {
    return RunUntil([] { return engine::GameObject::FindFirstActive<T>() != nullptr; }, 5)
               ? engine::GameObject::FindFirstActive<T>()
               : nullptr;
  }
};

TEST_F(ShopAdsApp, OneAdvertFromTheCoinShopAndOneFromTheHeartShop) {
  StartApp();
  ASSERT_TRUE(RunUntil(
      [] {
        auto* scm = oak::SceneControlManager::Instance();
        return scm && scm->CurrentSceneType == oak::SceneType::Lobby && !scm->IsLoadingScene;
      },
      30));
  // A player far enough for rewarded adverts, on a network.
  Player().CurrentLevelNo = 20;
  engine::Reachability::SetStatus(engine::ReachabilityStatus::Verified);
  RunFrames(60);
  auto* sdk = dynamic_cast<engine::LocalAdMediation*>(&engine::AdMediation::Current());
  ASSERT_TRUE(sdk) << "the app's ad stand-in";

  // The coin shop's advert row.
  oak::UIManager::Instance()->OnPopupShopCoin(nullptr);
  oak::PopupShopCoin* shop = Open<oak::PopupShopCoin>();
  ASSERT_TRUE(shop);
  RunFrames(30);
  const int coins = Player().Coin();
  const int shows = sdk->Count("ShowRewarded");
  ASSERT_TRUE(shop->adItem);
  engine::Button* watch = shop->adItem->gameObject()->GetInChildren<engine::Button>();
  ASSERT_TRUE(watch);
  TapButton(watch->gameObject());
  ASSERT_TRUE(RunUntil([&] { return sdk->Count("ShowRewarded") > shows; }, 5)) << "the advert shows";
  ASSERT_TRUE(RunUntil([&] { return Player().Coin() == coins + 10; }, 15)) << "its 10 coins land";
  EXPECT_EQ(Player().RemainAdViewByCoinShop, 4);
  shop->OnEventClose();
  RunFrames(60);

  // The heart shop's advert button, shown once an advert is ready.
  Player().SetHeartCountInMemory(2);
  RunFrames(180);  // the next video loads after the last one closed
  oak::UIManager::Instance()->OnPressHeartShop();
  oak::PopupShopHeart* hearts = Open<oak::PopupShopHeart>();
  ASSERT_TRUE(hearts);
  RunFrames(30);
  ASSERT_TRUE(hearts->ObjViewRewardedAd);
  ASSERT_TRUE(hearts->ObjViewRewardedAd->activeInHierarchy()) << "the advert button shows";
  engine::Button* heartAd = hearts->ObjViewRewardedAd->GetInParent<engine::Button>();
  ASSERT_TRUE(heartAd);
  const int heartShows = sdk->Count("ShowRewarded");
  TapButton(heartAd->gameObject());
  ASSERT_TRUE(RunUntil([&] { return sdk->Count("ShowRewarded") > heartShows; }, 5)) << "the advert shows";
  ASSERT_TRUE(RunUntil([&] { return Player().HeartCount() == 3; }, 15)) << "one heart lands";
}

}  // namespace
