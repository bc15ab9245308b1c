/*
 * Sends analytics records as JSON, one HTTP post each, through static report calls. Initialize
 * creates a hidden component that outlives scene changes, stores the token and user id in shared
 * state and posts a first record. Later reports start from Base, add their "event_params" and go
 * through PostRecord, which drops them unless the component exists and a token is set. Progress,
 * ad and purchase reports also hand a short summary to AnalyticsSink first, whether or not the
 * post can go out.
 */
#include "analytics/fernwick_zorv_event.h"

#include <nlohmann/json.hpp>

#include "analytics/analytics_settings.h"
#include "analytics/analytics_sink.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/platform/device.h"
#include "engine/platform/http.h"
#include "engine/platform/reachability.h"

namespace oak::fernwick::analytics {

namespace {

using Json = nlohmann::ordered_json;

struct ClientState {
  engine::Ref<ZorvEvent> instance;
  std::string token;
  std::string uid;
  bool hasToken = false;
};

// The reset hook is registered once, on first use, and puts back a blank state; reports are then
// dropped until Initialize runs again. The hook calls S() itself, so it may only run after this
// initialiser has finished.
ClientState& S() {
  static ClientState s = [] {
    engine::Engine::AddResetHook([] { S() = ClientState{}; });
    return ClientState{};
  }();
  return s;
}

Json Base(const char* eventName) {
  Json j;
  j["token"] = S().token;
  j["device_id"] = engine::Device::UniqueId();
  j["custom_user_id"] = S().uid;
  j["event_name"] = eventName;
  return j;
}

void PostRecord(Json record) {
  if (!ZorvEvent::CheckUsable()) return;
  ZorvEvent* z = S().instance.Get();
  // The replace handler substitutes invalid UTF-8 in caller-supplied text, where the default
  // handler would throw. The null callback means that nobody learns the outcome of the post.
  z->StartTask(z->Post(ZorvEvent::BaseURL(), record.dump(-1, ' ', false, Json::error_handler_t::replace), nullptr));
}

}  // namespace

const char* ZorvEvent::AdTypeName(AdType type) { return type == AdType::interstitial ? "interstitial" : "rewarded"; }

std::string ZorvEvent::BaseURL() {
  const std::string& base = AnalyticsSettings::Current().analytics_server;
  // The file name is appended directly, so the configured server has to end with a slash. An empty
  // setting gives an empty address, which Post refuses.
  return base.empty() ? std::string() : base + "index.php";
}

ZorvEvent* ZorvEvent::Instance() { return S().instance.Get(); }
const std::string& ZorvEvent::token() { return S().token; }
const std::string& ZorvEvent::uid() { return S().uid; }

bool ZorvEvent::CheckUsable() { return S().instance.Get() != nullptr && S().hasToken; }

void ZorvEvent::SetDonDestory() {
  if (engine::GameObject* go = gameObject()) engine::GameObject::DontDestroyOnLoad(go);
}

void ZorvEvent::Initialize(const std::string& token, const std::string& uid) {
  ClientState& s = S();
  // A repeated call reuses the living component but still replaces the token and user id and posts
  // the engagement record again.
  if (!s.instance.Get()) {
    engine::GameObject* go = engine::GameObject::Create("ZorvEvent");
    if (!go) return;
    go->SetHidden(true);
    ZorvEvent* z = go->Add<ZorvEvent>();
    z->SetDonDestory();
    s.instance = z;
  }
  // The state must be stored before the record is built: Base copies the token and user id from
  // it, and PostRecord checks hasToken. An empty token therefore blocks this record and later
  // ones.
  s.token = token;
  s.hasToken = !token.empty();
  s.uid = uid;
  Json j = Base("user_engagement");
  j["event_params"] = "";
  PostRecord(std::move(j));
}

void ZorvEvent::ReportProgress(int step) {
  oak::AnalyticsSink::Deliver(oak::AnalyticsReport{"ReportProgress", {{"step", std::to_string(step)}}});
  Json j = Base("progress");
  j["event_params"] = Json{{"step", step}};
  PostRecord(std::move(j));
}

void ZorvEvent::ReportAdImpression(AdType type) {
  oak::AnalyticsSink::Deliver(oak::AnalyticsReport{"ReportAdImpression", {{"type", AdTypeName(type)}}});
  Json j = Base("ad_impression");
  j["event_params"] = Json{{"type", AdTypeName(type)}};
  PostRecord(std::move(j));
}

void ZorvEvent::ReportInAppPurchase(const std::string& order_id, const std::string& product_id,
                                    const std::string& currency_code, const std::string& currency_price,
                                    const std::string& receipt) {
  // The sink gets only the product id; the order id, price and receipt go into the posted record
  // alone.
  oak::AnalyticsSink::Deliver(oak::AnalyticsReport{"ReportInAppPurchase", {{"product_id", product_id}}});
  Json p;
  p["order_id"] = order_id;
  p["product_id"] = product_id;
  p["currency_code"] = currency_code;
  p["currency_price"] = currency_price;
  p["receipt"] = receipt;
  Json j = Base("inapp_purchase");
  j["event_params"] = std::move(p);
  PostRecord(std::move(j));
}

// The action name becomes the event name, and the parameter is sent as a plain string: JSON text
// passed here arrives quoted and escaped, not as a nested object.
void ZorvEvent::LogAction(const std::string& actionName, const std::string& actionParam) {
  Json j = Base(actionName.c_str());
  j["event_params"] = actionParam;
  PostRecord(std::move(j));
}

// The address and body are taken by value because the coroutine can outlive the caller's strings
// while it waits for the reply. Being offline or having no address fails at once, without a
// request.
engine::Task<> ZorvEvent::Post(std::string url, std::string paramsJson, Callback callback) {
  if (!engine::Reachability::IsOnline() || url.empty()) {
    if (callback) callback(false, "NetworkReachability is not reachable");
    co_return;
  }
  engine::HttpResponse r =
      co_await engine::HttpClient::Fetch(engine::HttpRequest::PostRaw(url, paramsJson, "application/json"));
  if (!callback) co_return;
  if (!r.ok()) {
    // A failure passes on the status code as text, such as "404"; a success passes the reply body.
    callback(false, std::to_string(r.status));
  } else {
    callback(true, r.body);
  }
}

}  // namespace oak::fernwick::analytics
