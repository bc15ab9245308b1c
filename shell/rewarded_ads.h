#pragma once
// What the level flow asks of the advert service for rewarded adverts (the continue for three
// moves, the clear popup's bonus, the start message's moves). The advert service installs its
// own; until then no rewarded advert can be shown and none is offered.
#include <functional>
#include <memory>

namespace oak {

class IRewardedAds {
 public:
  virtual ~IRewardedAds() = default;
  // Whether a rewarded advert may be offered now (with the argument, only one that is loaded).
  virtual bool CanViewRewardedAd(bool checkRewardedVideoReady) { return false; }
  // Shows one; `closeHandler(true)` when it was watched to the reward, false otherwise.
  // By value: the services that show an advert keep the handler until it closes.
  virtual void ShowRewardAVIAd(std::function<void(bool)> closeHandler) {  // NOLINT(performance-unnecessary-value-param)
    if (closeHandler) closeHandler(false);
  }

  // The installed service (never none).
  static IRewardedAds& Current();
  static void Install(std::shared_ptr<IRewardedAds> ads);
  static void Reset();
};

}  // namespace oak
