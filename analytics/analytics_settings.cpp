/*
 * Keeps one process-wide settings record. LoadAndInstall fills a fresh record from the JSON file,
 * Install checks its three server addresses and puts it in the slot, and Current hands out a
 * reference to that slot.
 */
#include "analytics/analytics_settings.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"
#include "engine/platform/http.h"

namespace oak {

namespace {

// The initialiser runs once, so the reset hook is added once. A reset overwrites the record in
// place: references from Current stay valid but then see empty values.
AnalyticsSettings& Slot() {
  static AnalyticsSettings s = [] {
    engine::Engine::AddResetHook([] { Slot() = AnalyticsSettings{}; });
    return AnalyticsSettings{};
  }();
  return s;
}

void Check(std::string& address, const char* what) {
  if (address.empty()) return;
  if (!engine::IsSecureOrLocalUrl(address)) {
    // Without a '?', find returns npos and substr keeps the whole address.
    engine::Log::Warning(std::string("[Analytics] the ") + what + " address " + address.substr(0, address.find('?')) +
                         " is refused: tokens travel only over https (plain http only to this machine)");
    address.clear();
    return;
  }
  if (address.back() != '/') address += '/';
}

}  // namespace

const AnalyticsSettings& AnalyticsSettings::Current() { return Slot(); }

void AnalyticsSettings::Install(AnalyticsSettings s) {
  Check(s.analytics_server, "analytics");
  Check(s.crash_report_server, "crash report");
  Check(s.common_server, "common server");
  Slot() = std::move(s);
}

void AnalyticsSettings::LoadAndInstall() {
  AnalyticsSettings s;
  std::string path = engine::Files::Join(engine::DataFolder::Path(), "server_settings.json");
  if (auto text = engine::Files::ReadOptionalText(path, "[Analytics] settings", engine::jsonrec::kMaxTextBytes)) {
    auto doc = engine::jsonrec::Parse(*text);
    if (doc) engine::jsonrec::Read(*doc, s, engine::jsonrec::Mode::Tolerant, nullptr, "Analytics settings");
  }
  // Reached even when the file is absent or unparsable, so a failed load replaces earlier settings
  // with empty ones.
  Install(std::move(s));
}

}  // namespace oak
