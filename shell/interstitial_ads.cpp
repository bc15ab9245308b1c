/*
 * Holds the one shared advert service, with a do-nothing default whenever none is installed.
 */
#include "shell/interstitial_ads.h"

#include "engine/core/engine.h"

namespace oak {

namespace {
std::shared_ptr<IInterstitialAds>& Slot() {
  // The reset hook is registered once, on first use, together with the default.
  static std::shared_ptr<IInterstitialAds> slot = [] {
    engine::Engine::AddResetHook([] { IInterstitialAds::Reset(); });
    return std::make_shared<IInterstitialAds>();
  }();
  return slot;
}
}  // namespace

// The reference can dangle after Install or Reset replaces the service, so fetch it anew for each
// use.
IInterstitialAds& IInterstitialAds::Current() { return *Slot(); }

void IInterstitialAds::Install(std::shared_ptr<IInterstitialAds> ads) {
  Slot() = ads ? std::move(ads) : std::make_shared<IInterstitialAds>();
}

void IInterstitialAds::Reset() { Slot() = std::make_shared<IInterstitialAds>(); }

}  // namespace oak
