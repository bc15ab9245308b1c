/*
 * Reads the app's version from a built-in JSON text and derives its numeric forms. LoadConfigData
 * has ParseConfig build a complete record and stores it only on success, so a bad file never
 * leaves a half-filled version.
 */
#include "shell/global_setting.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <vector>

#include "data/built_in_resources.h"
#include "engine/core/log.h"

namespace oak {

namespace {

std::optional<int> WholeNumber(std::string_view s) {
  int v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The parse must use up the whole text: "3a" stops early and fails the end check, and an
  // overflow sets ec.
  if (ec != std::errc{} || end != s.data() + s.size() || s.empty() || v < 0) return std::nullopt;
  return v;
}

}  // namespace

std::optional<ConfigJson> GlobalSetting::ParseConfig(std::string_view text) {
  // With exceptions off, malformed text yields a discarded value, which the object check below
  // rejects.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object() || !j.contains("AppVersion") || !j["AppVersion"].is_string()) return std::nullopt;
  ConfigJson c;
  c.AppVersion = j["AppVersion"].get<std::string>();
  std::vector<std::string_view> parts;
  std::string_view rest = c.AppVersion;
  // The parts are views into c.AppVersion, which must not change while they are in use. "1..3"
  // gives three parts, the middle one empty and refused by WholeNumber.
  for (size_t dot; (dot = rest.find('.')) != std::string_view::npos; rest.remove_prefix(dot + 1))
    parts.push_back(rest.substr(0, dot));
  parts.push_back(rest);
  if (parts.size() != 3) return std::nullopt;
  int v[3];
  for (int i = 0; i < 3; ++i) {
    auto n = WholeNumber(parts[i]);
    // Minor and patch share the number's two lower digit pairs: 100 or more would run into the next.
    if (!n || (i > 0 && *n > 99) || (i == 0 && *n > 20000)) return std::nullopt;
    v[i] = *n;
  }
  // "2.13.4" gives 200000 + 1300 + 4 = 201304. The major limit of 20000 keeps the sum, at most
  // 2000009999, within a 32-bit int.
  c.AppVersionNumber = v[0] * 100000 + v[1] * 100 + v[2];
  c.AppContentVersion = std::string(parts[0]) + "." + std::string(parts[1]);
  c.AppVersionCode = v[0] * 100000;
  return c;
}

void GlobalSetting::LoadConfigData() {
  std::optional<std::string> text = BuiltInResources::Text("config.json.android");
  if (!text) {
    engine::Log::Warning("config.json.android is missing: version stays " + Config().AppVersion);
    return;
  }
  std::optional<ConfigJson> c = ParseConfig(*text);
  if (!c) {
    engine::Log::Error("config.json.android has no readable AppVersion: version stays " + Config().AppVersion);
    return;
  }
  Config() = *c;
}

}  // namespace oak
