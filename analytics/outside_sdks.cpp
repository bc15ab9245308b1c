/*
 * Holds one live object per SDK class and turns calls on it into JSON lines in that object's own
 * log. Callers reach the object through Current(), which creates it on first use, and Install()
 * swaps in another. Logged calls start from Line(), which stamps the frame number and the name of
 * the call; Events() and Tracked() later filter the in-memory lines by that name.
 */
#include "analytics/outside_sdks.h"

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/platform/invariant.h"

namespace oak {

namespace {

// Each type gets its own static, and its initializer runs once, so the reset hook is registered a
// single time. Do not keep a reference from Current() across a reset or an Install(): the slot may
// have been the last owner of the old object.
template <class T>
std::shared_ptr<T>& Slot() {
  static std::shared_ptr<T> s = [] {
    engine::Engine::AddResetHook([] { Slot<T>() = std::make_shared<T>(); });
    return std::make_shared<T>();
  }();
  return s;
}

nlohmann::ordered_json Line(const char* what) {
  nlohmann::ordered_json j;
  j["frame"] = engine::Time::frameCount();
  j["what"] = what;
  return j;
}

}  // namespace

void MobileAnalyticsSdk::LogEvent(const std::string& name, const Params& params) {
  auto j = Line("LogEvent");
  j["name"] = name;
  nlohmann::ordered_json p = nlohmann::ordered_json::array();
  // Pairs are stored as two-element arrays, so repeated keys survive as well as the order;
  // Events() reads them back by position.
  for (const auto& [k, v] : params) p.push_back(nlohmann::ordered_json::array({k, v}));
  j["params"] = std::move(p);
  log_.Write(std::move(j));
}

std::vector<MobileAnalyticsSdk::Params> MobileAnalyticsSdk::Events(const std::string& name) const {
  std::vector<Params> out;
  for (const auto& line : log_.lines()) {
    if (line.value("what", "") != "LogEvent" || line.value("name", "") != name) continue;
    Params p;
    for (const auto& pair : line["params"]) p.emplace_back(pair[0].get<std::string>(), pair[1].get<std::string>());
    out.push_back(std::move(p));
  }
  return out;
}

MobileAnalyticsSdk& MobileAnalyticsSdk::Current() { return *Slot<MobileAnalyticsSdk>(); }
void MobileAnalyticsSdk::Install(std::shared_ptr<MobileAnalyticsSdk> sdk) {
  // Null puts a default object in the slot, because Current() dereferences it without a check.
  Slot<MobileAnalyticsSdk>() = sdk ? std::move(sdk) : std::make_shared<MobileAnalyticsSdk>();
}

void AttributionSdk::Start(const std::string& appToken) {
  auto j = Line("Start");
  j["appTokenLength"] = appToken.size();
  log_.Write(std::move(j));
}

void AttributionSdk::TrackEvent(const std::string& eventToken) {
  auto j = Line("TrackEvent");
  j["token"] = eventToken;
  log_.Write(std::move(j));
}

void AttributionSdk::TrackRevenue(const std::string& eventToken, double revenue, const std::string& currency,
                                  const std::string& receipt) {
  auto j = Line("TrackRevenue");
  j["token"] = eventToken;
  j["revenue"] = engine::Invariant::ToString(revenue);
  j["currency"] = currency;
  j["receiptLength"] = receipt.size();
  log_.Write(std::move(j));
}

// Tokens come back in call order with repeats kept; revenue events are left out because their
// lines carry another name.
std::vector<std::string> AttributionSdk::Tracked() const {
  std::vector<std::string> out;
  for (const auto& line : log_.lines()) {
    if (line.value("what", "") == "TrackEvent") out.push_back(line.value("token", ""));
  }
  return out;
}

AttributionSdk& AttributionSdk::Current() { return *Slot<AttributionSdk>(); }
void AttributionSdk::Install(std::shared_ptr<AttributionSdk> sdk) {
  Slot<AttributionSdk>() = sdk ? std::move(sdk) : std::make_shared<AttributionSdk>();
}

TrackingConsent::Status TrackingConsent::AuthorizationStatus() {
  auto j = Line("AuthorizationStatus");
  j["status"] = static_cast<int>(status_);
  log_.Write(std::move(j));
  return status_;
}

void TrackingConsent::RegisterAppForAdNetworkAttribution() { log_.Write(Line("RegisterAppForAdNetworkAttribution")); }

void TrackingConsent::UpdateConversionValue(int value) {
  auto j = Line("UpdateConversionValue");
  j["value"] = value;
  log_.Write(std::move(j));
}

void TrackingConsent::OpenUrl(const std::string& url) {
  auto j = Line("OpenUrl");
  j["url"] = url;
  log_.Write(std::move(j));
}

TrackingConsent& TrackingConsent::Current() { return *Slot<TrackingConsent>(); }
void TrackingConsent::Install(std::shared_ptr<TrackingConsent> sdk) {
  Slot<TrackingConsent>() = sdk ? std::move(sdk) : std::make_shared<TrackingConsent>();
}

}  // namespace oak
