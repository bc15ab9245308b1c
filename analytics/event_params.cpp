/*
 * Stores event parameters as a flat list searched from the front, so a lookup takes linear time
 * and names keep their first-insertion order.
 */
#include "analytics/event_params.h"

#include "engine/platform/invariant.h"

namespace oak {

void ParamMap::Set(const std::string& key, EventParamValue value) {
  for (auto& [k, v] : entries_) {
    if (k == key) {
      v = std::move(value);
      return;
    }
  }
  entries_.emplace_back(key, std::move(value));
}

// The pointer leads into entries_, so a later Set that adds a name can leave it dangling.
const EventParamValue* ParamMap::Find(const std::string& key) const {
  for (const auto& [k, v] : entries_) {
    if (k == key) return &v;
  }
  return nullptr;
}

std::string ParamMap::Text(const EventParamValue& value) {
  if (const int* i = std::get_if<int>(&value)) return engine::Invariant::ToString(static_cast<int32_t>(*i));
  if (const float* f = std::get_if<float>(&value)) return engine::Invariant::ToString(*f);
  return std::get<std::string>(value);
}

}  // namespace oak
