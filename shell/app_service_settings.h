#pragma once
// The settings of the app's outside services that are not servers of the game: the support
// portal (address and its two keys) and the IP geolocation service (address and key). They are
// read from "app_settings.json" in the data folder, never built in. Addresses must be https (plain
// http only to this machine); keys must have their service's form. A refused value is logged and
// left empty, and the service that needs it stays off.
#include <string>
#include <tuple>

#include "engine/platform/json_record.h"

namespace oak {

struct AppServiceSettings {
  static constexpr const char* kFileName = "app_settings.json";

  std::string support_portal;     // the portal's finder page, ".../portals/finder"
  std::string portal_access_key;  // 16 hexadecimal digits
  std::string portal_secret_key;  // 32 hexadecimal digits
  std::string geolocation_url;    // the geolocation service's JSON endpoint
  std::string geolocation_key;    // 15 letters and digits
  std::string push_app_id;        // the push service's application id, a UUID
  std::string analytics_token;    // the maker analytics app token, 32 hexadecimal digits

  static constexpr auto Fields() {
    using engine::jsonrec::Field;
    using R = AppServiceSettings;
    return std::make_tuple(Field("support_portal", &R::support_portal),
                           Field("portal_access_key", &R::portal_access_key),
                           Field("portal_secret_key", &R::portal_secret_key),
                           Field("geolocation_url", &R::geolocation_url), Field("geolocation_key", &R::geolocation_key),
                           Field("push_app_id", &R::push_app_id), Field("analytics_token", &R::analytics_token));
  }

  static const AppServiceSettings& Current();
  // Checks every value (see above) and makes the settings current.
  static void Install(AppServiceSettings settings);
  static void LoadAndInstall();
};

}  // namespace oak
