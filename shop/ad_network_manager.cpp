#include "shop/ad_network_manager.h"

#include <utility>

#include "analytics/app_event_manager.h"
#include "analytics/fernwick_zorv_event.h"
#include "analytics/zorv_event_manager.h"
#include "data/player_data_manager.h"
#include "data/server_data_table.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "shell/irv_manager.h"
#include "shell/popup_hooks.h"
#include "shop/ad_network_mediation.h"
#include "shop/ad_shell_hooks.h"

namespace oak {

namespace {

using fernwick::analytics::ZorvEvent;

void ShowLoading() {
  if (auto& f = AdShellHooks::Current().showLoading) f();
}

void HideLoading() {
  if (auto& f = AdShellHooks::Current().hideLoading) f();
}

bool Asks(const std::function<bool()>& f) { return f && f(); }

}  // namespace

void AdNetworkManager::Awake() {
  MonoSingleton<AdNetworkManager>::Awake();
  // The ad-loading popup asks every frame whether its video is ready.
  PopupUiHooks::Current().isRewardedVideoReady = [] {
    AdNetworkManager* m = AdNetworkManager::Existing();
    return m && m->IsRewardedVideoReady();
  };
}

void AdNetworkManager::AdNetworkInit() {
  if (isInit) {
    engine::Log::Warning("[Ads] the ad network is already started");
    return;
  }
  adCheckTime = 0;
  isInit = true;
  adNetwork = std::make_shared<AdNetworkMediation>(engine::Ref<engine::Component>(this));
  adNetwork->Init();
}

// ------------------------------------------------------------------ poll

void AdNetworkManager::Update() {
  // Polls count real time (results must arrive at time scale 0) and stop while the app is in
  // the background, so a result never lands between an ad's close and the return from it.
  if (!isInit || isPaused) return;
  elapsedTime += engine::Time::unscaledDeltaTime();
  if (elapsedTime < kPollSeconds) return;
  elapsedTime = 0;
  if (adNetwork) {
    if (adNetwork->TakeInterstitialDisplayFailed() && isWatchingInterstitialVideo) {
      // No ad took the foreground, so no return will end it: the loading scene must not wait.
      isWatchingInterstitialVideo = false;
      engine::Log::Info("[Ads] the interstitial could not be displayed");
    }
    HandleShowResult(adNetwork->UpdateCheckState());
  }
}

void AdNetworkManager::HandleShowResult(AdNetworkState result) {
  switch (result) {
    case AdNetworkState::Closed:
      HideLoading();
      eventAdClose = nullptr;  // closed early: this request gets no answer, now or later
      break;
    case AdNetworkState::Rewarded:
      HideLoading();
      AppEventManager::SendAppsTrackEventRewardADCompleted();
      ZorvEvent::ReportAdImpression(ZorvEvent::AdType::rewarded);
      if (auto* p = PlayerDataManager::Instance()) p->SetAdsCount(p->AdsCount() + 1);
      Answer(true);
      break;
    case AdNetworkState::Failed:
      HideLoading();
      Answer(false);
      break;
    case AdNetworkState::None: break;
  }
  // The watching flag lasts until the video's outcome is known or, failing that, until the first
  // poll after the app came back from it.
  if (result != AdNetworkState::None || returnedSinceRewardShow_) {
    isWatchingRewardVideo = false;
    returnedSinceRewardShow_ = false;
  }
}

void AdNetworkManager::Answer(bool rewarded) {
  std::function<void(bool)> handler = std::exchange(eventAdClose, nullptr);
  if (handler) handler(rewarded);
}

// ------------------------------------------------------------------ rewarded

void AdNetworkManager::ShowRewardAVIAd(std::function<void(bool)> closeHandler) {
  if (!adNetwork) {
    if (closeHandler) closeHandler(false);
    return;
  }
  if (isWatchingRewardVideo) {
    engine::Log::Info("[Ads] a rewarded video is already on screen; this request is refused");
    if (closeHandler) closeHandler(false);
    return;
  }
  eventAdClose = std::move(closeHandler);
  if (adNetwork->IsRewardedVideoReady()) {
    ShowReadyRewardedVideo();
    return;
  }
  adNetwork->RequestRewardedVideo();
  engine::Ref<AdNetworkManager> self(this);
  auto& open = AdShellHooks::Current().openAdLoadingPopup;
  auto onReady = [self] {
    if (AdNetworkManager* m = self.Get()) m->ShowReadyRewardedVideo();
  };
  auto onCancel = [self] {
    // The player gave up waiting: no answer, now or later.
    if (AdNetworkManager* m = self.Get()) m->eventAdClose = nullptr;
  };
  const bool waiting = open && open(onReady, onCancel);
  if (!waiting) {
    engine::Log::Warning("[Ads] no rewarded video is ready and nothing can wait for one");
    Answer(false);
  }
}

void AdNetworkManager::ShowReadyRewardedVideo() {
  if (!adNetwork || !adNetwork->IsRewardedVideoReady()) {
    // Nothing would show: no indicator left up, and the caller hears no at once.
    Answer(false);
    return;
  }
  ShowLoading();
  isWatchingRewardVideo = true;
  returnedSinceRewardShow_ = false;
  adNetwork->ShowRewardedVideo();
}

bool AdNetworkManager::CanViewRewardedAd(bool checkRewardedVideoReady) {
  if (IRVManager::CurrentNetStatus() == 0) return false;
  ServerDataTable* table = ServerDataTable::Instance();
  const int rewardedLevel = table ? table->RewardedAdGameLevel : 0;
  if (rewardedLevel == 0) return false;
  if (!adNetwork) return false;
  if (checkRewardedVideoReady && !adNetwork->IsRewardedVideoReady()) {
    adNetwork->RequestRewardedVideo();
    return false;
  }
  PlayerDataManager* player = PlayerDataManager::Instance();
  const int level = player ? player->CurrentLevelNo : 0;
  if (LowTierInterstitialCountryAD && level >= table->LowTierCountryRewardedAdGameLevel) return true;
  return level >= rewardedLevel;
}

bool AdNetworkManager::IsRewardedVideoReady() { return adNetwork && adNetwork->IsRewardedVideoReady(); }

// ------------------------------------------------------------------ interstitial

bool AdNetworkManager::ShowInterstitialAd() {
  PlayerDataManager* player = PlayerDataManager::Instance();
  if (player && player->IsPayUser()) return false;
  if (!adNetwork) return false;
  if (!adNetwork->IsInterstitialReady()) {
    adNetwork->RequestInterstitial();
    return false;
  }
  const double now = engine::Time::realtimeSinceStartup();
  if (player && now < player->adsTimer) return false;
  ServerDataTable* table = ServerDataTable::Instance();
  const int interval = table ? table->InterstitialAdTimeIntervalSec : 0;
  if (player) player->adsTimer = static_cast<float>(now + interval);
  AppEventManager::SendAppsTrackEventInterstitalADCompleted();
  ZorvEvent::ReportAdImpression(ZorvEvent::AdType::interstitial);
  adNetwork->ShowInterstitial();
  isWatchingInterstitialVideo = true;
  return true;
}

// ------------------------------------------------------------------ background

void AdNetworkManager::OnApplicationPause(bool paused) {
  if (paused) {
    isPaused = true;
    return;
  }
  if (!isPaused) return;
  isPaused = false;
  if (isWatchingRewardVideo) returnedSinceRewardShow_ = true;
  // An interstitial's end comes first: whatever popup is up now, the flag must not outlive the
  // ad, or the loading scene would wait for ever.
  if (isWatchingInterstitialVideo) {
    isWatchingInterstitialVideo = false;
    ZorvEventManager::SendAppEventInterstitialADEnd();
    return;
  }
  const AdShellHooks& shell = AdShellHooks::Current();
  if (Asks(shell.currentPopupIsShopCoinB)) return;
  if (Asks(shell.currentPopupSellsInAppPurchase)) return;  // the store's dialog paused us
  if (isWatchingRewardVideo) return;
  if (ShowInterstitialAd()) ZorvEventManager::SendAppEventInterstitialADStart(kInterstitialOnResume);
}

// ------------------------------------------------------------------ clocks and banners

void AdNetworkManager::UpdateAdTime() { adCheckTime += engine::Time::deltaTime(); }

void AdNetworkManager::ResetAdTime() {
  adCheckTime = 0;
  GamePlayCountForAD = 0;
}

void AdNetworkManager::IncreaseGamePlayCountForAD() {
  PlayerDataManager* player = PlayerDataManager::Instance();
  ServerDataTable* table = ServerDataTable::Instance();
  if (player && table && player->CurrentLevelNo > table->InterstitialAdGameLevelStep1) ++GamePlayCountForAD;
}

void AdNetworkManager::CreateBanner() {
  if (adNetwork) adNetwork->CreateBanner();
}

void AdNetworkManager::ShowBanner() {
  if (adNetwork) adNetwork->ShowBanner();
}

void AdNetworkManager::HideBanner() {
  if (adNetwork) adNetwork->HideBanner();
}

void AdNetworkManager::DestoryBanner() {
  if (adNetwork) adNetwork->DestroyBanner();
}

}  // namespace oak
