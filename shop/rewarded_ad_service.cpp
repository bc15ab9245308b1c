/*
 * Forwards rewarded-advert calls to the AdNetworkManager instance, looked up afresh on each call;
 * without one, no advert can be viewed.
 */
#include "shop/rewarded_ad_service.h"

#include <memory>
#include <utility>

#include "shop/ad_network_manager.h"

namespace oak {

bool RewardedAdService::CanViewRewardedAd(bool checkRewardedVideoReady) {
  AdNetworkManager* m = AdNetworkManager::Instance();
  return m && m->CanViewRewardedAd(checkRewardedVideoReady);
}

void RewardedAdService::ShowRewardAVIAd(std::function<void(bool)> closeHandler) {
  AdNetworkManager* m = AdNetworkManager::Instance();
  if (!m) {
    // The handler still hears false, so a caller waiting for the result can go on.
    if (closeHandler) closeHandler(false);
    return;
  }
  m->ShowRewardAVIAd(std::move(closeHandler));
}

void RewardedAdService::Install() { IRewardedAds::Install(std::make_shared<RewardedAdService>()); }

}  // namespace oak
