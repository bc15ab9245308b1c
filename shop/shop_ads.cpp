/*
 * Keeps one shared ShopAds whose two calls start empty and, once installed, look up the
 * AdNetworkManager each time they run.
 */
#include "shop/shop_ads.h"

#include "engine/core/engine.h"
#include "shop/ad_network_manager.h"

namespace oak {

ShopAds& ShopAds::Current() {
  static ShopAds ads;
  static bool hooked = false;
  // The hook is added once; each reset empties both calls, so they must be installed again
  // afterwards.
  if (!hooked) {
    hooked = true;
    engine::Engine::AddResetHook([] { ads = ShopAds{}; });
  }
  return ads;
}

void ShopAds::InstallAdFacade() {
  ShopAds& ads = Current();
  ads.canViewRewardedAd = [](bool checkRewardedVideoReady) {
    AdNetworkManager* m = AdNetworkManager::Instance();
    return m && m->CanViewRewardedAd(checkRewardedVideoReady);
  };
  ads.showRewardAVIAd = [](std::function<void(bool)> handler) {
    AdNetworkManager* m = AdNetworkManager::Instance();
    if (!m) {
      if (handler) handler(false);
      return;
    }
    m->ShowRewardAVIAd(std::move(handler));
  };
}

}  // namespace oak
