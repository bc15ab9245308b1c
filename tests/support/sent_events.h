#pragma once
// What the analytics stand-ins of a data folder were handed, read back from their files: the
// mobile analytics SDK's events (every run that used the folder, in order), the maker library's
// buffered events (its buffer file, written at the end of each frame) and the attribution SDK's
// calls.
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace oaktest {

struct SentEvent {
  std::string name;
  std::vector<std::pair<std::string, std::string>> params;
  // The value of a parameter, or "<absent>".
  std::string Value(const std::string& key) const;
};

// The mobile analytics SDK's events in the folder.
std::vector<SentEvent> MobileEvents(const std::string& dir);
// The maker library's buffered custom events in the folder.
std::vector<SentEvent> MakerEvents(const std::string& dir);
// The attribution SDK's calls in the folder, one JSON object each.
std::vector<nlohmann::json> AttributionCalls(const std::string& dir);

// The names of the events, keeping only those in `only` (all when empty).
std::vector<std::string> Names(const std::vector<SentEvent>& events, const std::vector<std::string>& only = {});
// The events of that name.
std::vector<SentEvent> Named(const std::vector<SentEvent>& events, const std::string& name);

// The maker library records custom events without its start-up records (nothing is posted
// while no analytics server is set, so they stay in the buffer file).
void RecordMakerEvents();

}  // namespace oaktest
