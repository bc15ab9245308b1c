/*
 * Reads single integers and texts from server JSON without failing on a wrong type. Each reader
 * looks up the key, converts the forms it accepts, and otherwise logs a warning and leaves the
 * caller's value alone.
 */
#include "data/packet_json.h"

#include <cmath>
#include <limits>

#include "data/level_text_util.h"
#include "engine/core/log.h"

namespace oak::packetjson {

void ReadInt(const nlohmann::json& j, const char* key, int& out, std::string_view what) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return;
  const auto& v = *it;
  constexpr int64_t kMin = std::numeric_limits<int>::min();
  constexpr int64_t kMax = std::numeric_limits<int>::max();
  // The library also counts unsigned values as integers, so they are kept out here: a large one
  // would turn negative as int64_t.
  if (v.is_number_integer() && !v.is_number_unsigned()) {
    int64_t n = v.get<int64_t>();
    if (n >= kMin && n <= kMax) {
      out = static_cast<int>(n);
      return;
    }
  } else if (v.is_number_unsigned()) {
    // A value such as 3000000000 is above the int maximum, so it falls through to the warning.
    uint64_t n = v.get<uint64_t>();
    if (n <= static_cast<uint64_t>(kMax)) {
      out = static_cast<int>(n);
      return;
    }
  } else if (v.is_number_float()) {
    double d = v.get<double>();
    // Only whole numbers in int range pass: 5.0 gives 5, 5.5 is logged. The range test must come
    // before the cast, which is undefined for a value that does not fit.
    if (std::isfinite(d) && d == std::floor(d) && d >= static_cast<double>(kMin) && d <= static_cast<double>(kMax)) {
      out = static_cast<int>(d);
      return;
    }
  } else if (v.is_string()) {
    // Parsed into a local, so a failed parse cannot disturb out.
    int n = 0;
    if (leveltext::ParseInt(v.get_ref<const std::string&>(), n)) {
      out = n;
      return;
    }
  }
  engine::Log::Warning(std::string("[Level] ") + std::string(what) + ": field \"" + key +
                       "\" is not an integer, keeping " + std::to_string(out));
}

void ReadString(const nlohmann::json& j, const char* key, std::string& out, std::string_view what) {
  auto it = j.find(key);
  if (it == j.end()) return;
  const auto& v = *it;
  if (v.is_null()) {
    out.clear();
  } else if (v.is_string()) {
    out = v.get<std::string>();
  } else if (v.is_number_integer()) {
    out = std::to_string(v.get<int64_t>());
  } else {
    engine::Log::Warning(std::string("[Level] ") + std::string(what) + ": field \"" + key +
                         "\" is not a text, ignored");
  }
}

}  // namespace oak::packetjson
