/*
 * Answers whether advertising tracking is allowed and supplies the translated texts for the
 * consent popup. ReqCheckGameServer stores the server's status in resIdfa; ShowIDFA combines it
 * with isIos14 and either answers yes directly or lets Action consult TrackingConsent. Answers
 * from Action go out through SendCallBack, which holds at most one waiting callback. The texts
 * take a separate path: an import fills localizedDic and GetIdfaLocalText picks a column by the
 * language that Awake read.
 */
#include "analytics/manager_idfa.h"

#include "analytics/analytics_settings.h"
#include "analytics/outside_sdks.h"
#include "data/player_data_hooks.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"
#include "engine/platform/http.h"
#include "engine/platform/json_record.h"

namespace oak::Fernwick::IDFA {

namespace {
engine::Ref<ManagerIDFA>& Instance() {
  static engine::Ref<ManagerIDFA> r;
  return r;
}
}  // namespace

ManagerIDFA* ManagerIDFA::instance() { return Instance().Get(); }

void ManagerIDFA::Awake() {
  Instance() = this;
  if (engine::GameObject* go = gameObject()) engine::GameObject::DontDestroyOnLoad(go);
  // While this stays false, ShowIDFA answers yes without consulting the platform.
  isIos14 = false;
  langType = engine::Device::Language();
  stuidoID = AnalyticsSettings::Current().studio_id;
}

void ManagerIDFA::OnDestroy() {
  // A pending answer is never lost: whoever asked hears no.
  SendCallBack(false);
}

void ManagerIDFA::ShowIDFA(std::function<void(bool)> callback) {
  ManagerIDFA* m = instance();
  // All conditions must hold for the platform to be consulted. No server reply yet, a failed
  // request or a status of 0 each lead to an immediate yes.
  if (m && m->isIos14 && m->resIdfa && m->resIdfa->status != 0) {
    // An earlier question still waiting is answered first, so no caller waits for ever.
    m->SendCallBack(false);
    // Stored before Action runs, because Action answers within the same call and would otherwise
    // find no callback.
    m->OnCallBackResult = std::move(callback);
    m->Action();
    return;
  }
  if (callback) callback(true);
}

void ManagerIDFA::Action() {
  TrackingConsent& consent = TrackingConsent::Current();
  if (consent.AuthorizationStatus() == TrackingConsent::Status::Authorized) {
    SendCallBack(true);
    return;
  }
  consent.RegisterAppForAdNetworkAttribution();
  consent.UpdateConversionValue(3);
  // The answer comes last, so the attribution calls are done before the caller's code runs.
  SendCallBack(false);
}

void ManagerIDFA::SendCallBack(bool value) {
  // The callback is taken out and the member cleared before the call. A callback that asks again
  // can then store a new one without losing it, and a second SendCallBack finds nothing to call.
  auto cb = std::move(OnCallBackResult);
  OnCallBackResult = nullptr;
  if (cb) cb(value);
}

bool ManagerIDFA::IsIos14() {
  const ManagerIDFA* m = instance();
  return m && m->isIos14;
}

engine::Task<> ManagerIDFA::ReqCheckGameServer() {
  // Cleared first, so each early return below leaves no status and ShowIDFA treats the prompt as
  // off.
  resIdfa.reset();
  const AnalyticsSettings& s = AnalyticsSettings::Current();
  if (s.common_server.empty()) co_return;
  engine::HttpFields fields;
  fields.emplace_back("studio_id", stuidoID);
  fields.emplace_back("app_key", s.cross_promotion_app_code);
  std::string url = s.common_server + std::string(kStatusPath);
  engine::HttpRequest req = engine::HttpRequest::PostForm(url, fields);
  engine::HttpResponse r = co_await engine::HttpClient::Fetch(std::move(req));
  if (!r.ok() || r.body.empty()) co_return;
  auto doc = engine::jsonrec::Parse(r.body);
  if (!doc || !doc->is_object()) {
    engine::Log::Warning("[Consent] the consent status reply is not a JSON object; the prompt stays off");
    co_return;
  }
  ResIDFA res;
  // A missing or non-integer field leaves the default of 0. A reply with "status":"1" as text
  // therefore counts as status 0 and keeps the prompt off.
  auto readInt = [&](const char* name, int& out) {
    auto it = doc->find(name);
    if (it != doc->end() && it->is_number_integer()) out = it->get<int>();
  };
  readInt("id", res.id);
  readInt("status", res.status);
  if (auto it = doc->find("app_name"); it != doc->end() && it->is_string()) res.app_name = it->get<std::string>();
  resIdfa = res;
}

void ManagerIDFA::ShowPopup() {
  const ManagerIDFA* m = instance();
  if (!m) return;
  // Accepting opens the settings address. If the texts were not imported, the popup shows the two
  // keys themselves.
  PlayerDataHooks::Current().flow->OpenCommonYesNo(m->GetIdfaLocalText("IDFA_POPUP_TITLE"),
                                                   m->GetIdfaLocalText("IDFA_POPUP_DESC"),
                                                   [] { TrackingConsent::Current().OpenUrl(kSettingsUrl); });
}

void ManagerIDFA::ImportLocalizedJson() {
  const std::string path = engine::Files::Join(engine::DataFolder::AssetsPath(), "IDFA_Localized.json");
  // A missing file is accepted quietly and leaves the dictionary as it was.
  if (!engine::Files::IsFile(path)) return;
  if (auto text = engine::Files::ReadText(path)) ImportLocalizedText(*text);
}

bool ManagerIDFA::ImportLocalizedText(const std::string& json) {
  auto doc = engine::jsonrec::Parse(json);
  if (!doc || !doc->is_object() || !doc->contains("localizedTemp") || !(*doc)["localizedTemp"].is_array()) {
    engine::Log::Warning("[Consent] the consent texts are unreadable; the keys stand for them");
    return false;
  }
  for (const auto& row : (*doc)["localizedTemp"]) {
    if (!row.is_object()) continue;
    auto text = [&row](const char* k) {
      // A missing or non-text column becomes an empty string. GetIdfaLocalText returns that as it
      // is and does not fall back to another language.
      auto it = row.find(k);
      return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    // The order must match the field order of Localized: every field is a string, so a swapped
    // pair would still compile and show the wrong language.
    Localized l{text("IndexName"), text("US"), text("KR"), text("CN_T"), text("CN_S"), text("JP"), text("DE")};
    localizedDic.emplace(l.IndexName, l);  // the first row of a name wins
  }
  return true;
}

std::string ManagerIDFA::GetIdfaLocalText(const std::string& key) const {
  auto it = localizedDic.find(key);
  if (it == localizedDic.end()) return key;
  const Localized& l = it->second;
  // The general Chinese setting shares the simplified text, and languages without a column, such
  // as French, get the US text.
  switch (langType) {
    case engine::SystemLanguage::Chinese:
    case engine::SystemLanguage::ChineseSimplified: return l.CN_S;
    case engine::SystemLanguage::ChineseTraditional: return l.CN_T;
    case engine::SystemLanguage::German: return l.DE;
    case engine::SystemLanguage::Japanese: return l.JP;
    case engine::SystemLanguage::Korean: return l.KR;
    default: return l.US;
  }
}

}  // namespace oak::Fernwick::IDFA
