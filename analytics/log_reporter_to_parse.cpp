/*
 * Turns exceptions seen in the engine log into posts to a crash-report server. Awake registers the
 * log listener and fills the address, the headers and the fixed fields of logJson. Each exception
 * then reaches CaptureLog, which writes its text into that same logJson and starts SendLog to
 * serialise and post it. The user setters only change logJson, so their values show up in reports
 * made afterwards.
 */
#include "analytics/log_reporter_to_parse.h"

#include <nlohmann/json.hpp>

#include "analytics/analytics_settings.h"
#include "analytics/app_event_manager.h"
#include "data/player_data_manager.h"
#include "engine/core/game_object.h"
#include "engine/platform/device.h"
#include "engine/platform/http.h"

namespace oak {

namespace {

engine::Ref<LogReporterToParse>& Instance() {
  static engine::Ref<LogReporterToParse> r;
  return r;
}

// Set while a report is being made or sent: anything logged then is not reported.
bool gReporting = false;

// Characters outside ASCII become "?" (a UTF-8 sequence is one character).
std::string ToAscii(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c >= 0xC0) {
      // One "?" stands for the lead byte and the loop below skips the continuation bytes that
      // follow it, so the two bytes C3 A9 become a single "?".
      out += '?';
      while (i + 1 < s.size() && (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80) ++i;
    } else {
      out += '?';  // a stray continuation byte
    }
  }
  return out;
}

}  // namespace

std::string LogJson::ToJson() const {
  nlohmann::ordered_json j;
  j["AppName"] = AppName;
  j["AppVersion"] = AppVersion;
  j["CCID"] = CCID;
  j["Device"] = Device;
  j["DeviceUniqueKey"] = DeviceUniqueKey;
  j["ExceptionLog"] = ExceptionLog;
  j["OS"] = OS;
  j["UID"] = UID;
  j["UserName"] = UserName;
  // Invalid UTF-8 is replaced here, not thrown on. Other non-ASCII text stays raw in the output,
  // and SendLog passes it through ToAscii, which leaves the JSON syntax intact because that is
  // plain ASCII.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Returns the living reporter or creates one on a hidden object; null means the object could not
// be made. The shared reference is set by Awake, not here.
LogReporterToParse* LogReporterToParse::instance() {
  if (LogReporterToParse* r = Instance().Get()) return r;
  engine::GameObject* go = engine::GameObject::Create("LogReport");
  if (!go) return nullptr;
  go->SetHidden(true);
  return go->Add<LogReporterToParse>();
}

void LogReporterToParse::Awake() {
  Instance() = this;
  // In the map tool no listener is added, so listener_ keeps its -1 and OnDestroy has nothing to
  // remove.
  if (!AppEventManager::IsMapTool) {
    engine::Ref<LogReporterToParse> self(this);
    listener_ =
        engine::Log::AddListener([self](engine::LogType type, const std::string& message, const std::string& stack) {
          if (LogReporterToParse* r = self.Get()) r->CaptureLog(message, stack, type);
        });
  }
  if (engine::GameObject* go = gameObject()) engine::GameObject::DontDestroyOnLoad(go);
  const AnalyticsSettings& s = AnalyticsSettings::Current();
  headers["X-Parse-Application-Id"] = s.crash_report_app_id;
  headers["X-Parse-REST-API-Key"] = s.crash_report_api_key;
  headers["Content-Type"] = "application/json";
  // The path is appended directly, so the server setting has to end with a slash. An empty setting
  // leaves postURL empty, which makes CaptureLog keep the text but start no post.
  postURL = s.crash_report_server.empty() ? std::string() : s.crash_report_server + kPath;
  const engine::DeviceInfo& d = engine::Device::Info();
  logJson.AppName = d.productName;
  logJson.DeviceUniqueKey = PlayerDataManager::GetDeviceID();
  logJson.AppVersion = d.appVersion;
  logJson.Device = d.model + ":" + d.deviceName;
  logJson.OS = d.operatingSystem;
}

void LogReporterToParse::OnDestroy() {
  if (listener_ >= 0) engine::Log::RemoveListener(listener_);
  // Back to -1, the mark for no listener, so a second call would not remove the same one twice.
  listener_ = -1;
}

void LogReporterToParse::SetUserInfo(const std::string& uid, const std::string& userName) {
  logJson.UID = uid;
  logJson.UserName = userName;
}

void LogReporterToParse::SetUserInfo_Guest(const std::string& ccid) { logJson.CCID = ccid; }

void LogReporterToParse::CaptureLog(const std::string& condition, const std::string& stackTrace, engine::LogType type) {
  // The flag stops recursion: a line logged while this method runs, including the warning below,
  // comes back through the listener and is turned away here.
  if (type != engine::LogType::Exception || gReporting) return;
  gReporting = true;
  try {
    // Each exception overwrites the previous text. A condition "Bad index" with the stack "Load"
    // gives "Exception Bad index", a line break, then "Load".
    logJson.ExceptionLog = "Exception " + condition + "\n" + stackTrace;
    if (!postURL.empty()) StartTask(SendLog());
  } catch (const std::exception& e) {
    engine::Log::Warning(std::string("[Crash report] an exception could not be reported: ") + e.what());
  }
  // Reached on the normal path and after the catch, so a failed report does not silence later
  // ones.
  gReporting = false;
}

engine::Task<> LogReporterToParse::SendLog() {
  // The body is built before the wait, so a later exception that overwrites logJson does not
  // change a request already made.
  engine::HttpRequest req = engine::HttpRequest::PostRaw(postURL, ToAscii(logJson.ToJson()), "application/json");
  for (const auto& [k, v] : headers) req.SetHeader(k, v);
  // The reply and any transport error are of no use to the game.
  co_await engine::HttpClient::Fetch(std::move(req));
}

}  // namespace oak
