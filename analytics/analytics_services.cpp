/*
 * Passes the player data's events on to static facades and brings the analytics services up at
 * start-up. PlayerAnalytics keeps no state of its own: events described by an earnedBy number go
 * to AppEventManager, while those with at and atDetail texts go to ZorvEventManager. Install loads
 * the settings before anything else, because a later step reads a token from them, and then places
 * the hook through which the events arrive. It also creates a hidden object whose component drives
 * the one-second tick and saves the user record on pause.
 */
#include "analytics/analytics_services.h"

#include "analytics/analytics_settings.h"
#include "analytics/app_event_manager.h"
#include "analytics/fernwick_analytics.h"
#include "analytics/fernwick_zorv_event.h"
#include "analytics/log_reporter_to_parse.h"
#include "analytics/manager_idfa.h"
#include "analytics/mmp_connect_manager.h"
#include "analytics/zorv_event_manager.h"
#include "data/player_data_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"

namespace oak {

namespace {
// The hook interface carries plain ints, so the enum is restored here without a range check;
// callers must pass a value that ItemEarnedBy defines.
ItemEarnedBy By(int v) { return static_cast<ItemEarnedBy>(v); }
}  // namespace

void PlayerAnalytics::CoinEarned(int gid, int before, int count, int after, int earnedBy) {
  AppEventManager::SendAppEventCoinEarned(gid, before, count, after, By(earnedBy));
}
void PlayerAnalytics::SoftCoinEarned(int gid, int before, int count, int after, int earnedBy) {
  AppEventManager::SendAppEventSoftCoinEarned(gid, before, count, after, By(earnedBy));
}
void PlayerAnalytics::HardCurrencyEarned(int count, const std::string& at, const std::string& atDetail) {
  ZorvEventManager::SendAppEventHardCurrencyEarned(count, at, atDetail);
}
void PlayerAnalytics::SoftCurrencyEarned(int count) { ZorvEventManager::SendAppEventSoftCurrencyEarned(count); }
void PlayerAnalytics::InGameItemEarned(BoosterType type, int earnedBy, int count, int price, int stockBefore) {
  AppEventManager::SendAppEventInGameItemEarned(type, By(earnedBy), count, price, stockBefore);
}
void PlayerAnalytics::BoosterEarn(BoosterType type, int count, const std::string& at, const std::string& atDetail) {
  ZorvEventManager::SendAppEventBoosterEarn(type, count, at, atDetail);
}
void PlayerAnalytics::HeartEarned(int count, int earnedBy) {
  AppEventManager::SendAppEventHeartEarned(count, By(earnedBy));
}
void PlayerAnalytics::LifeEarned(int count, const std::string& at, const std::string& atDetail) {
  ZorvEventManager::SendAppEventLifeEarned(count, at, atDetail);
}
void PlayerAnalytics::HeartConsumed(int playerAction, int gid) {
  AppEventManager::SendAppEventHeartConsumed(static_cast<PlayerAction>(playerAction), gid);
}
void PlayerAnalytics::LifeConsumed(int count, const std::string& at, const std::string& atDetail) {
  ZorvEventManager::SendAppEventLifeConsumed(count, at, atDetail);
}
void PlayerAnalytics::HeartNoMoreHearts(int lastPlayedLevel) {
  AppEventManager::SendAppEventHeartNoMoreHearts(lastPlayedLevel);
}
void PlayerAnalytics::UnlimitedHeartEarn(int seconds, const std::string& at, const std::string& atDetail) {
  ZorvEventManager::SendAppEventUnlimitedHeartEarn(seconds, at, atDetail);
}
void PlayerAnalytics::ReportProgress(int step) { fernwick::analytics::ZorvEvent::ReportProgress(step); }
void PlayerAnalytics::SessionEvent() { MMPConnectManager::SendEvent(MMPBase::EventName::Session); }
// Sends nothing; it leaves the date in the shared temp box for PLAYER_DAYS_SINCE_INSTALL to read
// later. Version 2 is what makes that parameter add its extra "_2" key, and without fromStore the
// version stays as it was.
void PlayerAnalytics::InstallTime(engine::DateTime installLocal, bool fromStore) {
  AppEventManager::m_TempBox.installDateTime = installLocal;
  if (fromStore) AppEventManager::m_TempBox.eventVersion = 2;
}
void PlayerAnalytics::CheckSingularD1() { AppEventManager::CheckSingularD1(); }

// Counts in unscaled time, so slowing or stopping the game's time scale does not affect the tick.
// The loop catches up after a long frame and keeps the remainder: 2.5 seconds gathered give two
// ticks and leave 0.5 for the next frame.
void AnalyticsLifeCycle::Update() {
  second_ += engine::Time::unscaledDeltaTime();
  while (second_ >= 1.0f) {
    second_ -= 1.0f;
    ZorvEventDataManager::Tick();
  }
}

void AnalyticsLifeCycle::OnApplicationPause(bool paused) {
  // Only the user record: the pause event is the boot's handler on the life-cycle manager, and
  // sending it here too would count every pause twice.
  if (paused) ZorvEventDataManager::SaveData();
}

// Starts from a copy of the current hooks and replaces the analytics member alone, so hooks that
// others installed earlier stay in place.
void AnalyticsServices::InstallPlayerHooks() {
  PlayerDataHooks hooks = PlayerDataHooks::Current();
  hooks.analytics = std::make_shared<PlayerAnalytics>();
  PlayerDataHooks::Install(std::move(hooks));
}

void AnalyticsServices::Install() {
  AnalyticsSettings::LoadAndInstall();
  InstallPlayerHooks();
  AppEventManager::Start();
  MMPConnectManager::Init();
  // FernWick::Analytics and fernwick::analytics differ in case and are therefore separate
  // namespaces; the ZorvEvent here is not the one initialised with the token below.
  FernWick::Analytics::ZorvEvent::AppEventInitialize();
  ZorvEventDataManager::LoadData();
  // An id of 0 counts as no user yet, and SetUID is then skipped.
  if (int64_t uid = PlayerDataManager::GetUserID(); uid != 0) FernWick::Analytics::ZorvEvent::SetUID(uid);
  // The login day, the login event and the state report come from the first-load scene, in
  // the boot's order, once per start.
  fernwick::analytics::ZorvEvent::Initialize(AnalyticsSettings::Current().app_event_token,
                                             PlayerDataManager::GetDeviceID());
  // If no object can be created, start-up still goes on, but without the play tick and the save on
  // pause.
  if (engine::GameObject* go = engine::GameObject::Create("AnalyticsLifeCycle")) {
    go->SetHidden(true);
    // The tick has to outlive scene changes, since Install adds this component only once.
    engine::GameObject::DontDestroyOnLoad(go);
    go->Add<AnalyticsLifeCycle>();
  }
  // The result is dropped because the call is made for its effect alone: the reporter is in place
  // from start-up.
  LogReporterToParse::instance();
  if (engine::GameObject* go = engine::GameObject::Create("ManagerIDFA")) {
    go->SetHidden(true);
    go->Add<Fernwick::IDFA::ManagerIDFA>();
  }
}

}  // namespace oak
