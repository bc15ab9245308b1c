/*
 * Builds the JSON records of analytics events and returns them; nothing is sent from here. Most
 * builders fill an object of parameters and pass it to With, which places it as "event_params"
 * after the identity fields that ReqBase gathers. Custom takes its envelope from CustomBase
 * instead and merges two parameter sets whose names ignore case. The identity fields come from
 * ZorvEvent and the engine's device data when the record is built, so a record reflects the state
 * at that moment.
 */
#include <array>

#include "analytics/fernwick_analytics.h"
#include "engine/core/screen.h"
#include "engine/platform/device.h"
#include "engine/platform/invariant.h"
#include "engine/platform/reachability.h"
#include "online/market_version_checker.h"

namespace oak::FernWick::Analytics {

using Json = nlohmann::ordered_json;

std::string ObjectToString(const EventParamValue& value) { return ParamMap::Text(value); }

// True for an empty name and for four of the envelope's field names, whatever their case:
// "Device_ID" is lowered to "device_id" and matches.
bool IgnoreEventName(const std::string& key) {
  if (key.empty()) return true;
  const std::string k = engine::Invariant::ToLower(key);
  return k == "device_id" || k == "bundle_id" || k == "app_version" || k == "platform";
}

// Removing first keeps at most one entry per name regardless of case. The newest spelling wins and
// moves to the end: setting "Level" after "level" leaves only "Level", in last place.
void CaseBlindParams::Set(const std::string& key, const std::string& value) {
  Remove(key);
  entries_.emplace_back(key, value);
}

void CaseBlindParams::Remove(const std::string& key) {
  const std::string k = engine::Invariant::ToLower(key);
  std::erase_if(entries_, [&k](const auto& e) { return engine::Invariant::ToLower(e.first) == k; });
}

// The operator code is parsed once and kept for the life of the process. Text that is not a number
// gives 0, and that 0 is cached as well.
int CarrierInfo::GetNetworkOperator() {
  static std::optional<int> cached;
  if (!cached) {
    auto v = engine::Invariant::ParseInt32(engine::Device::Info().networkOperator);
    cached = v ? *v : 0;
  }
  return *cached;
}

// The table is indexed by the numeric value of the engine's language, so its order has to follow
// that enumeration. For example 0 gives "af", 10 gives "en" and 42 gives "zz", while -1 or 43
// falls outside and gives "en".
std::string LanguageHelper::CodeOf(int language) {
  static const std::array<const char*, 43> kCodes = {
      "af", "ar", "eu", "be", "bg", "ca", "zh", "cs", "da", "nl", "en",    "et",    "fo", "fi", "fr",
      "de", "el", "he", "hu", "is", "id", "it", "ja", "ko", "lv", "lt",    "no",    "pl", "pt", "ro",
      "ru", "sh", "sk", "sl", "es", "sv", "th", "tr", "uk", "vi", "zh-cn", "zh-tw", "zz"};
  return language >= 0 && language < static_cast<int>(kCodes.size()) ? kCodes[language] : "en";
}

std::string LanguageHelper::LanguageTo2LetterISOCode() { return CodeOf(static_cast<int>(engine::Device::Language())); }

namespace Data {

ReqBase::ReqBase() {
  std::string t = ZorvEvent::Token();
  // An empty token is not stored, so the optional can still tell "no token" apart; Base and
  // CustomBase write that case differently.
  if (!t.empty()) token = t;
  device_id = engine::Device::UniqueId();
  custom_user_id = ZorvEvent::UID();
  bundle_id = MarketVersionChecker::kBundleId;
  app_version = engine::Device::Info().appVersion;
}

// The JSON type keeps insertion order, so the order of these assignments is the order of the
// fields in the output.
Json ReqBase::Base() const {
  Json j;
  j["event_name"] = event_name;
  j["token"] = token.value_or("");
  j["device_id"] = device_id;
  j["custom_user_id"] = custom_user_id;
  j["bundle_id"] = bundle_id;
  j["app_version"] = app_version;
  j["platform"] = platform;
  return j;
}

Json ReqBase::CustomBase() const {
  Json j = Base();
  // Without a token the field becomes null here, where Base writes an empty string. Assigning to a
  // key that already exists keeps its place in the record.
  j["token"] = token ? Json(*token) : Json(nullptr);
  return j;
}

namespace {
Json With(const std::string& name, Json params) {
  Json j = ReqBase(name).Base();
  j["event_params"] = std::move(params);
  return j;
}
std::string Num(int v) { return engine::Invariant::ToString(static_cast<int32_t>(v)); }
}  // namespace

Json Session() { return With("session", Json{{"at", ZorvEvent::ScreenView}}); }

// Sizes, counts and frequencies are written as text, so a width of 1080 becomes "1080"; Progress
// and LoadingProgress keep their step as a JSON number.
Json DeviceSpecInfo() {
  const engine::DeviceInfo& d = engine::Device::Info();
  Json p;
  p["device_model"] = d.model;
  p["os_version"] = d.operatingSystem;
  p["display_width"] = Num(engine::Screen::width());
  p["display_height"] = Num(engine::Screen::height());
  p["dpi"] = engine::Invariant::ToString(engine::Screen::dpi());
  p["cpu_name"] = d.processorType;
  p["cpu_core"] = Num(d.processorCount);
  p["cpu_clock"] = Num(d.processorFrequencyMHz);
  p["system_memory"] = Num(d.systemMemoryMB);
  p["gpu_memory"] = Num(d.graphicsMemoryMB);
  p["gpu_name"] = d.graphicsDeviceName;
  p["gpu_version"] = d.graphicsDeviceVersion;
  p["gpu_max_texture_size"] = Num(d.maxTextureSize);
  p["language"] = LanguageHelper::LanguageTo2LetterISOCode();
  return With("device_spec_info", std::move(p));
}

Json UserInfo(int64_t uid) {
  Json j = With("user_info", Json{{"store_country", StoreInfo::GetStoreCountryCode()},
                                  {"network_code", CarrierInfo::GetNetworkOperator()}});
  // The caller's id replaces the one ReqBase took from ZorvEvent, so the record names the user it
  // was asked about.
  j["custom_user_id"] = uid;
  return j;
}

Json Progress(int step, bool init) {
  Json p;
  p["step"] = step;
  p["init"] = init;
  p["device_model"] = engine::Device::Model();
  p["network_code"] = CarrierInfo::GetNetworkOperator();
  p["is_wifi"] = engine::Reachability::IsWifi();
  return With("progress", std::move(p));
}

Json AdImpression(EnumAdType type) {
  return With("ad_impression", Json{{"ad_type", type == EnumAdType::interstitial ? "interstitial" : "rewarded"}});
}

Json InappPurchase(const std::string& order_id, const std::string& product_id, const std::string& currency_code,
                   const std::string& currency_price, const std::string& receipt) {
  Json p;
  p["order_id"] = order_id;
  p["product_id"] = product_id;
  p["currency_code"] = currency_code;
  p["currency_price"] = currency_price;
  p["receipt"] = receipt;
  return With("inapp_purchase", std::move(p));
}

Json PlayCount(const std::string& type) { return With("play_count", Json{{"type", type}}); }

Json LoadingProgress(int step, float cumulativeSuccessResponseTime, int successCount, int failCount) {
  Json p;
  p["device_model"] = engine::Device::Model();
  p["network_code"] = CarrierInfo::GetNetworkOperator();
  p["step"] = step;
  p["success_response_time"] = engine::Invariant::Fixed(cumulativeSuccessResponseTime, 4);
  p["success_count"] = successCount;
  p["fail_count"] = failCount;
  p["is_wifi"] = engine::Reachability::IsWifi();
  p["uid"] = ZorvEvent::UID();
  // These flags and the start count are read as the record is built; a record made before they are
  // settled carries their earlier values.
  p["uid_first_login"] = UIDManager::IsUIDFirstLogin;
  p["device_first_login"] = UIDManager::IsDeviceFirstLogin;
  p["uid_version_first_login"] = UIDManager::IsUIDVersionFirstLogin;
  p["device_version_first_login"] = UIDManager::IsDeviceVersionFirstLogin;
  p["app_start_count"] = ZorvEvent::AppStartCount;
  return With("loading_progress", std::move(p));
}

Json Custom(const std::string& eventName, const CaseBlindParams& fixed, const CaseBlindParams& own) {
  Json j = ReqBase(eventName).CustomBase();
  // The event's own parameters override the fixed ones without regard to case. Fixed level=1,
  // mode=a with own Level=2 gives mode=a, Level=2.
  CaseBlindParams merged = fixed;
  for (const auto& [k, v] : own.entries()) merged.Set(k, v);
  // Starting from an explicit object makes an event without parameters carry {} and not null.
  Json params = Json::object();
  for (const auto& [k, v] : merged.entries()) params[k] = v;
  j["event_params"] = std::move(params);
  return j;
}

}  // namespace Data

}  // namespace oak::FernWick::Analytics
