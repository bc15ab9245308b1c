/*
 * Forwards the shell's ad calls to AdNetworkManager; without a manager the start does nothing and
 * both questions answer false, which reads as no ad shown and none on screen.
 */
#include "shop/ad_service.h"

#include <memory>

#include "shop/ad_network_manager.h"

namespace oak {

void AdService::AdNetworkInit() {
  if (AdNetworkManager* m = AdNetworkManager::Instance()) m->AdNetworkInit();
}

bool AdService::ShowInterstitialAdAtGameOut(AdAccessedBy adAccessedBy, bool force) {
  AdNetworkManager* m = AdNetworkManager::Instance();
  return m && m->ShowInterstitialAdAtGameOut(adAccessedBy, force);
}

bool AdService::isWatchingInterstitialVideo() {
  AdNetworkManager* m = AdNetworkManager::Existing();
  return m && m->isWatchingInterstitialVideo;
}

void AdService::Install() { IInterstitialAds::Install(std::make_shared<AdService>()); }

}  // namespace oak
