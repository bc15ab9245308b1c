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

namespace {

// Builds the document straight from the parser's events. The library's own callback parser
// scans the whole enclosing container at the end of every object or array to drop discarded
// values, which is quadratic in an array of objects; here each event is constant work.
// Building may throw only on allocation, which the reader's caller catches and logs.
// NOLINTNEXTLINE(bugprone-exception-escape)
class DomBuilder {
 public:
  using number_integer_t = Json::number_integer_t;
  using number_unsigned_t = Json::number_unsigned_t;
  using number_float_t = Json::number_float_t;
  using string_t = Json::string_t;
  using binary_t = Json::binary_t;

  Json root;
  bool tooDeep = false;

  bool null() { return Put(nullptr); }
  bool boolean(bool b) { return Put(b); }
  bool number_integer(number_integer_t i) { return Put(i); }
  bool number_unsigned(number_unsigned_t u) { return Put(u); }
  bool number_float(number_float_t d, const string_t&) { return Put(d); }
  bool string(string_t& s) { return Put(std::move(s)); }
  bool binary(binary_t& b) { return Put(Json::binary(std::move(b))); }
  bool start_object(std::size_t) { return Open(Json::value_t::object); }
  bool start_array(std::size_t) { return Open(Json::value_t::array); }
  bool key(string_t& k) {
    member_ = &(*open_.back())[std::move(k)];
    return true;
  }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

 private:
  std::vector<Json*> open_;  // the containers not yet closed, outermost first
  Json* member_ = nullptr;   // where an object's next value goes, set by key()

  template <class V>
  Json* Place(V&& v) {
    if (open_.empty()) {
      root = Json(std::forward<V>(v));
      return &root;
    }
    Json* top = open_.back();
    if (top->is_array()) {
      top->emplace_back(std::forward<V>(v));
      return &top->back();
    }
    *member_ = Json(std::forward<V>(v));
    return member_;
  }
  template <class V>
  bool Put(V&& v) {
    Place(std::forward<V>(v));
    return true;
  }
  bool Open(Json::value_t type) {
    if (open_.size() >= static_cast<size_t>(kMaxDepth)) {
      tooDeep = true;
      return false;
    }
    open_.push_back(Place(type));
    return true;
  }
  bool Close() {
    open_.pop_back();
    return true;
  }
};

}  // namespace

std::optional<Json> Parse(std::string_view text) {
  if (text.size() > kMaxTextBytes) {
    Log::Warning("[Json] a text of " + std::to_string(text.size()) + " bytes is over the reader's cap of " +
                 std::to_string(kMaxTextBytes) + "; refused unread");
    return std::nullopt;
  }
  DomBuilder dom;
  bool ok = false;
  try {
    ok = Json::sax_parse(text.begin(), text.end(), &dom);
  } catch (const std::exception&) {
    ok = false;  // out of memory: the text is refused like a malformed one
  }
  if (!ok || dom.tooDeep) return std::nullopt;
  return std::move(dom.root);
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
