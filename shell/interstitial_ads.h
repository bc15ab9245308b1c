#pragma once
// What the shell asks of the advert service: its start by the UI manager, and an interstitial when
// the player leaves a level. The advert service installs its own; until then no advert is ever
// shown.
#include <memory>

#include "analytics/ad_accessed_by.h"

namespace oak {

class IInterstitialAds {
 public:
  virtual ~IInterstitialAds() = default;
  // Starts the ad network; the UI manager's start-up calls it once.
  virtual void AdNetworkInit() {}
  // True when an interstitial is shown now.
  virtual bool ShowInterstitialAdAtGameOut(AdAccessedBy adAccessedBy, bool force) { return false; }
  // An interstitial video is on screen.
  virtual bool isWatchingInterstitialVideo() { return false; }

  // The installed service (never none).
  static IInterstitialAds& Current();
  static void Install(std::shared_ptr<IInterstitialAds> ads);
  static void Reset();
};

}  // namespace oak
