/*
 * Reads the ad identifiers from a JSON file, checks their form and holds one current copy for the
 * process. LoadFile only picks out the texts; Install then empties each value of the wrong form
 * and replaces the copy in Slot. Current returns a reference to that copy, so a later Install or
 * engine reset changes what a holder of the reference sees.
 */
#include "shop/ad_settings.h"

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"
#include "engine/platform/json_record.h"

namespace oak {

namespace {

AdSettings& Slot() {
  static AdSettings s = [] {
    // Registered inside the static's initialiser, hence once, at the first use. The hook calls
    // Slot itself, which works because it runs at a reset, when the static is already built.
    engine::Engine::AddResetHook([] { Slot() = AdSettings{}; });
    return AdSettings{};
  }();
  return s;
}

bool IsHexLower(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }
bool IsKeyChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

void Check(std::string& value, bool (*valid)(const std::string&), const char* what, bool secret) {
  // An empty value means "not set" and passes without a warning.
  if (value.empty() || valid(value)) return;
  // The key is the app's secret: its text never reaches the log.
  engine::Log::Warning(std::string("[Ads] the ") + what + (secret ? "" : " '" + value + "'") +
                       " in the ad settings is not of the right form; it is left empty");
  value.clear();
}

}  // namespace

bool AdSettings::IsSdkKey(const std::string& s) {
  if (s.size() != 86) return false;
  for (char c : s)
    if (!IsKeyChar(c)) return false;
  return true;
}

bool AdSettings::IsAdUnitId(const std::string& s) {
  if (s.size() != 16) return false;
  for (char c : s)
    if (!IsHexLower(c)) return false;
  return true;
}

const AdSettings& AdSettings::Current() { return Slot(); }

void AdSettings::Install(AdSettings s) {
  Check(s.sdk_key, &IsSdkKey, "SDK key", true);
  Check(s.interstitial_ad_unit_id, &IsAdUnitId, "interstitial ad unit", false);
  Check(s.rewarded_ad_unit_id, &IsAdUnitId, "rewarded ad unit", false);
  Check(s.banner_ad_unit_id, &IsAdUnitId, "banner ad unit", false);
  Slot() = std::move(s);
}

AdSettings AdSettings::LoadFile(const std::string& folder) {
  AdSettings s;
  const std::string path = engine::Files::Join(folder, kFileName);
  auto text = engine::Files::ReadOptionalText(path, "[Ads] settings", engine::jsonrec::kMaxTextBytes);
  if (!text) return s;
  // Text that does not parse becomes a JSON null, so it takes the same warning branch as a file
  // that holds, say, an array.
  nlohmann::json doc = engine::jsonrec::Parse(*text).value_or(nlohmann::json());
  if (!doc.is_object()) {
    engine::Log::Warning(std::string("[Ads] ") + kFileName + " is not a JSON object; the ad settings stay empty");
    return s;
  }
  auto read = [&](const char* name, std::string& into) {
    auto it = doc.find(name);
    // A missing or null member counts as not set and stays quiet; a member of another type, such
    // as a number, is logged.
    if (it == doc.end() || it->is_null()) return;
    if (!it->is_string()) {
      engine::Log::Warning(std::string("[Ads] ") + kFileName + ": \"" + name + "\" is not a text; it is left empty");
      return;
    }
    into = it->get<std::string>();
  };
  read("sdk_key", s.sdk_key);
  read("interstitial_ad_unit_id", s.interstitial_ad_unit_id);
  read("rewarded_ad_unit_id", s.rewarded_ad_unit_id);
  read("banner_ad_unit_id", s.banner_ad_unit_id);
  return s;
}

void AdSettings::LoadAndInstall() { Install(LoadFile(engine::DataFolder::Path())); }

}  // namespace oak
