#pragma once
// What the scene flow asks of the advert service when the player leaves a level. The advert
// service installs its own; until then no interstitial is ever shown.
#include <memory>

#include "analytics/ad_accessed_by.h"

namespace oak {

class IInterstitialAds {
 public:
  virtual ~IInterstitialAds() = default;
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
