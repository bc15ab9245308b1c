// The UI manager's outside services: their start, the app's pause and resume, the player's
// country and the store version check. The SDKs this build has no library for are stand-ins that
// record each call as a JSON line in the data folder.
#include <cctype>
#include <nlohmann/json.hpp>
#include <sstream>

#include "analytics/app_event_manager.h"
#include "data/player_data_manager.h"
#include "data/server_data_table.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/clock.h"
#include "engine/platform/http.h"
#include "engine/platform/obscured_prefs.h"
#include "engine/platform/prefs.h"
#include "online/market_version_checker.h"
#include "online/net_request_resume.h"
#include "online/tb_cross_promotion.h"
#include "shell/app_life_cycle_manager.h"
#include "shell/app_service_settings.h"
#include "shell/device_call_log.h"
#include "shell/interstitial_ads.h"
#include "shell/popup_setting.h"
#include "shell/ui_manager.h"
#include "shop/ad_network_manager.h"

namespace oak {

namespace {

// Takes the url by value because the caller's string is gone by the time the answer arrives. A
// failure stores nothing, so the next CheckCountryCode asks again.
engine::Task<> CountryLookup(engine::Ref<UIManager> self, std::string url) {
  engine::HttpResponse r = co_await engine::HttpClient::Fetch(engine::HttpRequest::Get(url));
  if (!r.ok()) {
    engine::Log::Info("[Country] lookup failed (" + (r.error.empty() ? std::to_string(r.status) : r.error) +
                      "); tried again next run");
    co_return;
  }
  // Parsing without exceptions: a malformed body gives a discarded value, which fails the
  // is_object test below.
  nlohmann::json j = nlohmann::json::parse(r.body, nullptr, false);
  if (!j.is_object() || !j.contains("countryCode") || !j["countryCode"].is_string()) co_return;
  const std::string code = j["countryCode"].get<std::string>();
  if (!UIManager::IsCountryCode(code)) {
    engine::Log::Warning("[Country] the lookup's country code is not two letters; ignored");
    co_return;
  }
  // Saved before the manager is tested, so the answer is kept for the next run even if the manager
  // has gone meanwhile.
  engine::ObscuredPrefs::SetString("CountryCode", code);
  if (UIManager* m = self.Get()) m->CheckCountryCompleted(code);
}

}  // namespace

namespace {

// The session ends at a quit; the next start's session report counts from this time.
void StoreSessionEnd() {
  PlayerDataManager* p = PlayerDataManager::Existing();
  // Only a deleted account skips the save; with no player data object the time is still stored.
  if (p && p->IsAccountDeleted) return;
  PlayerDataManager::SetSessionEndDateTimeString();
  engine::Prefs::SaveAll();
}

}  // namespace

void UIManager::StartAppServices() {
  AppLifeCycleManager::onApplicationQuit().Add(StoreSessionEnd);
  PlayerDataManager* p = PlayerDataManager::Instance();
  const AppServiceSettings& s = AppServiceSettings::Current();
  // Push: no automatic permission prompt, links not opened inside the app, messages in front shown.
  DeviceCallLog::Record("push", "Initialize",
                        {{"app_id_set", !s.push_app_id.empty()},
                         {"auto_prompt", false},
                         {"in_app_links", false},
                         {"foreground_display", "notification"},
                         {"subscribed", PopupSetting::IsOnPush()}});
  // Without player data the level is sent as 1.
  DeviceCallLog::Record("push", "SendTag", {{"key", "Level"}, {"value", std::to_string(p ? p->CurrentLevelNo : 1)}});
  if (engine::GameObject* panel = ObjCoinCurrencyPanel.Get()) panel->SetActive(false);
  HideCoinCurrencyMenuLayer(false);
  if (engine::GameObject* tag = ObjAdViewByCoinShopTag.Get()) tag->SetActive(false);
  DeviceCallLog::Record("crash_reports", "CheckAndFixDependencies", {{"status", "Available"}});
  // Notes only whether a token is set, not the token itself.
  DeviceCallLog::Record("maker_analytics", "Initialize",
                        {{"token_set", !s.analytics_token.empty()}, {"device_id", PlayerDataManager::GetDeviceID()}});
  IInterstitialAds::Current().AdNetworkInit();
  DeviceCallLog::Record("review", "RequestReviewFlow");
  // The stand-in grants a ticket at once.
  playReviewInfo = true;
  DeviceCallLog::Record("attribution", "Init");
  if (p) p->CheckSingularDailySessionEvent();
}

// Does nothing until StartAppServices has set playReviewInfo.
void UIManager::LaunchAndroidInAppReview() {
  if (!playReviewInfo) return;
  // The one ticket of the run, reused by each launch.
  DeviceCallLog::Record("review", "LaunchReviewFlow");
}

// A pause notes the time; the matching resume decides whether the absence was long enough to count
// as a new session. Both are ignored until IsInit is set.
void UIManager::OnApplicationPause(bool paused) {
  if (!IsInit) return;
  if (paused) {
    AppEventManager::m_TempBox.remotePushAs = SessionStartedAs::Resumed;
    appPauseLastTime = engine::Clock::Current().UtcNow();
    IsAppPause = true;
    return;
  }
  // A resume with no recorded pause has no valid start time to measure from, so it is dropped.
  if (!IsAppPause) return;
  PlayerDataManager::SetSessionStartDateTimeString();
  const engine::DateTime now = engine::Clock::Current().UtcNow();
  // Gives the pause time the same kind as now before subtracting.
  const engine::TimeSpan away = now - appPauseLastTime.WithKind(now.Kind());
  ServerDataTable* table = ServerDataTable::Instance();
  // Ten minutes when the server table is not there.
  const int limit = table ? table->SessionTimeMinute : 10;
  // With a limit of 10, nine minutes away continues the session and ten starts a new one. The
  // hours sent are cut to whole numbers: 95 minutes is reported as 1.
  if (away.TotalMinutes() >= limit) {
    if (PlayerDataManager* p = PlayerDataManager::Instance()) p->IsFirstSession = false;
    AppEventManager::SendAppEventPlayerSessionStart(static_cast<int>(away.TotalHours()), SessionStartedAs::Resumed);
    AppEventManager::SendAppEventPlayerADSource();
    PlayerDataManager::SetSessionEndDateTimeString();
  }
  // Cleared so that a second resume without a pause between them does not run these steps again.
  IsAppPause = false;
  NetRequestResume::Request();
  AppEventManager::CheckSingularD1();
  if (PlayerDataManager* p = PlayerDataManager::Instance()) p->CheckSingularDailySessionEvent();
}

// Checks the form only, so a code that belongs to no country passes too. The casts matter because
// isalpha is undefined for negative char values.
bool UIManager::IsCountryCode(const std::string& code) {
  return code.size() == 2 && std::isalpha(static_cast<unsigned char>(code[0])) &&
         std::isalpha(static_cast<unsigned char>(code[1]));
}

// Compares whole entries, trimmed and with case respected. In "KR, US ,JP" the second entry is "
// US "; a is 1 and b is 2, so two characters from index 1 give "US". Blank entries are skipped,
// and "us" would not match.
bool UIManager::ContainsCountryList(const std::string& code, const std::string& list) {
  if (list.empty()) return false;
  std::stringstream in(list);
  std::string entry;
  while (std::getline(in, entry, ',')) {
    const size_t a = entry.find_first_not_of(" \t\r\n");
    const size_t b = entry.find_last_not_of(" \t\r\n");
    if (a != std::string::npos && entry.substr(a, b - a + 1) == code) return true;
  }
  return false;
}

// Empty when either the address or the key is not set, which CheckCountryCode takes as having no
// service. An address that already has a query is extended with '&', otherwise '?' starts one.
std::string UIManager::GeolocationRequestUrl() {
  const AppServiceSettings& s = AppServiceSettings::Current();
  if (s.geolocation_url.empty() || s.geolocation_key.empty()) return {};
  const char sep = s.geolocation_url.find('?') == std::string::npos ? '?' : '&';
  return s.geolocation_url + sep + "fields=49155&key=" + s.geolocation_key;
}

// A stored code is applied before this returns and costs no request; a looked-up one is applied
// later. A stored value of the wrong form is ignored and looked up again.
void UIManager::CheckCountryCode() {
  const std::string stored = engine::ObscuredPrefs::GetString("CountryCode", "");
  if (!stored.empty() && IsCountryCode(stored)) {
    CheckCountryCompleted(stored);
    return;
  }
  const std::string url = GeolocationRequestUrl();
  if (url.empty()) {
    engine::Log::Info("[Country] no geolocation service is set; the country stays unknown");
    return;
  }
  StartTask(CountryLookup(engine::Ref<UIManager>(this), url));
}

// Reached from both the stored and the looked-up code. The low-tier flag is written either way, so
// an old true is reset. An empty exception list matches nothing, so cross promotion then loads for
// every country.
void UIManager::CheckCountryCompleted(const std::string& code) {
  ServerDataTable* table = ServerDataTable::Instance();
  if (!table) return;
  if (AdNetworkManager* ads = AdNetworkManager::Instance())
    ads->LowTierInterstitialCountryAD = ContainsCountryList(code, table->LowTierCountryList);
  if (!ContainsCountryList(code, table->TbCrossPromotionExceptionCountryList))
    if (TbCrossPromotion* cp = TbCrossPromotion::Instance()) cp->LoadData();
}

// Each call creates a new object to carry the checker, and the manager keeps no reference to it.
void UIManager::UpdateStoreVersionCheck() {
  engine::GameObject* go = engine::GameObject::Create("MarketVersionChecker");
  auto* checker = go->Add<MarketVersionChecker>();
  checker->Initialize();
}

}  // namespace oak
