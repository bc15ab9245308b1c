/*
 * Holds the process-wide set of hooks through which player data reaches the UI, sound,
 * notifications and analytics. The set starts out filled with one silent object. Install replaces
 * the set and fills its empty slots with the silent object, so callers can use every member of
 * Current without a null test. A check for each slot is declared to the hook registry, and an
 * engine reset brings the silent set back.
 */
#include "data/player_data_hooks.h"

#include "engine/core/engine.h"
#include "engine/core/hook.h"

namespace oak {

namespace {

// Silent stand-ins: no UI, no service, a scene that is neither lobby nor level.
struct Silent : ICurrencyDisplay,
                IHudBoosters,
                IPushTags,
                ILocalNotifications,
                IPlayerAnalytics,
                ISoundSettings,
                IGameFlow {
  void OnBalanceChanged(ServerItemIndex, int) override {}
  void SetHoldOnUpdate(ServerItemIndex, bool) override {}
  void UpdateTextBoosterCount() override {}
  void SendTag(const std::string&, const std::string&) override {}
  // False lets callers that ask first skip the service, as SetUnlimitHeart does before it cancels
  // a notification.
  bool IsInitialized() override { return false; }
  void Initialize(const std::string&, const std::string&, const std::string&) override {}
  void DismissAll() override {}
  void Schedule(int, const std::string&, const std::string&, engine::DateTime) override {}
  void Cancel(int) override {}
  void SetRetentionLocalNotification() override {}
  void CancelNewEventEpisodeLocalNotification() override {}
  void SetNewEventEpisodeLocalNotification() override {}
  void SetEventEpisodeExpiredAlarmLocalNotification() override {}
  void CancelEventEpisodeExpiredAlarmLocalNotification() override {}
  void CoinEarned(int, int, int, int, int) override {}
  void SoftCoinEarned(int, int, int, int, int) override {}
  void HardCurrencyEarned(int, const std::string&, const std::string&) override {}
  void SoftCurrencyEarned(int) override {}
  void InGameItemEarned(BoosterType, int, int, int, int) override {}
  void BoosterEarn(BoosterType, int, const std::string&, const std::string&) override {}
  void HeartEarned(int, int) override {}
  void LifeEarned(int, const std::string&, const std::string&) override {}
  void HeartConsumed(int, int) override {}
  void LifeConsumed(int, const std::string&, const std::string&) override {}
  void HeartNoMoreHearts(int) override {}
  void UnlimitedHeartEarn(int, const std::string&, const std::string&) override {}
  void ReportProgress(int) override {}
  void SessionEvent() override {}
  void InstallTime(engine::DateTime, bool) override {}
  void CheckSingularD1() override {}
  void SetMusicVolume(float) override {}
  void SetEffectsOff(bool) override {}
  void StopAllEffects() override {}
  void PlayEffect(int) override {}
  // With both scene queries false, a heart refill plays no sound and a booster change leaves the
  // HUD alone.
  bool IsLobbyScene() override { return false; }
  bool IsGameScene() override { return false; }
  bool ExistNextEventEpisode() override { return false; }
  // The callback is dropped and never run, so no caller may rely on onOk to finish its work while
  // the silent set is in place.
  void OpenCommonInfo(const std::string&, const std::string&, std::function<void()>) override {}
  void OpenCommonYesNo(const std::string&, const std::string&, std::function<void()>) override {}
  void OpenSelectEpisodeFromNext() override {}
  void OpenVipDailyReward() override {}
  void OpenRewardItems(const std::vector<RewardItemData>&) override {}
  void HideBigSaleButton() override {}
  void OpenUrl(const std::string&) override {}
};

// One object serves all seven slots, since Silent implements every interface; the slots share its
// ownership. A hook member added to PlayerDataHooks needs another s here, or it would start out
// null.
PlayerDataHooks SilentSet() {
  auto s = std::make_shared<Silent>();
  return PlayerDataHooks{s, s, s, s, s, s, s};
}

// Built on first use, which avoids any dependence on the order in which static objects of
// different files are set up. The initializer runs once, so the reset hook is added once, however
// often the set is replaced later.
PlayerDataHooks& Installed() {
  static PlayerDataHooks h = [] {
    engine::Engine::AddResetHook([] { PlayerDataHooks::Reset(); });
    return SilentSet();
  }();
  return h;
}

// A slot counts as installed once something other than the silent stand-in fills it.
template <class T>
bool Filled(const std::shared_ptr<T>& slot) {
  // The silent object is found by its dynamic type, so a slot that Install filled in for the
  // caller still counts as not installed.
  return slot && !dynamic_cast<const Silent*>(slot.get());
}

// Runs while static objects are set up. Each lambda reads its slot when it is called, not when it
// is declared, so it reports the state after later Install and Reset calls.
const bool kDeclared = [] {
  using engine::HookRegistry;
  HookRegistry::Declare("PlayerDataHooks::currency", [] { return Filled(Installed().currency); });
  HookRegistry::Declare("PlayerDataHooks::hud", [] { return Filled(Installed().hud); });
  HookRegistry::Declare("PlayerDataHooks::push", [] { return Filled(Installed().push); });
  HookRegistry::Declare("PlayerDataHooks::notifications", [] { return Filled(Installed().notifications); });
  HookRegistry::Declare("PlayerDataHooks::analytics", [] { return Filled(Installed().analytics); });
  HookRegistry::Declare("PlayerDataHooks::sound", [] { return Filled(Installed().sound); });
  HookRegistry::Declare("PlayerDataHooks::flow", [] { return Filled(Installed().flow); });
  return true;
}();

}  // namespace

PlayerDataHooks& PlayerDataHooks::Current() {
  (void)kDeclared;
  return Installed();
}

// Replaces the whole set and does not merge: a slot left null goes silent even if it was installed
// before. To change one hook, copy Current(), set that member and install the copy.
void PlayerDataHooks::Install(PlayerDataHooks hooks) {
  PlayerDataHooks silent = SilentSet();
  if (!hooks.currency) hooks.currency = silent.currency;
  if (!hooks.hud) hooks.hud = silent.hud;
  if (!hooks.push) hooks.push = silent.push;
  if (!hooks.notifications) hooks.notifications = silent.notifications;
  if (!hooks.analytics) hooks.analytics = silent.analytics;
  if (!hooks.sound) hooks.sound = silent.sound;
  if (!hooks.flow) hooks.flow = silent.flow;
  Installed() = std::move(hooks);
}

// Drops the set's shared references; an installed object lives on only if someone else still holds
// it.
void PlayerDataHooks::Reset() { Installed() = SilentSet(); }

}  // namespace oak
