/*
 * Keeps one shared authentication state and trades the user id and app token for auth data. SetUID
 * stores a new id, raises the id event and, for a non-zero id, may start Exchange. Exchange posts
 * the request, retries on failure and passes a good reply to SetAuthJson, which parses it with
 * AuthConvert, stores the result and raises the auth event.
 */
#include "online/fernwick/zorv_auth.h"

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "online/fernwick/web_request.h"
#include "online/server_settings.h"
#include "shell/coroutine_utils.h"

namespace oak::FernWick::Auth {

namespace {

struct State {
  EnumServer server = EnumServer::PRODUCTION;
  int64_t uid = 0;
  // Unset means not read yet, which differs from a token that was read and is empty.
  std::optional<std::string> token;
  std::optional<AuthData> authData;
  // Exchange compares its own id with this after each wait, so an older exchange stops once one
  // for another id has begun.
  int64_t lastRequestedUid = 0;
  engine::Event<const AuthData&> onAuth;
  engine::Event<> onAuthClear;
  engine::Event<int64_t> onUid;
};

// The initializer runs once, on first use, so the reset hook is added once. The hook itself calls
// S() and so must not run before the initializer has returned.
State& S() {
  static State s = [] {
    engine::Engine::AddResetHook([] {
      State& st = S();
      st.server = EnumServer::PRODUCTION;
      st.uid = 0;
      st.token.reset();
      st.authData.reset();
      st.lastRequestedUid = 0;
      st.onAuth.Clear();
      st.onAuthClear.Clear();
      st.onUid.Clear();
    });
    return State{};
  }();
  return s;
}

std::string TrimEnd(std::string s) {
  while (!s.empty() && (s.back() == '/' || s.back() == '\\')) s.pop_back();
  return s;
}

std::string TrimStart(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == '/' || s[i] == '\\')) ++i;
  return s.substr(i);
}

}  // namespace

std::optional<AuthAsset> AuthAsset::GetAsset() {
  const ServerSettings& s = ServerSettings::Current();
  // One setting is enough for an asset to exist, so callers can get one whose token or address is
  // empty.
  if (s.auth_token.empty() && s.auth_url_dev.empty() && s.auth_url_production.empty()) return std::nullopt;
  AuthAsset a;
  a.token = s.auth_token;
  a.enableServerAuth = s.auth_enable_server;
  a.urlDev = s.auth_url_dev;
  a.urlProduction = s.auth_url_production;
  return a;
}

// bearer_ is built from the member jwt_, since the parameter has been moved from by then. This
// relies on jwt_ being declared before bearer_.
AuthData::AuthData(int appId, std::string jwt, std::map<std::string, std::string> specOptions)
    : appId_(appId), jwt_(std::move(jwt)), bearer_("Bearer " + jwt_), specOptions_(std::move(specOptions)) {}

std::vector<std::string> AuthData::GetAllSpecOptionId() const {
  std::vector<std::string> ids;
  for (const auto& [k, v] : specOptions_) ids.push_back(k);
  return ids;
}

std::optional<std::string> AuthData::GetSpecOptionValue(const std::string& id) const {
  if (id.empty()) return std::nullopt;
  auto it = specOptions_.find(id);
  if (it == specOptions_.end()) return std::nullopt;
  return it->second;
}

std::string AuthConvert::CreateAuthParamJson(const std::string& token, int64_t uid) {
  nlohmann::ordered_json j;
  j["token"] = token;
  // The inner braces are a pair that starts with a string, so the JSON library makes an object of
  // them: {"uid":7} for uid 7.
  j["extra_param"] = {{"uid", uid}};
  return j.dump();
}

std::optional<AuthData> AuthConvert::CreateAuthData(const std::string& json) {
  // With exceptions turned off, malformed text comes back as a discarded value.
  auto doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
  auto data = doc.find("data");
  if (data == doc.end() || !data->is_object()) return std::nullopt;
  auto appId = data->find("app_id");
  auto jwt = data->find("jwt");
  auto options = data->find("spec_option");
  if (appId == data->end() || !appId->is_number_integer()) return std::nullopt;
  if (jwt == data->end() || !jwt->is_string()) return std::nullopt;
  if (options == data->end() || !options->is_array()) return std::nullopt;
  int64_t id = appId->get<int64_t>();
  // Checked before the narrowing cast below: an app_id of 3000000000 rejects the reply instead of
  // wrapping to another number.
  if (id < INT32_MIN || id > INT32_MAX) return std::nullopt;
  std::map<std::string, std::string> values;
  for (const auto& e : *options) {
    if (!e.is_object()) continue;
    auto k = e.find("option_id");
    auto v = e.find("option_value");
    if (k == e.end() || v == e.end() || !k->is_string() || !v->is_string()) continue;
    values[k->get<std::string>()] = v->get<std::string>();  // a later equal id replaces the value
  }
  return AuthData(static_cast<int>(id), jwt->get<std::string>(), std::move(values));
}

// Slashes and backslashes are trimmed from the end of the first part and from the start of each
// later part, then "/" is put between. The end of a later part is left alone: "a/", "/b/", "c"
// gives "a/b//c". An absent part counts as empty and still adds its "/", so "a" and none gives
// "a/".
std::string AuthConvert::CombineUri(const std::vector<std::optional<std::string>>& parts) {
  if (parts.empty()) return {};
  std::string out = TrimEnd(parts[0].value_or(""));
  for (size_t i = 1; i < parts.size(); ++i) out += "/" + TrimStart(parts[i].value_or(""));
  return out;
}

EnumServer ZorvAuth::Server() { return S().server; }
int64_t ZorvAuth::UID() { return S().uid; }
const std::optional<AuthData>& ZorvAuth::GetAuthData() { return S().authData; }
void ZorvAuth::SetServer(EnumServer server) { S().server = server; }

// Once cached, the token no longer follows the server settings until ReloadDomain or an engine
// reset drops it. Without an asset nothing is cached, so the next call looks again.
std::optional<std::string> ZorvAuth::Token() {
  State& s = S();
  if (s.token) return s.token;
  auto asset = AuthAsset::GetAsset();
  if (!asset) return std::nullopt;
  s.token = asset->Token();
  return s.token;
}

std::optional<std::string> ZorvAuth::URL() {
  auto asset = AuthAsset::GetAsset();
  if (!asset) return std::nullopt;
  // Not cached, so SetServer takes effect from the next call.
  return asset->GetUrl(S().server);
}

bool ZorvAuth::EnableServerAuth() {
  auto asset = AuthAsset::GetAsset();
  return asset && asset->EnableServerAuth();
}

void ZorvAuth::SetUID(int64_t uid) {
  State& s = S();
  if (uid == s.uid) return;
  // Stored before the event so that a handler reading UID() sees the new id.
  s.uid = uid;
  s.onUid.Invoke(uid);
  if (uid == 0) {
    ClearAuth();
    return;
  }
  if (AuthAsset::GetAsset() && EnableServerAuth()) {
    FernWick::Coroutine::CoroutineUtils::StartCoroutine(Exchange(uid));
  }
}

void ZorvAuth::ClearAuth() {
  State& s = S();
  if (!s.authData) return;
  // Reset comes before the event, so handlers already find no auth data.
  s.authData.reset();
  s.onAuthClear.Invoke();
}

bool ZorvAuth::SetAuthJson(const std::string& json) {
  // Empty text leaves the held auth data alone, unlike text that cannot be read.
  if (json.empty()) return false;
  State& s = S();
  auto data = AuthConvert::CreateAuthData(json);
  if (!data) {
    engine::Log::Warning("[Auth] the authentication reply could not be read; the auth data is cleared");
    ClearAuth();
    return false;
  }
  s.authData = std::move(data);
  AuthData copy = *s.authData;  // a handler may clear the data while the event runs
  s.onAuth.Invoke(copy);
  return true;
}

// Raises no events and keeps the registered handlers, whereas the engine reset hook removes them.
void ZorvAuth::ReloadDomain() {
  State& s = S();
  s.authData.reset();
  s.token.reset();
  s.uid = 0;
  s.server = EnumServer::PRODUCTION;
}

uint64_t ZorvAuth::AddOnAuth(std::function<void(const AuthData&)> handler) {
  State& s = S();
  uint64_t token = s.onAuth.Add(handler);
  if (s.authData && handler) {
    // A copy, so that a handler calling ClearAuth does not destroy the object it is reading.
    AuthData copy = *s.authData;
    handler(copy);
  }
  return token;
}

void ZorvAuth::RemoveOnAuth(uint64_t token) { S().onAuth.Remove(token); }
engine::Event<>& ZorvAuth::OnAuthClear() { return S().onAuthClear; }
engine::Event<int64_t>& ZorvAuth::OnUID() { return S().onUid; }

// Address and body are fixed before the first attempt, so a later SetServer does not affect a
// running exchange. Each failed attempt is followed by the pause, the last one included: ten
// failures take 50 seconds of waiting. After that it ends without an event and leaves the held
// auth data as it was.
engine::Task<> ZorvAuth::Exchange(int64_t uid) {
  S().lastRequestedUid = uid;
  const std::string address = AuthConvert::CombineUri({URL(), std::string("auth")});
  const std::string body = AuthConvert::CreateAuthParamJson(Token().value_or(""), uid);
  for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
    Network::ResponsePost r = co_await Network::WebRequest::Post(address, body);
    // A newer exchange for another id supersedes this one.
    if (S().lastRequestedUid != uid) co_return;
    if (r.Success) {
      // A successful status ends the exchange even if the text is unreadable; SetAuthJson then
      // clears the auth data and nothing is retried.
      SetAuthJson(r.Text);
      co_return;
    }
    engine::Log::Warning("[Auth] attempt " + std::to_string(attempt) + " failed (status " +
                         std::to_string(r.ResponseCode) + ")");
    co_await engine::RealSeconds(kRetrySeconds);
    // The id can also change during the pause, so it is checked again before the next post.
    if (S().lastRequestedUid != uid) co_return;
  }
}

}  // namespace oak::FernWick::Auth
