#pragma once
// What the player data and the game tables ask of the UI, the shop, sound, notifications,
// push tags and analytics: narrow interfaces, installed by those subsystems when they start.
// Until one is installed its calls go nowhere (Null* below); tests install the recording one.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/booster_type.h"
#include "data/reward_item_data.h"
#include "data/server_item_index.h"
#include "engine/platform/date_time.h"

namespace oak {

// The top bar's currency counters.
class ICurrencyDisplay {
 public:
  virtual ~ICurrencyDisplay() = default;
  // A balance changed: the counter shows it unless its update is held.
  virtual void OnBalanceChanged(ServerItemIndex currency, int balance) = 0;
  // Keeps the counter of that currency (Coin, SoftCoin, SeasonEventCoin) still until the
  // caller's fly-in effect lands.
  virtual void SetHoldOnUpdate(ServerItemIndex currency, bool hold) = 0;
};

// The in-level HUD's booster counts.
class IHudBoosters {
 public:
  virtual ~IHudBoosters() = default;
  virtual void UpdateTextBoosterCount() = 0;
};

// The push-message service's tags.
class IPushTags {
 public:
  virtual ~IPushTags() = default;
  virtual void SendTag(const std::string& key, const std::string& value) = 0;
};

// The local-notification service and the UI manager's notification plans.
class ILocalNotifications {
 public:
  virtual ~ILocalNotifications() = default;
  virtual bool IsInitialized() = 0;
  virtual void Initialize(const std::string& channelId, const std::string& name, const std::string& description) = 0;
  virtual void DismissAll() = 0;
  // Delivery at a local wall-clock time.
  virtual void Schedule(int id, const std::string& title, const std::string& body, engine::DateTime localDelivery) = 0;
  virtual void Cancel(int id) = 0;
  virtual void SetRetentionLocalNotification() = 0;
  virtual void CancelNewEventEpisodeLocalNotification() = 0;
  virtual void SetNewEventEpisodeLocalNotification() = 0;
  virtual void SetEventEpisodeExpiredAlarmLocalNotification() = 0;
  virtual void CancelEventEpisodeExpiredAlarmLocalNotification() = 0;
};

// The analytics events the player data sends.
class IPlayerAnalytics {
 public:
  virtual ~IPlayerAnalytics() = default;
  virtual void CoinEarned(int gid, int before, int count, int after, int earnedBy) = 0;
  virtual void SoftCoinEarned(int gid, int before, int count, int after, int earnedBy) = 0;
  virtual void HardCurrencyEarned(int count, const std::string& at, const std::string& atDetail) = 0;
  virtual void SoftCurrencyEarned(int count) = 0;
  virtual void InGameItemEarned(BoosterType type, int earnedBy, int count, int price, int stockBefore) = 0;
  virtual void BoosterEarn(BoosterType type, int count, const std::string& at, const std::string& atDetail) = 0;
  virtual void HeartEarned(int count, int earnedBy) = 0;
  virtual void LifeEarned(int count, const std::string& at, const std::string& atDetail) = 0;
  virtual void HeartConsumed(int playerAction, int gid) = 0;
  virtual void LifeConsumed(int count, const std::string& at, const std::string& atDetail) = 0;
  virtual void HeartNoMoreHearts(int lastPlayedLevel) = 0;
  virtual void UnlimitedHeartEarn(int seconds, const std::string& at, const std::string& atDetail) = 0;
  virtual void ReportProgress(int step) = 0;
  virtual void SessionEvent() = 0;
  virtual void InstallTime(engine::DateTime installLocal, bool fromStore) = 0;
  virtual void CheckSingularD1() = 0;
};

// The sound manager's switches.
class ISoundSettings {
 public:
  virtual ~ISoundSettings() = default;
  virtual void SetMusicVolume(float volume) = 0;
  virtual void SetEffectsOff(bool off) = 0;
  virtual void StopAllEffects() = 0;
  virtual void PlayEffect(int sfxIndex) = 0;
};

// Which scene shows, the city build-up's episode list, and the popups the data opens.
class IGameFlow {
 public:
  virtual ~IGameFlow() = default;
  virtual bool IsLobbyScene() = 0;
  virtual bool IsGameScene() = 0;
  virtual bool ExistNextEventEpisode() = 0;
  virtual void OpenCommonInfo(const std::string& title, const std::string& text, std::function<void()> onOk) = 0;
  virtual void OpenCommonYesNo(const std::string& title, const std::string& text, std::function<void()> onOk) = 0;
  virtual void OpenSelectEpisodeFromNext() = 0;
  virtual void OpenVipDailyReward() = 0;
  virtual void OpenRewardItems(const std::vector<RewardItemData>& rewards) = 0;
  virtual void HideBigSaleButton() = 0;
  virtual void OpenUrl(const std::string& url) = 0;
};

struct PlayerDataHooks {
  std::shared_ptr<ICurrencyDisplay> currency;
  std::shared_ptr<IHudBoosters> hud;
  std::shared_ptr<IPushTags> push;
  std::shared_ptr<ILocalNotifications> notifications;
  std::shared_ptr<IPlayerAnalytics> analytics;
  std::shared_ptr<ISoundSettings> sound;
  std::shared_ptr<IGameFlow> flow;

  // The installed set (never null members: missing ones are replaced by silent ones).
  static PlayerDataHooks& Current();
  static void Install(PlayerDataHooks hooks);
  // Back to the silent set.
  static void Reset();
};

}  // namespace oak
