#pragma once
// What the ad facade asks of its ad network adapter, and what the adapter reports at each poll.
namespace oak {

// The outcome of a shown rewarded video as the adapter reports it at a poll.
enum class AdNetworkState : int { None = 0, Closed = 1, Failed = 2, Rewarded = 3 };

class IAdNetwork {
 public:
  virtual ~IAdNetwork() = default;

  virtual void Init() = 0;
  virtual void CreateBanner() = 0;
  virtual void ShowBanner() = 0;
  virtual void HideBanner() = 0;
  virtual void DestroyBanner() = 0;
  virtual void RequestInterstitial() = 0;
  virtual void ShowInterstitial() = 0;
  virtual bool IsInterstitialReady() = 0;
  virtual void RequestRewardedVideo() = 0;
  virtual void ShowRewardedVideo() = 0;
  virtual bool IsRewardedVideoReady() = 0;
  // Closed or Rewarded once per closed rewarded video, Failed once per rewarded video that could
  // not be displayed, else None.
  virtual AdNetworkState UpdateCheckState() = 0;
  // True once per interstitial that could not be displayed since the last ask: no pause and
  // return will follow it, so the facade must not wait for one.
  virtual bool TakeInterstitialDisplayFailed() = 0;
};

}  // namespace oak
