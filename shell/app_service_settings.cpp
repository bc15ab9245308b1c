/*
 * Reads the service settings from a JSON file, clears values of the wrong form and keeps the
 * result in one process-wide object. LoadAndInstall fills a fresh record and hands it to Install,
 * which checks it field by field and replaces the stored settings as a whole; readers get them
 * through Current.
 */
#include "shell/app_service_settings.h"

#include <cctype>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"
#include "engine/platform/http.h"

namespace oak {

namespace {

AppServiceSettings& Stored() {
  static AppServiceSettings s;
  static const bool hooked = [] {
    engine::Engine::AddResetHook([] { Stored() = AppServiceSettings{}; });
    return true;
  }();
  (void)hooked;
  return s;
}

bool Form(const std::string& v, size_t length, bool hexOnly) {
  if (v.size() != length) return false;
  // Read as unsigned char because the ctype functions are undefined for negative values other than
  // EOF.
  for (unsigned char c : v)
    if (hexOnly ? !std::isxdigit(c) : !std::isalnum(c)) return false;
  return true;
}

void CheckAddress(std::string& v, const char* what) {
  if (v.empty() || engine::IsSecureOrLocalUrl(v)) return;
  engine::Log::Warning(std::string("[Settings] the ") + what + " address is refused: it must be https");
  v.clear();
}

void CheckKey(std::string& v, size_t length, bool hexOnly, const char* what) {
  if (v.empty() || Form(v, length, hexOnly)) return;
  // The value itself is never logged.
  engine::Log::Warning(std::string("[Settings] the ") + what + " has not the service's form; left unset");
  v.clear();
}

}  // namespace

// The reference stays on the one stored object, so a later Install changes what it shows; copy a
// value to keep it.
const AppServiceSettings& AppServiceSettings::Current() { return Stored(); }

void AppServiceSettings::Install(AppServiceSettings s) {
  CheckAddress(s.support_portal, "support portal");
  CheckAddress(s.geolocation_url, "geolocation");
  CheckKey(s.portal_access_key, 16, true, "portal access key");
  CheckKey(s.portal_secret_key, 32, true, "portal secret key");
  CheckKey(s.geolocation_key, 15, false, "geolocation key");
  CheckKey(s.analytics_token, 32, true, "analytics token");
  if (!s.push_app_id.empty()) {
    bool uuid = s.push_app_id.size() == 36;
    // The dashes stand after groups of 8, 4, 4 and 4 digits, at indexes 8, 13, 18 and 23.
    for (size_t i = 0; uuid && i < 36; ++i) {
      const unsigned char c = static_cast<unsigned char>(s.push_app_id[i]);
      uuid = (i == 8 || i == 13 || i == 18 || i == 23) ? c == '-' : std::isxdigit(c) != 0;
    }
    if (!uuid) {
      engine::Log::Warning("[Settings] the push app id is not a UUID; left unset");
      s.push_app_id.clear();
    }
  }
  Stored() = std::move(s);
}

void AppServiceSettings::LoadAndInstall() {
  AppServiceSettings s;
  const std::string path = engine::Files::Join(engine::DataFolder::Path(), kFileName);
  if (auto text = engine::Files::ReadOptionalText(path, "[Settings] app services", engine::jsonrec::kMaxTextBytes)) {
    auto doc = engine::jsonrec::Parse(*text);
    if (!doc || !engine::jsonrec::Read(*doc, s, engine::jsonrec::Mode::Tolerant, nullptr, "AppSettings")) {
      engine::Log::Warning(std::string("[Settings] ") + kFileName + " is not a JSON object; no services are set");
      // Start over, so nothing a failed read may have filled in is installed.
      s = AppServiceSettings{};
    }
  }
  // Without a file this installs empty settings, replacing those from before.
  Install(std::move(s));
}

}  // namespace oak
