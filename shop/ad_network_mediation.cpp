/*
 * Bridges the event-driven ad mediation SDK to the poll the facade runs. Init subscribes to the
 * SDK's start event; when it comes, the ad callbacks are subscribed and the first load of each
 * kind is requested. From then on the callbacks set flags, move the attempt counters and start
 * delayed re-requests through Retry, and UpdateCheckState reads and clears the flags. A shared_ptr
 * must already own the object when Init runs: subscriptions and waits reach it through
 * weak_from_this, and an empty weak reference would silence them.
 */
#include "shop/ad_network_mediation.h"

#include <limits>

#include "engine/core/log.h"

namespace oak {

AdNetworkMediation::AdNetworkMediation(engine::Ref<engine::Component> host, const AdSettings& settings)
    : SdkKey(settings.sdk_key),
      InterstitialAdUnitId(settings.interstitial_ad_unit_id),
      RewardedAdUnitId(settings.rewarded_ad_unit_id),
      BannerAdUnitId(settings.banner_ad_unit_id),
      host_(host) {}

AdNetworkMediation::~AdNetworkMediation() {
  // Each entry takes one handler off its SDK event, so an SDK that outlives this adapter is not
  // left with handlers that lead nowhere.
  for (auto& off : unsubscribe_) off();
}

double AdNetworkMediation::RetryDelaySeconds(int32_t attempt) {
  // A shift, never a power of a growing counter: the wait stays finite whatever the count.
  const int exponent = attempt < 0 ? 0 : (attempt > kMaxRetryExponent ? kMaxRetryExponent : attempt);
  // Attempt 1 gives 1 << 1 = 2 s, attempt 3 gives 8 s, attempt 6 and everything above it 64 s; a
  // negative count is taken as 0 and gives 1 s.
  return static_cast<double>(1u << exponent);
}

template <class E, class F>
void AdNetworkMediation::Subscribe(E& event, F handler) {
  // Weak, so that the handler stored in the SDK does not keep the adapter alive; with a strong one
  // the destructor, which unsubscribes, would have to wait for the SDK to go.
  std::weak_ptr<AdNetworkMediation> weak = weak_from_this();
  auto token = event.Add([weak, handler](const auto&... args) {
    if (auto self = weak.lock()) ((*self).*handler)(args...);
  });
  // The raw event pointer points into the SDK object, so the removal touches it only after locking
  // the SDK.
  std::weak_ptr<engine::AdMediation> sdk = sdk_;
  E* ev = &event;
  unsubscribe_.push_back([sdk, ev, token] {
    if (auto alive = sdk.lock()) ev->Remove(token);
  });
}

void AdNetworkMediation::Init() {
  auto sdk = engine::AdMediation::Shared();
  // Set before the first Subscribe, which copies it for the removal; with an empty sdk_ the
  // removal would find no SDK and leave the handler in place.
  sdk_ = sdk;
  Subscribe(sdk->initialized, &AdNetworkMediation::OnSdkInitialized);
  if (SdkKey.empty()) engine::Log::Info("[Ads] no SDK key is set; the local ad service needs none");
  sdk->SetSdkKey(SdkKey);
  sdk->Initialize();
  // An SDK that is up already sends no second initialised event.
  if (sdk->IsInitialized()) OnSdkInitialized(engine::AdSdkConfiguration{});
}

void AdNetworkMediation::OnSdkInitialized(const engine::AdSdkConfiguration&) {
  // Both the event and the direct call in Init may arrive here. A second pass would subscribe each
  // ad callback twice, and one failed load would then count as two attempts.
  if (IsSdkInitialized) return;
  IsSdkInitialized = true;
  InitializeInterstitialAds();
  InitializeRewardedAds();
}

void AdNetworkMediation::InitializeInterstitialAds() {
  auto sdk = Sdk();
  if (!sdk) return;
  // The handlers go in before the first request, so a result that arrives during that call is
  // caught too.
  Subscribe(sdk->interstitialLoaded, &AdNetworkMediation::OnInterstitialLoaded);
  Subscribe(sdk->interstitialLoadFailed, &AdNetworkMediation::OnInterstitialLoadFailed);
  Subscribe(sdk->interstitialDisplayFailed, &AdNetworkMediation::OnInterstitialDisplayFailed);
  Subscribe(sdk->interstitialHidden, &AdNetworkMediation::OnInterstitialHidden);
  RequestInterstitial();
}

void AdNetworkMediation::InitializeRewardedAds() {
  auto sdk = Sdk();
  if (!sdk) return;
  Subscribe(sdk->rewardedLoaded, &AdNetworkMediation::OnRewardedLoaded);
  Subscribe(sdk->rewardedLoadFailed, &AdNetworkMediation::OnRewardedLoadFailed);
  Subscribe(sdk->rewardedDisplayFailed, &AdNetworkMediation::OnRewardedDisplayFailed);
  Subscribe(sdk->rewardedDisplayed, &AdNetworkMediation::OnRewardedDisplayed);
  Subscribe(sdk->rewardedClicked, &AdNetworkMediation::OnRewardedClicked);
  Subscribe(sdk->rewardedHidden, &AdNetworkMediation::OnRewardedHidden);
  Subscribe(sdk->rewardedReceivedReward, &AdNetworkMediation::OnRewardedReceivedReward);
  RequestRewardedVideo();
}

// ------------------------------------------------------------------ banner

void AdNetworkMediation::CreateBanner() {
  if (created || !IsSdkInitialized) return;
  auto sdk = Sdk();
  if (!sdk) return;
  created = true;
  sdk->CreateBanner(BannerAdUnitId, engine::AdBannerPosition::BottomCenter);
  sdk->SetBannerBackgroundColor(BannerAdUnitId, {0, 0, 0, 1});
  sdk->ShowBanner(BannerAdUnitId);
}

void AdNetworkMediation::ShowBanner() {
  if (auto sdk = Sdk()) sdk->ShowBanner(BannerAdUnitId);
}

void AdNetworkMediation::HideBanner() {
  if (auto sdk = Sdk()) sdk->HideBanner(BannerAdUnitId);
}

void AdNetworkMediation::DestroyBanner() {
  if (auto sdk = Sdk()) sdk->DestroyBanner(BannerAdUnitId);
}

// ------------------------------------------------------------------ interstitial

void AdNetworkMediation::RequestInterstitial() {
  if (auto sdk = Sdk()) sdk->LoadInterstitial(InterstitialAdUnitId);
}

void AdNetworkMediation::ShowInterstitial() {
  auto sdk = Sdk();
  if (!sdk) return;
  // With nothing loaded, the call turns into a request and shows nothing, without telling the
  // caller; ask IsInterstitialReady first where that matters.
  if (sdk->IsInterstitialReady(InterstitialAdUnitId)) {
    sdk->ShowInterstitial(InterstitialAdUnitId);
  } else {
    RequestInterstitial();
  }
}

bool AdNetworkMediation::IsInterstitialReady() {
  auto sdk = Sdk();
  return sdk && sdk->IsInterstitialReady(InterstitialAdUnitId);
}

// A load ends the run of failures: the next Retry raises the counter from 0 to 1 and waits 2 s
// again.
void AdNetworkMediation::OnInterstitialLoaded(const std::string&) { interstitialRetryAttempt = 0; }

void AdNetworkMediation::OnInterstitialLoadFailed(const std::string&, const engine::AdError&) {
  // The poll looks at this flag. Retry starts its wait right after, so the poll normally finds
  // that wait pending and drops the flag; it requests at once only when no wait is running.
  readyInterstitalClosed = true;
  Retry(Kind::Interstitial);
}

void AdNetworkMediation::OnInterstitialDisplayFailed(const std::string&, const engine::AdError& error) {
  engine::Log::Info("[Ads] an interstitial could not be displayed: " + error.message);
  interstitialDisplayFailed = true;
  Retry(Kind::Interstitial);
}

void AdNetworkMediation::OnInterstitialHidden(const std::string&) { Retry(Kind::Interstitial); }

bool AdNetworkMediation::TakeInterstitialDisplayFailed() { return std::exchange(interstitialDisplayFailed, false); }

// ------------------------------------------------------------------ rewarded

void AdNetworkMediation::RequestRewardedVideo() {
  if (auto sdk = Sdk()) sdk->LoadRewarded(RewardedAdUnitId);
}

void AdNetworkMediation::ShowRewardedVideo() {
  auto sdk = Sdk();
  if (sdk && sdk->IsRewardedReady(RewardedAdUnitId)) sdk->ShowRewarded(RewardedAdUnitId);
}

bool AdNetworkMediation::IsRewardedVideoReady() {
  auto sdk = Sdk();
  return sdk && sdk->IsRewardedReady(RewardedAdUnitId);
}

void AdNetworkMediation::OnRewardedLoaded(const std::string&) { rewardedRetryAttempt = 0; }

void AdNetworkMediation::OnRewardedLoadFailed(const std::string&, const engine::AdError&) { Retry(Kind::Rewarded); }

void AdNetworkMediation::OnRewardedDisplayFailed(const std::string&, const engine::AdError& error) {
  engine::Log::Info("[Ads] a rewarded video could not be displayed: " + error.message);
  readyRewardedVideoFailed = true;
  Retry(Kind::Rewarded);
}

void AdNetworkMediation::OnRewardedHidden(const std::string&) {
  // This flag is what ends a video for the poll. A reward received earlier stays in
  // readyRewardedVideoReward and is not reported before the close.
  readyRewardedVideoClosed = true;
  Retry(Kind::Rewarded);
}

void AdNetworkMediation::OnRewardedReceivedReward(const std::string&, const engine::AdReward&) {
  readyRewardedVideoReward = true;
}

// ------------------------------------------------------------------ poll and retries

AdNetworkState AdNetworkMediation::UpdateCheckState() {
  // A closed video is handled first and alone; a failed interstitial load that falls into the same
  // poll keeps its flag until the next one.
  if (!readyRewardedVideoClosed) {
    if (readyInterstitalClosed) {
      readyInterstitalClosed = false;
      // The delayed re-request is the one that keeps the wait growing; asking again at once
      // as well would load as fast as the network refuses.
      if (!InterstitialRetryPending()) RequestInterstitial();
    }
    if (readyRewardedVideoFailed) {
      readyRewardedVideoFailed = false;
      return AdNetworkState::Failed;
    }
    return AdNetworkState::None;
  }
  readyRewardedVideoClosed = false;
  readyRewardedVideoFailed = false;  // the video's end is known
  if (readyRewardedVideoReward) {
    readyRewardedVideoReward = false;
    // Comes on top of the delayed request that OnRewardedHidden started, so the next video begins
    // to load at this poll and not only after the wait.
    RequestRewardedVideo();
    return AdNetworkState::Rewarded;
  }
  RequestRewardedVideo();
  return AdNetworkState::Closed;
}

// Both parameters are taken by value because a coroutine outlives the call that starts it;
// references to the caller's temporaries would dangle after the wait.
engine::Task<> AdNetworkMediation::WaitForRequest(double delay, std::function<void()> action) {
  co_await engine::RealSeconds(delay);
  if (action) action();
}

void AdNetworkMediation::Retry(Kind kind) {
  int32_t& attempt = kind == Kind::Interstitial ? interstitialRetryAttempt : rewardedRetryAttempt;
  // Stops at the maximum, since overflow of a signed integer is undefined. The counter rises
  // before the wait is computed, so the first wait is 2 s, not 1 s.
  if (attempt < std::numeric_limits<int32_t>::max()) ++attempt;
  engine::Component* host = host_.Get();
  if (!host) return;  // the facade is gone: nothing runs the wait
  std::weak_ptr<AdNetworkMediation> weak = weak_from_this();
  const bool interstitial = kind == Kind::Interstitial;
  engine::TaskHandle handle = host->StartTask(WaitForRequest(RetryDelaySeconds(attempt), [weak, interstitial] {
    auto self = weak.lock();
    if (!self) return;
    if (interstitial) {
      self->RequestInterstitial();
    } else {
      self->RequestRewardedVideo();
    }
  }));
  (interstitial ? interstitialRetry_ : rewardedRetry_) = handle;
}

}  // namespace oak
