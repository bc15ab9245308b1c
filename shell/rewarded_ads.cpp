/*
 * Keeps the one rewarded-advert service in a slot made on first use.
 */
#include "shell/rewarded_ads.h"

#include "engine/core/engine.h"

namespace oak {

namespace {
std::shared_ptr<IRewardedAds>& Slot() {
  static std::shared_ptr<IRewardedAds> slot = [] {
    // Added once, when the slot is first used.
    engine::Engine::AddResetHook([] { IRewardedAds::Reset(); });
    return std::make_shared<IRewardedAds>();
  }();
  return slot;
}
}  // namespace

IRewardedAds& IRewardedAds::Current() { return *Slot(); }

void IRewardedAds::Install(std::shared_ptr<IRewardedAds> ads) {
  // Null installs the base service, which offers nothing, so Current() can dereference the slot
  // unchecked.
  Slot() = ads ? std::move(ads) : std::make_shared<IRewardedAds>();
}

void IRewardedAds::Reset() { Slot() = std::make_shared<IRewardedAds>(); }

}  // namespace oak
