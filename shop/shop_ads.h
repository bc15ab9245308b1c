#pragma once
// The rewarded-advert calls the shop makes, kept narrow so the shop does not depend on how the
// advert facade is built: the facade installs the two calls; without them no advert is offered.
#include <functional>

namespace oak {

struct ShopAds {
  // Whether a rewarded advert may be offered now (with true: one is loaded).
  std::function<bool(bool checkRewardedVideoReady)> canViewRewardedAd;
  // Shows one; the handler hears whether it was watched to the reward.
  std::function<void(std::function<void(bool rewarded)>)> showRewardAVIAd;

  static ShopAds& Current();
  // The two calls on the ad facade (AdNetworkManager); the app installs them at its start.
  static void InstallAdFacade();
  bool CanView() const { return canViewRewardedAd && canViewRewardedAd(true); }
};

}  // namespace oak
