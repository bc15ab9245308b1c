#pragma once
// The IP-geolocation reply as the UI manager reads it.
#include <optional>
#include <string>
#include <string_view>

namespace oak {

struct LocationData {
  std::string countryCode;

  // Reads the reply's JSON object. Malformed text or a non-object gives none (logged); a
  // missing or non-text "countryCode" leaves it empty.
  static std::optional<LocationData> FromJson(std::string_view json);
};

}  // namespace oak
