/*
 * Picks the country code out of a geolocation reply, tolerating bad input.
 */
#include "shell/location_data.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace oak {

std::optional<LocationData> LocationData::FromJson(std::string_view json) {
  auto doc = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    engine::Log::Warning("[Location] reply is not a JSON object");
    return std::nullopt;
  }
  LocationData data;
  auto it = doc.find("countryCode");
  // The type is checked first because get<std::string>() throws on a value of another type, such
  // as null.
  if (it != doc.end() && it->is_string()) data.countryCode = it->get<std::string>();
  return data;
}

}  // namespace oak
