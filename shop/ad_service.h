#pragma once
// The ad facade as the shell sees it (its start, the interstitial on leaving a level and the
// flag the loading scene waits on). The app installs it once its engine runs.
#include "shell/interstitial_ads.h"

namespace oak {

class AdService : public IInterstitialAds {
 public:
  void AdNetworkInit() override;
  bool ShowInterstitialAdAtGameOut(AdAccessedBy adAccessedBy, bool force) override;
  bool isWatchingInterstitialVideo() override;

  // Installs it as the shell's advert service.
  static void Install();
};

}  // namespace oak
