#include "engine/platform/json_record.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/core/log.h"

namespace engine::jsonrec {

bool ReadContext::Mismatch(std::string_view reason) {
  std::string line = (path.empty() ? std::string("(record)") : path) + ": " + std::string(reason);
  if (!failed) error = line;
  failed = true;
  if (mode == Mode::Tolerant) {
    Log::Warning("[" + (what.empty() ? std::string("Json") : what) + "] " + line + ", kept the old value");
  }
  return false;
}

std::optional<Json> Parse(std::string_view text) {
  bool tooDeep = false;
  Json::parser_callback_t cb = [&](int depth, Json::parse_event_t ev, Json&) {
    if ((ev == Json::parse_event_t::object_start || ev == Json::parse_event_t::array_start) && depth >= kMaxDepth) {
      tooDeep = true;
    }
    return !tooDeep;
  };
  Json doc = Json::parse(text.begin(), text.end(), cb, false);
  if (tooDeep || doc.is_discarded()) return std::nullopt;
  return doc;
}

std::optional<std::string> FormText(const OrderedJson& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
  if (value.is_number()) return value.dump();
  return std::nullopt;
}

namespace detail {

bool ReadInt64(const Json& v, int64_t& out) {
  if (v.is_number_unsigned()) {
    auto u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
    out = static_cast<int64_t>(u);
    return true;
  }
  if (v.is_number_integer()) {
    out = v.get<int64_t>();
    return true;
  }
  if (v.is_number_float()) {
    double d = v.get<double>();
    // Integral values only, and only where a double still holds every integer exactly.
    if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) > 9007199254740992.0) return false;
    out = static_cast<int64_t>(d);
    return true;
  }
  if (v.is_string()) {
    std::string_view t = v.get_ref<const std::string&>();
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    if (t.empty()) return false;
    int64_t i = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), i);
    if (ec != std::errc() || p != t.data() + t.size()) return false;
    out = i;
    return true;
  }
  return false;
}

std::string TypeName(const Json& v) {
  if (v.is_number_float()) return "a fraction";
  if (v.is_string()) return "the text \"" + v.get_ref<const std::string&>().substr(0, 32) + "\"";
  return v.type_name();
}

}  // namespace detail

}  // namespace engine::jsonrec
