/*
 * Records analytics events and sends them to the server by two paths. Custom events go through
 * BufferDispatcher, which holds them in the shared LibraryState, mirrors them to a file and posts
 * them as a batch; the other records are built and posted one at a time by PostRecord. Both paths
 * end in NetDispatcher. AppEventInitialize has to run first, since the Report methods do nothing
 * until it sets Initialized. It also restores the stored switch, starts the session and timer
 * loops and asks for the settings reply, which then retunes the buffer and the switch.
 */
#include "analytics/fernwick_analytics.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "analytics/analytics_settings.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/clock.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/device.h"
#include "engine/platform/files.h"
#include "engine/platform/http.h"
#include "engine/platform/invariant.h"
#include "engine/platform/json_record.h"
#include "engine/platform/prefs.h"
#include "engine/platform/reachability.h"
#include "online/fernwick/zorv_auth.h"
#include "shell/coroutine_utils.h"

namespace oak::FernWick::Analytics {

using Json = nlohmann::ordered_json;
using Coroutine::CoroutineUtils;

namespace {

constexpr float kDefaultDelay = 1.0f;
constexpr int kDefaultCount = 10;
constexpr int kDefaultTries = 2;
// What a settings reply may set: a delay of 0.1 s to 5 minutes, 1 to 100 events a batch, 1 to 5
// tries. A value outside is brought to the nearest bound (logged).
constexpr float kMinDelay = 0.1f, kMaxDelay = 300.0f;
constexpr int kMinCount = 1, kMaxCount = 100;
constexpr int kMinTries = 1, kMaxTries = 5;

// What the buffer, the timer and the session loop share, kept in one object so that a reset can
// replace it whole by assigning a fresh one.
struct LibraryState {
  std::optional<int64_t> uid;
  // The buffer.
  std::vector<Json> buffer;
  // Set by the first LoadBuffer whatever it finds, so the file is not read again until a reset.
  bool loaded = false;
  // True while the buffer differs from its file; the end-of-frame hook then writes the file.
  bool dirty = false;
  size_t dropped = 0;
  float delay = kDefaultDelay;
  int count = kDefaultCount;
  int tries = kDefaultTries;
  engine::TaskHandle timer;
  engine::Engine* hookEngine = nullptr;
  int hookToken = -1;
  engine::TaskHandle session;
};

// The first call also registers the reset hook, inside the static's initialiser so that it is
// registered once. The hook may call State itself because it runs at a reset, after s has been
// built.
LibraryState& State() {
  static LibraryState s = [] {
    engine::Engine::AddResetHook([] {
      LibraryState& st = State();
      // The token belongs to the engine that gave it, so the hook is removed just when that engine
      // is still the current one.
      if (st.hookEngine && st.hookEngine == engine::Engine::Current()) st.hookEngine->RemovePhaseHook(st.hookToken);
      st = LibraryState{};
      ZorvEvent::ReloadDomain();
    });
    return LibraryState{};
  }();
  return s;
}

// The library's statics (Initialized among them) go back to their start with every engine reset,
// also in a run that never touched the buffer.
[[maybe_unused]] const bool kResetRegistered = (State(), true);

std::string BufferPath() { return engine::DataFolder::PathOf(ZorvEvent::kBufferFile); }

// Writes the whole buffer, not the change to it. An empty buffer becomes an empty array, which is
// how a taken batch leaves the file.
void WriteBuffer() {
  LibraryState& s = State();
  s.dirty = false;
  if (!engine::DataFolder::Ensure()) return;
  Json a = Json::array();
  for (const Json& r : s.buffer) a.push_back(r);
  if (!engine::Files::WriteText(BufferPath(), a.dump()))
    engine::Log::Warning("[Analytics] the event buffer could not be kept in the data folder");
}

// Reads the buffer a previous run left, once per run.
void LoadBuffer() {
  LibraryState& s = State();
  if (s.loaded) return;
  s.loaded = true;
  const std::string path = BufferPath();
  if (!engine::Files::IsFile(path)) return;
  engine::Files::RemoveStaleTempFiles(path);
  auto text = engine::Files::ReadText(path, nullptr, engine::jsonrec::kMaxTextBytes);
  auto doc = text ? engine::jsonrec::Parse(*text) : std::nullopt;
  if (!doc || !doc->is_array()) {
    engine::Log::Warning("[Analytics] the kept event buffer is unreadable; moved aside");
    // Moving the file away keeps its content from being overwritten by the next WriteBuffer.
    engine::Files::MoveAside(path);
    return;
  }
  std::vector<Json> kept;
  for (const auto& r : *doc) {
    // Dumping and parsing again turns each entry into the ordered Json the buffer holds; entries
    // that are not objects are left out.
    if (r.is_object()) kept.push_back(Json::parse(r.dump()));
  }
  // Kept events are the older ones, so they go to the front, where Add drops first when the buffer
  // is full.
  s.buffer.insert(s.buffer.begin(), kept.begin(), kept.end());
}

// The buffer file follows the buffer at the end of every frame that changed it.
void EnsureFrameHook() {
  LibraryState& s = State();
  engine::Engine* e = engine::Engine::Current();
  // Runs on every Add, so an engine that is already hooked is left alone, while a new current
  // engine gets its own hook.
  if (!e || e == s.hookEngine) return;
  s.hookEngine = e;
  s.hookToken = e->AddPhaseHook(engine::EnginePhase::EndOfFrame, [] {
    if (State().dirty) WriteBuffer();
  });
}

engine::Task<> TimerLoop() {
  for (;;) {
    // The delay is read anew on each lap, so a changed setting takes effect once the wait already
    // running has ended.
    co_await engine::RealSeconds(State().delay);
    BufferDispatcher::Post();
  }
}

// Can be called repeatedly, as each step is skipped when already done. LoadBuffer comes before the
// timer so that the first timed post can include the kept events.
void EnsureTimer() {
  LibraryState& s = State();
  EnsureFrameHook();
  LoadBuffer();
  if (!s.timer.IsRunning()) s.timer = CoroutineUtils::StartCoroutine(TimerLoop());
}

// Moves the records out and leaves the batch empty. The replace handler turns invalid UTF-8 into
// replacement characters; the default one would throw here, after the records have gone.
std::string BatchText(std::vector<Json>& batch) {
  Json a = Json::array();
  for (Json& r : batch) a.push_back(std::move(r));
  batch.clear();
  return a.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool CanPost() { return engine::Reachability::IsOnline() && !ZorvEvent::URL().empty(); }

// Takes the whole buffer for one post; the file loses it before the request goes.
std::optional<std::string> TakeBuffer() {
  LibraryState& s = State();
  // Offline, or with no server set, the events stay in the buffer for a later post.
  if (s.buffer.empty() || !CanPost()) return std::nullopt;
  std::string text = BatchText(s.buffer);
  WriteBuffer();
  return text;
}

void StoreOffState(int value) {
  engine::Prefs::SetInt(ZorvEvent::kPrefEnabled, value);
  engine::Prefs::SetInt64(ZorvEvent::kPrefEnabledAt, engine::Clock::Current().UtcNowSeconds());
}

// Posts one record with one try; errors while building or posting are swallowed.
void PostRecord(const char* what, const std::function<Json()>& build,
                std::function<void(const std::string&)> success = nullptr) {
  try {
    // Tested before build runs, so no record is built in vain. Unlike a custom event, a record
    // that cannot go now is not kept for later.
    if (!CanPost()) return;
    NetDispatcher::StartPost(ZorvEvent::URL(), build().dump(-1, ' ', false, Json::error_handler_t::replace),
                             std::move(success), 1);
  } catch (const std::exception& e) {
    engine::Log::Warning(std::string("[Analytics] the ") + what + " record was not sent: " + e.what());
  }
}

}  // namespace

// ------------------------------------------------------------------ ZorvEvent

std::string ZorvEvent::URL() {
  const std::string& base = AnalyticsSettings::Current().analytics_server;
  // The page name is appended as it stands, so the base address has to end with a slash.
  return base.empty() ? std::string() : base + "index.php";
}

std::string ZorvEvent::SpecURL() {
  const std::string& base = AnalyticsSettings::Current().analytics_server;
  return base.empty() ? std::string() : base + "spec.php";
}

std::string ZorvEvent::Token() { return Auth::ZorvAuth::Token().value_or(""); }

// A uid given to SetUID wins over the one from ZorvAuth until an engine reset clears it.
int64_t ZorvEvent::UID() {
  const auto& uid = State().uid;
  return uid ? *uid : Auth::ZorvAuth::UID();
}

// Switch 1 lets everything through, 2 just what asks for EndOperation, and 0 nothing. At 2,
// ReportProgress therefore still sends while ReportCustom does not.
bool ZorvEvent::HasState(EnumEventState state) {
  switch (EventState) {
    case 1: return true;
    case 2: return state == EnumEventState::EndOperation;
    default: return false;
  }
}

int ZorvEvent::GetState() {
  int v = engine::Prefs::GetInt(kPrefEnabled, 1);
  if (v < 0 || v > 2) return 1;  // an unknown stored switch does not silence reporting
  if (v != 1) {
    // A switched-off state that no reply has confirmed for a day lapses.
    int64_t at = engine::Prefs::GetInt64(kPrefEnabledAt, 0);
    int64_t now = engine::Clock::Current().UtcNowSeconds();
    // The limit is 24 * 3600 = 86400 seconds: a 0 stored at second 1000 still holds at 87400 and
    // lapses at 87401. A missing time, or a clock now behind the stored time, also turns reporting
    // on, so a wrong clock cannot prolong the off state.
    if (at <= 0 || now - at > static_cast<int64_t>(kSwitchOffHours) * 3600 || now < at) return 1;
  }
  return v;
}

void ZorvEvent::SetState(int value) {
  if (value < 0 || value > 2) {
    engine::Log::Warning("[Analytics] the settings reply's switch " + std::to_string(value) +
                         " is not one of 0, 1, 2; reporting stays on");
    value = 1;
  }
  // Applies at once and is stored for the next start. Storing the same value again still matters,
  // as it renews the time from which GetState counts the day.
  EventState = value;
  StoreOffState(value);
}

void ZorvEvent::SetUID(int64_t uid) { State().uid = uid; }

// Fixed values join the custom events recorded from now on; those already in the buffer were
// converted earlier and do not change.
void ZorvEvent::SetCustomFixedValue(const std::string& paramName, const EventParamValue& value) {
  if (IgnoreEventName(paramName)) return;
  DictCustomFixedValue.Set(paramName, ObjectToString(value));
}

void ZorvEvent::RemoveCustomFixedValue(const std::string& paramName) { DictCustomFixedValue.Remove(paramName); }
void ZorvEvent::RemoveAllCustomFixedValue() { DictCustomFixedValue.Clear(); }

void ZorvEvent::ReportCustom(const std::string& eventName, const ParamMap& customParams) {
  Params p(customParams.entries().begin(), customParams.entries().end());
  ReportCustom(eventName, p);
}

void ZorvEvent::ReportCustom(const std::string& eventName, const Params& customParams) {
  if (!Initialized || !HasState(EnumEventState::Operation)) return;
  try {
    static CaseBlindParams own;  // reused for every event
    // Cleared before use and not after it, so values left by an event that threw partway cannot
    // reach the next one.
    own.Clear();
    for (const auto& [k, v] : customParams) {
      if (!IgnoreEventName(k)) own.Set(k, ObjectToString(v));
    }
    BufferDispatcher::Add(Data::Custom(eventName, DictCustomFixedValue, own));
  } catch (const std::exception& e) {
    engine::Log::Warning("[Analytics] the event " + eventName + " was not recorded: " + e.what());
  }
}

void ZorvEvent::ReportProgress(int step, bool isFirstPlay) {
  if (!Initialized || !HasState(EnumEventState::EndOperation)) return;
  PostRecord("progress", [&] { return Data::Progress(step, isFirstPlay); });
}

void ZorvEvent::ReportAdImpression(EnumAdType type) {
  if (!Initialized || !HasState(EnumEventState::EndOperation)) return;
  PostRecord("ad impression", [&] { return Data::AdImpression(type); });
}

void ZorvEvent::ReportInAppPurchase(const std::string& order_id, const std::string& product_id,
                                    const std::string& currency_code, double currency_price,
                                    const std::string& receipt) {
  if (!Initialized || !HasState(EnumEventState::EndOperation)) return;
  PostRecord("purchase", [&] {
    return Data::InappPurchase(order_id, product_id, currency_code, engine::Invariant::ToString(currency_price),
                               receipt);
  });
}

void ZorvEvent::ReportPlayCount(const std::string& type) {
  if (!Initialized || !HasState(EnumEventState::EndOperation) || type.empty()) return;
  PostRecord("play count", [&] { return Data::PlayCount(type); });
}

void ZorvEvent::ReportLoadingProgress(int step, float cumulativeSuccessResponseTime, int cumulativeSuccessCount,
                                      int cumulativeFailCount) {
  if (!Initialized || !HasState(EnumEventState::Operation)) return;
  PostRecord("loading progress", [&] {
    return Data::LoadingProgress(step, cumulativeSuccessResponseTime, cumulativeSuccessCount, cumulativeFailCount);
  });
}

void ZorvEvent::ReportUserInfo(int64_t uid) {
  if (!Initialized || !HasState(EnumEventState::Operation)) return;
  PostRecord("user info", [&] { return Data::UserInfo(uid); });
}

void ZorvEvent::FlushBuffer() { BufferDispatcher::FlushBuffer(); }

// Run by the reset hook, because these statics live outside LibraryState and its reassignment does
// not touch them.
void ZorvEvent::ReloadDomain() {
  EventState = 1;
  AppStartCount = 0;
  ScreenView.clear();
  Initialized = false;
  DictCustomFixedValue.Clear();
  UIDManager::IsUIDFirstLogin = UIDManager::IsDeviceFirstLogin = false;
  UIDManager::IsUIDVersionFirstLogin = UIDManager::IsDeviceVersionFirstLogin = false;
}

void ZorvEvent::AppEventInitialize() {
  if (Initialized) return;
  // Has to be set before the steps below, which test it through HasState.
  EventState = GetState();
  AppStartCount = engine::Prefs::GetInt(kPrefAppStart, 0) + 1;
  engine::Prefs::SetInt(kPrefAppStart, AppStartCount);
  Initialized = true;  // the start-up records below pass the gate
  NetReqDeviceSpecInfo();
  Session::Initialize();
  SpecDispatcher::Initialize();
  UIDManager::Initialize();
  // Started here rather than with the first event, so events kept from an earlier run go out even
  // if no new one is recorded.
  EnsureTimer();
  Auth::ZorvAuth::OnUID().Add([](int64_t uid) { ZorvEvent::OnUID(uid); });
}

void ZorvEvent::NetReqDeviceSpecInfo() {
  if (!HasState(EnumEventState::EndOperation)) return;
  // The success callback sets this mark, so after a failed post the next start sends the device
  // info again.
  if (engine::Prefs::GetInt(kPrefDeviceSpec, 0) == 1) return;
  PostRecord(
      "device info", [] { return Data::DeviceSpecInfo(); },
      [](const std::string&) { engine::Prefs::SetInt(ZorvEvent::kPrefDeviceSpec, 1); });
}

void ZorvEvent::OnUID(int64_t uid) {
  if (uid != 0) ReportUserInfo(uid);
}

// ------------------------------------------------------------------ BufferDispatcher

void BufferDispatcher::Add(Json record) {
  LibraryState& s = State();
  // Comes before the push, so that kept events are loaded first and the buffer stays in order of
  // age.
  EnsureTimer();
  s.buffer.push_back(std::move(record));
  if (s.buffer.size() > ZorvEvent::kMaxBufferedEvents) {
    const size_t over = s.buffer.size() - ZorvEvent::kMaxBufferedEvents;
    s.buffer.erase(s.buffer.begin(), s.buffer.begin() + static_cast<std::ptrdiff_t>(over));
    // Warns at the first drop and then whenever the total reaches another hundred: from 99 to 100
    // the quotient goes from 0 to 1 and is logged, from 100 to 101 it stays 1 and is not.
    if (s.dropped == 0 || (s.dropped + over) / 100 != s.dropped / 100)
      engine::Log::Warning("[Analytics] the event buffer is full; " + std::to_string(s.dropped + over) +
                           " oldest events dropped so far");
    s.dropped += over;
  }
  s.dirty = true;
  Update();
}

void BufferDispatcher::Update() {
  // At least, not exactly, the count: after a time offline the buffer can be far past it when a
  // post becomes possible.
  if (State().buffer.size() >= static_cast<size_t>(State().count)) Post();
}

void BufferDispatcher::Post() {
  // TakeBuffer has already emptied the buffer and the file, so a batch that fails all its tries is
  // not put back.
  if (auto text = TakeBuffer()) NetDispatcher::StartPost(ZorvEvent::URL(), std::move(*text), nullptr, State().tries);
}

void BufferDispatcher::FlushBuffer() {
  // Hands the batch to the HTTP client within this call, with no retry loop and no use of the
  // reply.
  if (auto text = TakeBuffer()) NetDispatcher::RequestPostImmediately(ZorvEvent::URL(), *text);
}

bool BufferDispatcher::SetSetting(const std::string& json) {
  auto doc = engine::jsonrec::Parse(json);
  if (!doc || !doc->is_object()) return false;
  // Starts from the defaults, not the current settings, so a key absent from the reply goes back
  // to its default: a reply with just a delay of 5 gives 5 s, 10 events and 2 tries.
  float delay = kDefaultDelay;
  int count = kDefaultCount, tries = kDefaultTries;
  if (auto it = doc->find("delay"); it != doc->end()) {
    if (!it->is_number()) return false;
    delay = it->get<float>();
  }
  auto readInt = [&](const char* name, int& out) {
    auto it = doc->find(name);
    if (it == doc->end()) return true;
    // The range is tested before the conversion, which would otherwise narrow a large number
    // silently. A value written as 3.0 is a float here and is refused.
    if (!it->is_number_integer() || *it < INT32_MIN || *it > INT32_MAX) return false;
    out = it->get<int>();
    return true;
  };
  // Nothing is applied until all three values have been read, so one bad value leaves the old
  // settings whole.
  if (!readInt("buffer", count) || !readInt("try", tries)) return false;
  SetSetting(delay, count, tries);
  return true;
}

void BufferDispatcher::SetSetting(float delaySecond, int bufferCount, int maxTryCount) {
  LibraryState& s = State();
  // NaN would pass through clamp unchanged, so a delay that is not finite takes the default
  // instead. Of the finite ones, 0 becomes 0.1 and 500 becomes 300.
  float delay = std::isfinite(delaySecond) ? std::clamp(delaySecond, kMinDelay, kMaxDelay) : kDefaultDelay;
  int count = std::clamp(bufferCount, kMinCount, kMaxCount);
  int tries = std::clamp(maxTryCount, kMinTries, kMaxTries);
  if (delay != delaySecond || count != bufferCount || tries != maxTryCount)
    engine::Log::Warning("[Analytics] the server's buffer settings were brought into range");
  s.delay = delay;
  s.count = count;
  s.tries = tries;
  EnsureTimer();
  // A lowered count may already be reached: with 7 events waiting, a change from 10 to 5 posts
  // them now.
  Update();
}

float BufferDispatcher::Delay() { return State().delay; }
int BufferDispatcher::Count() { return State().count; }
int BufferDispatcher::MaxTry() { return State().tries; }
size_t BufferDispatcher::Size() { return State().buffer.size(); }
size_t BufferDispatcher::Dropped() { return State().dropped; }

// ------------------------------------------------------------------ NetDispatcher

engine::Task<> NetDispatcher::RequestPost(std::string url, std::string paramsJson,
                                          std::function<void(const std::string&)> success, int maxTryCount) {
  // The arguments are taken by value because the coroutine outlives the call that starts it.
  if (!engine::Reachability::IsOnline() || url.empty()) co_return;
  for (int tries = 0; tries < maxTryCount; ++tries) {
    engine::HttpResponse r =
        co_await engine::HttpClient::Fetch(engine::HttpRequest::PostRaw(url, paramsJson, "application/json"));
    if (r.ok()) {
      if (success) {
        // An exception from the callback stops here, so a post the server has accepted is not sent
        // again.
        try {
          success(r.body);
        } catch (const std::exception& e) {
          engine::Log::Warning(std::string("[Analytics] a reply could not be used: ") + e.what());
        }
      }
      co_return;
    }
    co_await engine::RealSeconds(1.0);
  }
  engine::Log::Info("[Analytics] a post to the analytics server failed " + std::to_string(maxTryCount) +
                    " times; dropped");
}

void NetDispatcher::StartPost(std::string url, std::string paramsJson, std::function<void(const std::string&)> success,
                              int maxTryCount) {
  CoroutineUtils::StartCoroutine(RequestPost(std::move(url), std::move(paramsJson), std::move(success), maxTryCount));
}

void NetDispatcher::RequestPostImmediately(const std::string& url, const std::string& paramsJson) {
  if (!engine::Reachability::IsOnline() || url.empty()) return;
  if (engine::HttpClient* http = engine::HttpClient::Current())
    http->Send(engine::HttpRequest::PostRaw(url, paramsJson, "application/json"), [](const engine::HttpResponse&) {});
}

// ------------------------------------------------------------------ SpecDispatcher

void SpecDispatcher::Initialize() {
  if (!engine::Reachability::IsOnline() || ZorvEvent::SpecURL().empty()) return;
  Json j;
  j["token"] = ZorvEvent::Token();
  // One try: without a usable reply the buffer settings and the switch stay as they are.
  NetDispatcher::StartPost(
      ZorvEvent::SpecURL(), j.dump(), [](const std::string& reply) { SetSetting(reply); }, 1);
}

void SpecDispatcher::SetSetting(const std::string& json) {
  auto doc = engine::jsonrec::Parse(json);
  if (!doc || !doc->is_object()) {
    engine::Log::Warning("[Analytics] the settings reply is not a JSON object; settings unchanged");
    return;
  }
  // The buffer values and the switch are judged apart, so unusable buffer values do not keep the
  // switch from being applied.
  if (!BufferDispatcher::SetSetting(json))
    engine::Log::Warning("[Analytics] the settings reply's buffer values are unusable; buffer settings unchanged");
  auto it = doc->find("enabled");
  if (it == doc->end()) {
    // A reply that leaves the switch out means on, which also ends an earlier off state.
    ZorvEvent::SetState(1);
  } else if (it->is_number_integer() && *it >= INT32_MIN && *it <= INT32_MAX) {
    ZorvEvent::SetState(it->get<int>());
  } else {
    engine::Log::Warning("[Analytics] the settings reply's switch is not an integer; unchanged");
  }
}

// ------------------------------------------------------------------ Session

namespace {
engine::Task<> RunSession() {
  for (;;) {
    // Tested on each lap, so the loop keeps running while reporting is off and sends again once it
    // is back on. The first record goes out before the first wait.
    if (ZorvEvent::HasState(EnumEventState::EndOperation)) PostRecord("session", [] { return Data::Session(); });
    co_await engine::RealSeconds(Session::kDelaySeconds);
  }
}
}  // namespace

void Session::Initialize() {
  LibraryState& s = State();
  if (!s.session.IsRunning()) s.session = CoroutineUtils::StartCoroutine(RunSession());
}

// ------------------------------------------------------------------ UIDManager

void UIDManager::FirstInfo::CheckVersion(const std::string& ver) {
  // A new version forgets only the logins counted per version; uid_first_login and
  // device_first_login carry over.
  if (version == ver) return;
  version = ver;
  uid_version_first_login = -1;
  device_version_first_login.clear();
}

void UIDManager::Initialize() {
  Auth::ZorvAuth::OnUID().Add([](int64_t uid) { UIDManager::SetUID(uid); });
}

UIDManager::FirstInfo UIDManager::LoadInfo() {
  auto doc = engine::jsonrec::Parse(engine::Prefs::GetString(kPrefFirstInfo, "{}"));
  FirstInfo info;
  if (!doc || !doc->is_object()) return info;
  FirstInfo read;
  // Reads into a second object, so a failure partway returns untouched defaults instead of a
  // half-filled record.
  return engine::jsonrec::Read(*doc, read) ? read : info;
}

void UIDManager::SaveInfo(const FirstInfo& info) {
  engine::Prefs::SetString(kPrefFirstInfo, engine::jsonrec::WriteText(info));
}

void UIDManager::SetUID(int64_t uid) {
  FirstInfo info = LoadInfo();
  // The field holds the uid of the previous call, so the flag is true whenever the uid changes.
  // From an empty record, uids 7, 8, 7 give true each time, while IsDeviceFirstLogin gives true,
  // true, false because its list remembers both.
  IsUIDFirstLogin = uid != info.uid_first_login;
  info.uid_first_login = uid;
  auto has = [](const std::vector<int64_t>& v, int64_t id) { return std::find(v.begin(), v.end(), id) != v.end(); };
  IsDeviceFirstLogin = !has(info.device_first_login, uid);
  if (IsDeviceFirstLogin) info.device_first_login.push_back(uid);
  // Has to come before the two version flags are worked out: after an app update it clears their
  // history, so the first login counts as new for that version.
  info.CheckVersion(engine::Device::Info().appVersion);
  IsUIDVersionFirstLogin = uid != info.uid_version_first_login;
  info.uid_version_first_login = uid;
  IsDeviceVersionFirstLogin = !has(info.device_version_first_login, uid);
  if (IsDeviceVersionFirstLogin) info.device_version_first_login.push_back(uid);
  SaveInfo(info);
}

}  // namespace oak::FernWick::Analytics
