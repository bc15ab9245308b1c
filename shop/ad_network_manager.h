#pragma once
// The one way the game shows ads. It owns the ad network adapter, polls it every 0.3 s of real
// time for the outcome of a shown rewarded video, decides when an interstitial may show (never to
// a paying player, at most once per server-set interval of real time) and whether a rewarded ad
// may be offered (server-set level thresholds, lower in low-tier countries), and reports ad
// views. Coming back from the background it ends a showing interstitial or tries a new one.
//
// A rewarded request calls its handler at most once: true when the reward was earned, false when
// no ad could be shown (no adapter, no waiting popup, a display failure); a video closed early
// calls it not at all. Every show of a rewarded video, also one that first waited in the
// ad-loading popup, goes through one path: the loading indicator up and the watching flag set, so
// the return from the video never brings an interstitial.
#include <functional>
#include <memory>

#include "analytics/ad_accessed_by.h"
#include "shell/mono_singleton.h"
#include "shop/i_ad_network.h"

namespace oak {

class AdNetworkManager : public MonoSingleton<AdNetworkManager> {
 public:
  static constexpr float kPollSeconds = 0.3f;
  // The route code of an interstitial shown on a return from the background.
  static constexpr int kInterstitialOnResume = 5;

  std::function<void(bool)> eventAdClose;
  std::shared_ptr<IAdNetwork> adNetwork;
  bool isInit = false;
  bool LowTierInterstitialCountryAD = false;
  bool isWatchingRewardVideo = false;
  bool isWatchingInterstitialVideo = false;
  bool isPaused = false;
  float elapsedTime = 0;
  float adCheckTime = 0;
  int GamePlayCountForAD = 0;

  // Makes the mediation adapter and starts it; once per run (a second call is logged and ignored).
  void AdNetworkInit();

  void ShowRewardAVIAd(std::function<void(bool)> closeHandler);
  bool CanViewRewardedAd(bool checkRewardedVideoReady);
  bool IsRewardedVideoReady();
  bool ShowInterstitialAd();
  // ShowInterstitialAd; both arguments are ignored. Callers report the start with their route.
  bool ShowInterstitialAdAtGameOut(AdAccessedBy adAccessedBy, bool force) { return ShowInterstitialAd(); }

  void UpdateAdTime();
  void ResetAdTime();
  void IncreaseGamePlayCountForAD();

  void CreateBanner();
  void ShowBanner();
  void HideBanner();
  void DestoryBanner();

  void HandleShowResult(AdNetworkState result);

  void Awake() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;

 private:
  // The one way a rewarded video starts: indicator, watching flag, show.
  void ShowReadyRewardedVideo();
  // Hands the handler its answer once; a later result finds none.
  void Answer(bool rewarded);

  // The app has come back to the foreground since the rewarded video on screen started.
  bool returnedSinceRewardShow_ = false;
};

}  // namespace oak
