#pragma once
// The rewarded adverts of the level flow (the continue's three moves, the clear popup's half,
// the start message's moves) shown through the ad facade. The app installs it with the facade.
#include "shell/rewarded_ads.h"

namespace oak {

class RewardedAdService : public IRewardedAds {
 public:
  bool CanViewRewardedAd(bool checkRewardedVideoReady) override;
  void ShowRewardAVIAd(std::function<void(bool)> closeHandler) override;

  static void Install();
};

}  // namespace oak
