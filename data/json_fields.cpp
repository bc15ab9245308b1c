/*
 * Turns loosely typed JSON members into typed fields. The scalar integer readers, the integer
 * array reader and ParseInt all convert through AsInt64, and those that fill an int narrow the
 * 64-bit result with a range check of their own. Each Read function leaves its output alone until
 * the conversion has succeeded, so the caller's old value doubles as the default. Rejected values
 * are reported through Bad, while absent and null members pass silently.
 */
#include "data/json_fields.h"

#include <charconv>
#include <limits>

#include "engine/core/log.h"
#include "engine/platform/json_record.h"

namespace oak::jsonfields {

namespace {

void Bad(std::string_view what, const char* key, const Json& v) {
  engine::Log::Warning("[Table] " + std::string(what) + ": member \"" + key + "\" has an unreadable value (" +
                       std::string(v.type_name()) + "), kept the old value");
}

// Accepts a JSON integer, a float with no fractional part, or decimal text, and gives nullopt for
// anything else. The int readers rely on the full 64-bit result to tell an out-of-range number
// from a valid one.
std::optional<int64_t> AsInt64(const Json& v) {
  if (v.is_number_integer()) {
    if (v.is_number_unsigned()) {
      auto u = v.get<uint64_t>();
      // Unsigned values above the int64 maximum would turn negative in the cast, so
      // 9223372036854775808 is refused.
      if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
      return static_cast<int64_t>(u);
    }
    return v.get<int64_t>();
  }
  if (v.is_number_float()) {
    double d = v.get<double>();
    // The NaN and range tests must precede the cast, because converting a double that int64 cannot
    // hold is undefined. The bound sits slightly inside 2^63, about 9.223e18.
    if (d != d || d < -9.2e18 || d > 9.2e18) return std::nullopt;
    auto i = static_cast<int64_t>(d);
    // Casting back exposes a fraction: 3.0 survives as 3, but 3.5 becomes 3 and no longer matches.
    if (static_cast<double>(i) != d) return std::nullopt;
    return i;
  }
  if (v.is_string()) {
    const auto& s = v.get_ref<const std::string&>();
    std::string_view t = s;
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
    // from_chars takes a minus sign but not a plus, so "+5" is shortened to "5" first.
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    if (t.empty()) return std::nullopt;
    int64_t out = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
    // from_chars stops at the first character it cannot use, so "12abc" would read as 12 without
    // the end-pointer test. Text such as "12.0" fails here too, although the number 12.0 is
    // accepted.
    if (ec != std::errc() || p != t.data() + t.size()) return std::nullopt;
    return out;
  }
  return std::nullopt;
}

}  // namespace

std::optional<int> ParseInt(std::string_view text) {
  auto v = AsInt64(Json(std::string(text)));
  if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(*v);
}

void ReadInt(const Json& j, const char* key, int& out, std::string_view what) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return;
  auto v = AsInt64(*it);
  if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max()) {
    Bad(what, key, *it);
    return;
  }
  out = static_cast<int>(*v);
}

void ReadInt64(const Json& j, const char* key, int64_t& out, std::string_view what) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return;
  auto v = AsInt64(*it);
  if (!v) {
    Bad(what, key, *it);
    return;
  }
  out = *v;
}

void ReadString(const Json& j, const char* key, std::string& out, std::string_view what) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return;
  if (it->is_string()) {
    out = it->get<std::string>();
  } else if (it->is_number() || it->is_boolean()) {
    out = it->dump();
  } else {
    Bad(what, key, *it);
  }
}

void ReadBool(const Json& j, const char* key, bool& out, std::string_view what) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return;
  if (it->is_boolean()) {
    out = it->get<bool>();
  } else {
    Bad(what, key, *it);
  }
}

void ReadIntArray(const Json& j, const char* key, std::vector<int>& out, std::string_view what) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return;
  if (!it->is_array()) {
    Bad(what, key, *it);
    return;
  }
  // Elements gather in a local list, so a bad one halfway leaves the field whole. An empty array
  // is valid and clears the field.
  std::vector<int> values;
  values.reserve(it->size());
  for (const auto& e : *it) {
    auto v = AsInt64(e);
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max()) {
      Bad(what, key, e);
      return;
    }
    values.push_back(static_cast<int>(*v));
  }
  out = std::move(values);
}

void ReadBoolArray(const Json& j, const char* key, std::vector<bool>& out, std::string_view what) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return;
  if (!it->is_array()) {
    Bad(what, key, *it);
    return;
  }
  std::vector<bool> values;
  for (const auto& e : *it) {
    if (!e.is_boolean()) {
      Bad(what, key, e);
      return;
    }
    values.push_back(e.get<bool>());
  }
  out = std::move(values);
}

Json Parse(std::string_view text) {
  auto doc = engine::jsonrec::Parse(text);
  if (!doc) return Json(Json::value_t::discarded);
  return std::move(*doc);
}

}  // namespace oak::jsonfields
