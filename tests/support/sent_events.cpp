/*
 * Turns recorded call files back into SentEvent lists or raw JSON for tests to check. Two of the
 * files hold one JSON object per line and go through JsonLines, while the maker buffer is a single
 * JSON array parsed whole. Names and Named then narrow the resulting lists, keeping their order
 * and duplicates.
 */
#include "tests/support/sent_events.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "analytics/fernwick_analytics.h"

namespace oaktest {

namespace {

std::vector<nlohmann::json> JsonLines(const std::filesystem::path& path) {
  std::vector<nlohmann::json> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    // With exceptions off, a blank or broken line parses to a discarded value, which is not an
    // object and is skipped.
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_object()) out.push_back(std::move(j));
  }
  return out;
}

}  // namespace

// The first match wins if a key repeats; the marker tells a missing parameter from an empty one.
std::string SentEvent::Value(const std::string& key) const {
  for (const auto& [k, v] : params)
    if (k == key) return v;
  return "<absent>";
}

std::vector<SentEvent> MobileEvents(const std::string& dir) {
  std::vector<SentEvent> out;
  for (const auto& j : JsonLines(std::filesystem::path(dir) / "mobile_analytics_calls.jsonl")) {
    if (j.value("what", "") != "LogEvent") continue;
    SentEvent e{j.value("name", ""), {}};
    // Each parameter is a two-element array of strings, so the order they were written in
    // survives.
    for (const auto& pair : j["params"]) e.params.emplace_back(pair[0].get<std::string>(), pair[1].get<std::string>());
    out.push_back(std::move(e));
  }
  return out;
}

std::vector<SentEvent> MakerEvents(const std::string& dir) {
  std::vector<SentEvent> out;
  std::ifstream in(std::filesystem::path(dir) / oak::FernWick::Analytics::ZorvEvent::kBufferFile);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  // ordered_json keeps parameters in file order, where plain json would sort them by key. A
  // missing file gives empty text, which fails to parse and returns no events.
  auto all = nlohmann::ordered_json::parse(text, nullptr, false);
  if (!all.is_array()) return out;
  for (const auto& r : all) {
    // String values are stored without quotes and others as their JSON text, so the number 3
    // becomes "3".
    SentEvent e{r.value("event_name", ""), {}};
    if (r.contains("event_params"))
      for (const auto& [k, v] : r["event_params"].items())
        e.params.emplace_back(k, v.is_string() ? v.get<std::string>() : v.dump());
    out.push_back(std::move(e));
  }
  return out;
}

std::vector<nlohmann::json> AttributionCalls(const std::string& dir) {
  return JsonLines(std::filesystem::path(dir) / "attribution_calls.jsonl");
}

std::vector<std::string> Names(const std::vector<SentEvent>& events, const std::vector<std::string>& only) {
  std::vector<std::string> out;
  for (const auto& e : events)
    if (only.empty() || std::find(only.begin(), only.end(), e.name) != only.end()) out.push_back(e.name);
  return out;
}

std::vector<SentEvent> Named(const std::vector<SentEvent>& events, const std::string& name) {
  std::vector<SentEvent> out;
  for (const auto& e : events)
    if (e.name == name) out.push_back(e);
  return out;
}

void RecordMakerEvents() {
  oak::FernWick::Analytics::ZorvEvent::Initialized = true;
  oak::FernWick::Analytics::ZorvEvent::EventState = 1;
}

}  // namespace oaktest
