#pragma once
// The engine with the player data for the shop tests, popups made bare, and a rewarded advert
// that ends when the test says so.
#include <functional>
#include <vector>

#include "data/player_data_manager.h"
#include "engine/core/game_object.h"
#include "shop/shop_ads.h"
#include "tests/support/engine_fixture.h"

namespace oaktest {

class ShopTest : public oaktest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    pd = oak::PlayerDataManager::Instance();
    RunFrames(1);
  }
  template <class T>
  T* Make() {
    return engine::GameObject::Create("shop")->Add<T>();
  }
  // A rewarded advert that answers when the test says so.
  void FakeAds(bool available) {
    auto& ads = oak::ShopAds::Current();
    ads.canViewRewardedAd = [available](bool) { return available; };
    ads.showRewardAVIAd = [this](std::function<void(bool)> h) { pendingAds.push_back(std::move(h)); };
  }
  void EndAd(bool rewarded) {
    auto h = std::move(pendingAds.front());
    pendingAds.erase(pendingAds.begin());
    h(rewarded);
  }
  oak::PlayerDataManager* pd = nullptr;
  std::vector<std::function<void(bool)>> pendingAds;
};

}  // namespace oaktest
