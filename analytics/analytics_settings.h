#pragma once
// The analytics services' addresses and keys. They are settings, read from the same
// "server_settings.json" in the data folder as the other servers, never built in and never
// logged. All empty by default: the maker analytics, the crash-report backend and the consent
// check then send nothing.
#include <string>
#include <tuple>
#include <vector>

#include "engine/platform/json_record.h"

namespace oak {

struct AnalyticsSettings {
  std::string analytics_server;      // base of "index.php" and "spec.php"
  std::string crash_report_server;   // base of "/1/classes/CrashReport"
  std::string crash_report_app_id;   // the backend's application id
  std::string crash_report_api_key;  // the backend's REST key
  std::string common_server;         // the maker's common server (consent switch)
  std::string studio_id;             // two letters
  std::string cross_promotion_app_code;
  std::string app_event_token;  // the older in-game client's token
  std::string attribution_app_token;
  std::vector<std::string> attribution_event_tokens;  // one per attribution event slot
  std::string attribution_purchase_token;             // the purchase revenue event

  static constexpr auto Fields() {
    using engine::jsonrec::Field;
    using R = AnalyticsSettings;
    return std::make_tuple(
        Field("analytics_server", &R::analytics_server), Field("crash_report_server", &R::crash_report_server),
        Field("crash_report_app_id", &R::crash_report_app_id), Field("crash_report_api_key", &R::crash_report_api_key),
        Field("common_server", &R::common_server), Field("studio_id", &R::studio_id),
        Field("cross_promotion_app_code", &R::cross_promotion_app_code), Field("app_event_token", &R::app_event_token),
        Field("attribution_app_token", &R::attribution_app_token),
        Field("attribution_event_tokens", &R::attribution_event_tokens),
        Field("attribution_purchase_token", &R::attribution_purchase_token));
  }

  static const AnalyticsSettings& Current();
  // Addresses that would carry tokens or ids in the clear are refused (logged without their
  // query) and left empty; a base address gets its trailing "/".
  static void Install(AnalyticsSettings settings);
  // "server_settings.json" of the data folder (a bad member is skipped), installed.
  static void LoadAndInstall();
};

}  // namespace oak
