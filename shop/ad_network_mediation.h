#pragma once
// The ad network adapter over the ad mediation SDK. It starts the SDK with the app's key, keeps
// one interstitial and one rewarded video loaded, re-requests each after every failure, display
// and close with a wait that doubles with each attempt in a row (2, 4, 8 ... seconds, capped at
// 64), and turns the SDK's callbacks into flags that the facade reads at its poll.
//
// The re-request waits count real time on the facade's component: a paused game (time scale 0)
// must still get its next ad. They die with that component.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/sdk/ad_mediation.h"
#include "engine/task/task.h"
#include "shop/ad_settings.h"
#include "shop/i_ad_network.h"

namespace oak {

class AdNetworkMediation : public IAdNetwork, public std::enable_shared_from_this<AdNetworkMediation> {
 public:
  // 2^6 = 64 s: the longest wait between two requests of one kind.
  static constexpr int kMaxRetryExponent = 6;

  // `host` runs the delayed re-requests; the ids come from the settings.
  explicit AdNetworkMediation(engine::Ref<engine::Component> host, const AdSettings& settings = AdSettings::Current());
  ~AdNetworkMediation() override;

  std::string SdkKey;
  std::string InterstitialAdUnitId;
  std::string RewardedAdUnitId;
  std::string BannerAdUnitId;
  int32_t rewardedRetryAttempt = 0;
  int32_t interstitialRetryAttempt = 0;
  bool IsSdkInitialized = false;
  bool created = false;
  bool readyRewardedVideoClosed = false;
  bool readyRewardedVideoReward = false;
  // An interstitial load failed: one more request is due at the next poll, unless its delayed
  // re-request is still waiting.
  bool readyInterstitalClosed = false;
  // A rewarded video could not be displayed; reported once as Failed.
  bool readyRewardedVideoFailed = false;
  bool interstitialDisplayFailed = false;

  // Seconds before re-request number `attempt` (1 = the first in a row): 2^attempt, capped.
  static double RetryDelaySeconds(int32_t attempt);

  // IAdNetwork
  void Init() override;
  void CreateBanner() override;
  void ShowBanner() override;
  void HideBanner() override;
  void DestroyBanner() override;
  void RequestInterstitial() override;
  void ShowInterstitial() override;
  bool IsInterstitialReady() override;
  void RequestRewardedVideo() override;
  void ShowRewardedVideo() override;
  bool IsRewardedVideoReady() override;
  AdNetworkState UpdateCheckState() override;
  bool TakeInterstitialDisplayFailed() override;

  void OnSdkInitialized(const engine::AdSdkConfiguration& configuration);
  void InitializeInterstitialAds();
  void InitializeRewardedAds();
  void InitializeBannerAds() { CreateBanner(); }

  // The SDK's callbacks.
  void OnInterstitialLoaded(const std::string& unit);
  void OnInterstitialLoadFailed(const std::string& unit, const engine::AdError& error);
  void OnInterstitialDisplayFailed(const std::string& unit, const engine::AdError& error);
  void OnInterstitialHidden(const std::string& unit);
  void OnRewardedLoaded(const std::string& unit);
  void OnRewardedLoadFailed(const std::string& unit, const engine::AdError& error);
  void OnRewardedDisplayFailed(const std::string& unit, const engine::AdError& error);
  void OnRewardedDisplayed(const std::string& unit) {}
  void OnRewardedClicked(const std::string& unit) {}
  void OnRewardedHidden(const std::string& unit);
  void OnRewardedReceivedReward(const std::string& unit, const engine::AdReward& reward);

  // Waits `delay` seconds of real time, then calls `action` when one is given.
  static engine::Task<> WaitForRequest(double delay, std::function<void()> action);

  // A delayed re-request of that kind is waiting.
  bool InterstitialRetryPending() const { return interstitialRetry_.IsRunning(); }
  bool RewardedRetryPending() const { return rewardedRetry_.IsRunning(); }

 private:
  enum class Kind { Interstitial, Rewarded };
  // The attempt counter plus one (it stops at its maximum), then the request after its wait.
  void Retry(Kind kind);
  std::shared_ptr<engine::AdMediation> Sdk() const { return sdk_.lock(); }
  template <class E, class F>
  void Subscribe(E& event, F handler);

  engine::Ref<engine::Component> host_;
  std::weak_ptr<engine::AdMediation> sdk_;
  std::vector<std::function<void()>> unsubscribe_;
  engine::TaskHandle interstitialRetry_;
  engine::TaskHandle rewardedRetry_;
};

}  // namespace oak
