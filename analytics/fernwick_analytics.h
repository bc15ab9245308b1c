#pragma once
// The maker's analytics library. Custom events become JSON objects at once, wait in a buffer
// and leave as one JSON array when the buffer is full, when the timer fires or when the game
// flushes; the other record kinds are posted one per request. The server tunes the buffer and
// can switch reporting off through its settings reply.
//
// Beyond the plain library: the buffer is kept in the data folder ("analytics_buffer.json",
// written atomically at the end of every frame that changed it), so a killed process loses no
// event that was buffered before its last frame; a batch leaves the file before it is posted,
// so none is sent twice. While offline the buffer is kept (up to kMaxBufferedEvents, the oldest
// dropped with a count) instead of being thrown away. The server's settings are clamped and a
// switched-off state expires after kSwitchOffHours without a reply that confirms it.
#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "analytics/event_params.h"
#include "engine/platform/json_record.h"
#include "engine/task/task.h"

namespace oak::FernWick::Analytics {

enum class EnumEventState : int { EndOperation = 0, Operation = 1 };
enum class EnumAdType : int { rewarded = 0, interstitial = 1 };

// Maps with keys compared without regard to case, kept in insertion order.
class CaseBlindParams {
 public:
  void Set(const std::string& key, const std::string& value);
  void Remove(const std::string& key);
  void Clear() { entries_.clear(); }
  bool empty() const { return entries_.empty(); }
  const std::vector<std::pair<std::string, std::string>>& entries() const { return entries_; }

 private:
  std::vector<std::pair<std::string, std::string>> entries_;
};

class ZorvEvent {
 public:
  static constexpr const char* kPrefEnabled = "AnalyticsAppEnabled-1234";
  static constexpr const char* kPrefEnabledAt = "AnalyticsAppEnabledAt-1234";
  static constexpr const char* kPrefAppStart = "AnalyticsAppStart-1234";
  static constexpr const char* kPrefDeviceSpec = "AnalyticsDeviceSpecInfo-1234";
  static constexpr const char* kBufferFile = "analytics_buffer.json";
  static constexpr size_t kMaxBufferedEvents = 1000;
  static constexpr int kSwitchOffHours = 24;

  // The event and settings addresses; empty while no analytics server is set.
  static std::string URL();
  static std::string SpecURL();
  static std::string Token();
  static int64_t UID();
  static inline std::string ScreenView;
  static inline CaseBlindParams DictCustomFixedValue;
  static inline bool Initialized = false;
  static inline int AppStartCount = 0;
  static inline int EventState = 1;

  // --- reports ---
  using Params = std::vector<std::pair<std::string, EventParamValue>>;
  static void ReportCustom(const std::string& eventName, const Params& customParams);
  static void ReportCustom(const std::string& eventName, const ParamMap& customParams);
  static void ReportProgress(int step, bool isFirstPlay);
  static void ReportAdImpression(EnumAdType type);
  static void ReportInAppPurchase(const std::string& order_id, const std::string& product_id,
                                  const std::string& currency_code, double currency_price, const std::string& receipt);
  static void ReportPlayCount(const std::string& type);
  static void ReportLoadingProgress(int step, float cumulativeSuccessResponseTime, int cumulativeSuccessCount,
                                    int cumulativeFailCount);
  static void ReportUserInfo(int64_t uid);

  static void FlushBuffer();
  static void SetUID(int64_t uid);
  static void SetCustomFixedValue(const std::string& paramName, const EventParamValue& value);
  static void RemoveCustomFixedValue(const std::string& paramName);
  static void RemoveAllCustomFixedValue();
  static bool HasState(EnumEventState state);
  static int GetState();
  static void SetState(int value);

  // --- start-up ---
  static void ReloadDomain();
  static void AppEventInitialize();
  static void NetReqDeviceSpecInfo();
  static void OnUID(int64_t uid);
};

// The buffer of converted custom events and its timer.
class BufferDispatcher {
 public:
  static void Add(nlohmann::ordered_json record);
  static void Update();
  static void Post();
  static void FlushBuffer();
  // Reads the settings reply; false (nothing changed) when it is not a JSON object or a value
  // cannot be read. Values are clamped to sane ranges.
  static bool SetSetting(const std::string& json);
  static void SetSetting(float delaySecond, int bufferCount, int maxTryCount);
  static float Delay();
  static int Count();
  static int MaxTry();
  static size_t Size();
  // Events dropped because the buffer was full, this run.
  static size_t Dropped();
};

class NetDispatcher {
 public:
  // A frame-stepped post with up to maxTryCount tries a second apart; success gets the reply.
  static engine::Task<> RequestPost(std::string url, std::string paramsJson,
                                    std::function<void(const std::string&)> success, int maxTryCount);
  static void StartPost(std::string url, std::string paramsJson, std::function<void(const std::string&)> success,
                        int maxTryCount);
  static void RequestPostImmediately(const std::string& url, const std::string& paramsJson);
};

class SpecDispatcher {
 public:
  static void Initialize();
  // The settings callback: buffer settings, then the switch. A reply that is not a JSON object
  // is logged and changes nothing.
  static void SetSetting(const std::string& json);
};

class Session {
 public:
  static constexpr double kDelaySeconds = 60.0;
  static void Initialize();
};

class UIDManager {
 public:
  static constexpr const char* kPrefFirstInfo = "Analytics_FirstInfo";
  struct FirstInfo {
    std::string version;
    int64_t uid_first_login = -1;
    int64_t uid_version_first_login = -1;
    std::vector<int64_t> device_first_login;
    std::vector<int64_t> device_version_first_login;
    void CheckVersion(const std::string& ver);
    static constexpr auto Fields() {
      using engine::jsonrec::Field;
      using R = FirstInfo;
      return std::make_tuple(Field("version", &R::version), Field("uid_first_login", &R::uid_first_login),
                             Field("uid_version_first_login", &R::uid_version_first_login),
                             Field("device_first_login", &R::device_first_login),
                             Field("device_version_first_login", &R::device_version_first_login));
    }
  };
  static inline bool IsUIDFirstLogin = false;
  static inline bool IsDeviceFirstLogin = false;
  static inline bool IsUIDVersionFirstLogin = false;
  static inline bool IsDeviceVersionFirstLogin = false;
  static void Initialize();
  static void SetUID(int64_t uid);
  static FirstInfo LoadInfo();
  static void SaveInfo(const FirstInfo& info);
};

class CarrierInfo {
 public:
  static int GetNetworkOperator();
  static void Reset();
};

class LanguageHelper {
 public:
  static std::string LanguageTo2LetterISOCode();
  static std::string CodeOf(int systemLanguage);
};

class StoreInfo {
 public:
  static std::string GetStoreCountryCode() { return {}; }
};

// The wire forms.
namespace Data {

// The base members every library record starts with.
struct ReqBase {
  std::string event_name;
  std::optional<std::string> token;
  std::string device_id;
  int64_t custom_user_id = 0;
  std::string bundle_id;
  std::string app_version;
  std::string platform = "android";
  ReqBase();
  explicit ReqBase(std::string name) : ReqBase() { event_name = std::move(name); }
  // The single-record form: a missing text as "".
  nlohmann::ordered_json Base() const;
  // The custom form: a missing text as null.
  nlohmann::ordered_json CustomBase() const;
};

nlohmann::ordered_json Session();
nlohmann::ordered_json DeviceSpecInfo();
nlohmann::ordered_json UserInfo(int64_t uid);
nlohmann::ordered_json Progress(int step, bool init);
nlohmann::ordered_json AdImpression(EnumAdType type);
nlohmann::ordered_json InappPurchase(const std::string& order_id, const std::string& product_id,
                                     const std::string& currency_code, const std::string& currency_price,
                                     const std::string& receipt);
nlohmann::ordered_json PlayCount(const std::string& type);
nlohmann::ordered_json LoadingProgress(int step, float cumulativeSuccessResponseTime, int successCount, int failCount);
// A custom record: the fixed values, then the event's own (a later key replaces an earlier
// one, in any case).
nlohmann::ordered_json Custom(const std::string& eventName, const CaseBlindParams& fixed, const CaseBlindParams& own);

}  // namespace Data

// The text of a parameter value with the invariant culture.
std::string ObjectToString(const EventParamValue& value);
// A missing or empty key, and the keys the library sets itself, are not taken as parameters.
bool IgnoreEventName(const std::string& key);

}  // namespace oak::FernWick::Analytics
