/*
 * Lets one object answer for seven hook interfaces, so a test can follow what the player-data code
 * does across currency, notifications, analytics, sound and game flow. The test sets the answer
 * fields, runs the code, then looks through the recorded lines. The scene, episode and
 * notification-state queries reply straight from those fields. Popups need no UI either, because
 * their OK action can be run by hand through lastOk.
 */
#pragma once
// Every player-data hook as one recording object: each call is kept as a line of text
// ("push Level=8", "notify schedule 100 ..."), and the answers it gives are settable. Used by
// tests and by headless runs that have no UI.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "data/player_data_hooks.h"

namespace oak {

class RecordingPlayerDataHooks : public ICurrencyDisplay,
                                 public IHudBoosters,
                                 public IPushTags,
                                 public ILocalNotifications,
                                 public IPlayerAnalytics,
                                 public ISoundSettings,
                                 public IGameFlow {
 public:
  // Makes one and installs it for every hook.
  static std::shared_ptr<RecordingPlayerDataHooks> Install();

  // One list serves all the interfaces, so calls to different hooks can be checked against each
  // other.
  std::vector<std::string> calls;
  // The answer of IsInitialized; code that asks before any setup sees false.
  bool notificationsInitialized = false;
  // While this is false, SaveBigSalePackage::OnPurchased does not reach HideBigSaleButton; set it
  // before the purchase to see that call.
  bool lobby = false;
  // Independent of lobby: nothing here keeps the two from both being true, so a test that changes
  // scene sets both.
  bool game = false;
  // Starts true, unlike the other answers; set it to false to take the path with no next episode.
  bool nextEventEpisode = true;
  // The OK action of the last common popup opened.
  std::function<void()> lastOk;

  // Compares whole lines: with "push Level=8" recorded, Has("push Level") is false. It stops at
  // the first match, so it cannot tell one call from two.
  bool Has(const std::string& line) const { return std::find(calls.begin(), calls.end(), line) != calls.end(); }
  // Lines starting with the prefix.
  std::vector<std::string> With(const std::string& prefix) const;
  // Empties the lines only. The answer fields and lastOk keep their values, so an OK action from
  // before the clear can still be run.
  void Clear() { calls.clear(); }

  void OnBalanceChanged(ServerItemIndex currency, int balance) override;
  void SetHoldOnUpdate(ServerItemIndex currency, bool hold) override;
  void UpdateTextBoosterCount() override;
  void SendTag(const std::string& key, const std::string& value) override;
  // Adds no line to calls, so asking does not disturb a check of the recorded text.
  bool IsInitialized() override { return notificationsInitialized; }
  void Initialize(const std::string& channelId, const std::string& name, const std::string& description) override;
  void DismissAll() override;
  void Schedule(int id, const std::string& title, const std::string& body, engine::DateTime localDelivery) override;
  void Cancel(int id) override;
  void SetRetentionLocalNotification() override;
  void CancelNewEventEpisodeLocalNotification() override;
  void SetNewEventEpisodeLocalNotification() override;
  void SetEventEpisodeExpiredAlarmLocalNotification() override;
  void CancelEventEpisodeExpiredAlarmLocalNotification() override;
  void CoinEarned(int gid, int before, int count, int after, int earnedBy) override;
  void SoftCoinEarned(int gid, int before, int count, int after, int earnedBy) override;
  void HardCurrencyEarned(int count, const std::string& at, const std::string& atDetail) override;
  void SoftCurrencyEarned(int count) override;
  void InGameItemEarned(BoosterType type, int earnedBy, int count, int price, int stockBefore) override;
  void BoosterEarn(BoosterType type, int count, const std::string& at, const std::string& atDetail) override;
  void HeartEarned(int count, int earnedBy) override;
  void LifeEarned(int count, const std::string& at, const std::string& atDetail) override;
  void HeartConsumed(int playerAction, int gid) override;
  void LifeConsumed(int count, const std::string& at, const std::string& atDetail) override;
  void HeartNoMoreHearts(int lastPlayedLevel) override;
  void UnlimitedHeartEarn(int seconds, const std::string& at, const std::string& atDetail) override;
  void ReportProgress(int step) override;
  void SessionEvent() override;
  void InstallTime(engine::DateTime installLocal, bool fromStore) override;
  void CheckSingularD1() override;
  void SetMusicVolume(float volume) override;
  void SetEffectsOff(bool off) override;
  void StopAllEffects() override;
  void PlayEffect(int sfxIndex) override;
  bool IsLobbyScene() override { return lobby; }
  bool IsGameScene() override { return game; }
  bool ExistNextEventEpisode() override { return nextEventEpisode; }
  void OpenCommonInfo(const std::string& title, const std::string& text, std::function<void()> onOk) override;
  // SaveUserVIPSystem::DoSurvey passes an onOk that ends in OpenUrl on the current hooks.
  void OpenCommonYesNo(const std::string& title, const std::string& text, std::function<void()> onOk) override;
  void OpenSelectEpisodeFromNext() override;
  void OpenVipDailyReward() override;
  void OpenRewardItems(const std::vector<RewardItemData>& rewards) override;
  void HideBigSaleButton() override;
  void OpenUrl(const std::string& url) override;
};

}  // namespace oak
