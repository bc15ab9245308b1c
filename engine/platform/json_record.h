#pragma once
// Typed records read from and written to JSON through one field table per record: the table
// names each member exactly as it travels and points at the field that holds it, and both
// directions walk the same table, so a name can never differ between reading and writing.
//
//   struct Row {
//     int seq = 0;
//     std::string table_name;
//     static constexpr auto Fields() {
//       return std::make_tuple(engine::jsonrec::Field("seq", &Row::seq),
//                              engine::jsonrec::Field("table_name", &Row::table_name));
//     }
//   };
//
// A derived record joins its base's table: std::tuple_cat(Base::Fields(), std::make_tuple(...)).
// A record may define `void AfterRead()` to fill fields computed from the ones read, or
// `bool AfterRead()` to check itself as well (false counts as a mismatch of the record).
//
// Field types and what a member must hold to fit:
//   int        an integer in 32 bits (a number or decimal text; an integral 3.0 too)
//   int64_t    an integer in 64 bits (ids wider than 32 bits are read whole)
//   double     a number
//   bool       true/false, or the integers 0/1
//   string     a string; a number is taken as its text
//   optional<T> null or absent gives none; written as null when none
//   vector<T>  an array of T
//   map<string, string>  an object of strings
//   nlohmann::json  any value, kept as it came
//   a record   an object read through its own table
// Reading: members are found by exact name, unknown members are ignored, absent or null members
// keep the field's initial value. Strict mode fails the whole record at the first member that
// does not fit (the error names its path); tolerant mode logs it, keeps that field and goes on.
// Writing follows the table's order; a plain string is always written as a string.
#include <concepts>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

namespace engine::jsonrec {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

template <class R, class M>
struct FieldDef {
  const char* name;
  M R::*member;
};

template <class R, class M>
constexpr FieldDef<R, M> Field(const char* name, M R::*member) {
  return {name, member};
}

template <class T>
concept Record = requires {
  T::Fields();
};

enum class Mode { Strict, Tolerant };

// Where a read stands: the member path for error texts and the first error.
struct ReadContext {
  Mode mode = Mode::Strict;
  std::string what;  // names the record in tolerant-mode log lines
  std::string path;
  std::string error;  // first mismatch, "path: reason"
  bool failed = false;
  // Records a mismatch (tolerant mode logs it); always false, for `return ctx.Mismatch(...)`.
  bool Mismatch(std::string_view reason);
};

// Parses without throwing, in time and memory linear in the text; none for malformed text,
// nesting deeper than kMaxDepth (hostile input must not exhaust the stack) or a text longer than
// kMaxTextBytes (logged). The largest texts the game reads (the analytics buffer at its 1,000
// events, a full table download) stay well under that cap; above it a damaged file or a hostile
// reply would hold the main thread for a noticeable time and cost memory many times its size.
constexpr int kMaxDepth = 64;
constexpr size_t kMaxTextBytes = 2u << 20;
std::optional<Json> Parse(std::string_view text);

// The text form of a JSON value as a form field: a string as itself, a number as its decimal
// text, a bool as "true"/"false". None for null, objects and arrays.
std::optional<std::string> FormText(const OrderedJson& value);

namespace detail {

bool ReadInt64(const Json& v, int64_t& out);
std::string TypeName(const Json& v);

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
bool ReadValue(const Json& v, T& out, ReadContext& ctx);

template <Record R>
bool ReadFields(const Json& j, R& out, ReadContext& ctx) {
  bool ok = true;
  std::apply(
      [&](const auto&... f) {
        auto one = [&](const auto& field) {
          if (!ok) return;
          auto it = j.find(field.name);
          if (it == j.end() || it->is_null()) return;
          std::string saved = ctx.path;
          ctx.path = saved.empty() ? std::string(field.name) : saved + "." + field.name;
          auto& target = out.*(field.member);
          auto value = target;
          if (ReadValue(*it, value, ctx)) {
            target = std::move(value);
          } else if (ctx.mode == Mode::Strict) {
            ok = false;
          }  // tolerant: the field keeps its value
          ctx.path = std::move(saved);
        };
        (one(f), ...);
      },
      R::Fields());
  if (ok) {
    if constexpr (requires {
                    { out.AfterRead() } -> std::same_as<bool>;
                  }) {
      // A record that checks itself: false is a mismatch of the whole record.
      if (!out.AfterRead()) {
        ctx.Mismatch("the record's members do not fit together");
        if (ctx.mode == Mode::Strict) ok = false;
      }
    } else if constexpr (requires { out.AfterRead(); }) {
      out.AfterRead();
    }
  }
  return ok;
}

template <class T>
bool ReadValue(const Json& v, T& out, ReadContext& ctx) {
  if constexpr (std::is_same_v<T, bool>) {
    if (v.is_boolean()) {
      out = v.get<bool>();
      return true;
    }
    int64_t i = 0;
    if (v.is_number_integer() && ReadInt64(v, i) && (i == 0 || i == 1)) {
      out = i == 1;
      return true;
    }
    return ctx.Mismatch("expected a bool, got " + TypeName(v));
  } else if constexpr (std::is_same_v<T, int>) {
    int64_t i = 0;
    if (ReadInt64(v, i) && i >= INT32_MIN && i <= INT32_MAX) {
      out = static_cast<int>(i);
      return true;
    }
    return ctx.Mismatch("expected a 32-bit integer, got " + TypeName(v));
  } else if constexpr (std::is_same_v<T, int64_t>) {
    int64_t i = 0;
    if (ReadInt64(v, i)) {
      out = i;
      return true;
    }
    return ctx.Mismatch("expected an integer, got " + TypeName(v));
  } else if constexpr (std::is_same_v<T, double>) {
    if (v.is_number()) {
      out = v.get<double>();
      return true;
    }
    return ctx.Mismatch("expected a number, got " + TypeName(v));
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (v.is_string()) {
      out = v.get<std::string>();
      return true;
    }
    if (v.is_number()) {
      out = v.dump();
      return true;
    }
    return ctx.Mismatch("expected a string, got " + TypeName(v));
  } else if constexpr (std::is_same_v<T, Json>) {
    out = v;
    return true;
  } else if constexpr (std::is_same_v<T, std::map<std::string, std::string>>) {
    if (!v.is_object()) return ctx.Mismatch("expected an object of strings, got " + TypeName(v));
    std::map<std::string, std::string> m;
    for (auto it = v.begin(); it != v.end(); ++it) {
      if (!it->is_string()) return ctx.Mismatch("member " + it.key() + " is not a string");
      m[it.key()] = it->get<std::string>();
    }
    out = std::move(m);
    return true;
  } else if constexpr (IsOptional<T>::value) {
    if (v.is_null()) {
      out.reset();
      return true;
    }
    typename T::value_type inner{};
    if (out) inner = *out;
    if (!ReadValue(v, inner, ctx)) return false;
    out = std::move(inner);
    return true;
  } else if constexpr (IsVector<T>::value) {
    if (!v.is_array()) return ctx.Mismatch("expected an array, got " + TypeName(v));
    T list;
    list.reserve(v.size());
    std::string saved = ctx.path;
    for (size_t i = 0; i < v.size(); ++i) {
      ctx.path = saved + "[" + std::to_string(i) + "]";
      typename T::value_type e{};
      if (ReadValue(v[i], e, ctx)) {
        list.push_back(std::move(e));
      } else if (ctx.mode == Mode::Strict) {
        ctx.path = std::move(saved);
        return false;
      }
    }
    ctx.path = std::move(saved);
    out = std::move(list);
    return true;
  } else if constexpr (Record<T>) {
    if (!v.is_object()) return ctx.Mismatch("expected an object, got " + TypeName(v));
    T r{};
    if (!ReadFields(v, r, ctx)) return false;
    out = std::move(r);
    return true;
  } else if constexpr (requires(T & t) {
                         { FromJson(v, t) } -> std::convertible_to<bool>;
                       }) {
    // A record with its own reader (found by argument-dependent lookup).
    T r{};
    if (!FromJson(v, r)) return ctx.Mismatch("expected an object, got " + TypeName(v));
    out = std::move(r);
    return true;
  } else {
    static_assert(sizeof(T) == 0, "no JSON form for this field type");
  }
}

template <class T>
OrderedJson WriteValue(const T& v);

template <Record R>
OrderedJson WriteFields(const R& r) {
  OrderedJson j = OrderedJson::object();
  std::apply([&](const auto&... f) { ((j[f.name] = WriteValue(r.*(f.member))), ...); }, R::Fields());
  return j;
}

template <class T>
OrderedJson WriteValue(const T& v) {
  if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, int64_t> ||
                std::is_same_v<T, double> || std::is_same_v<T, std::string>) {
    return OrderedJson(v);
  } else if constexpr (std::is_same_v<T, Json>) {
    return OrderedJson::parse(v.dump());  // keeps the value; member order as it was stored
  } else if constexpr (std::is_same_v<T, std::map<std::string, std::string>>) {
    OrderedJson j = OrderedJson::object();
    for (const auto& [k, s] : v) j[k] = s;
    return j;
  } else if constexpr (IsOptional<T>::value) {
    return v ? WriteValue(*v) : OrderedJson(nullptr);
  } else if constexpr (IsVector<T>::value) {
    OrderedJson a = OrderedJson::array();
    for (const auto& e : v) a.push_back(WriteValue(e));
    return a;
  } else if constexpr (Record<T>) {
    return WriteFields(v);
  } else if constexpr (requires { ToJson(v); }) {
    auto j = ToJson(v);
    if constexpr (std::is_same_v<decltype(j), OrderedJson>) {
      return j;
    } else {
      return OrderedJson::parse(j.dump());
    }
  } else {
    static_assert(sizeof(T) == 0, "no JSON form for this field type");
  }
}

}  // namespace detail

// Reads the members of object `j` into `out` (which keeps its values where members are absent).
// False when `j` is not an object, or in strict mode at the first member that does not fit; the
// reason goes to `error` when given. Tolerant mode logs each mismatch under `what`.
template <Record R>
bool Read(const Json& j, R& out, Mode mode = Mode::Strict, std::string* error = nullptr, std::string_view what = {}) {
  ReadContext ctx;
  ctx.mode = mode;
  ctx.what = std::string(what);
  if (!j.is_object()) {
    if (error) *error = "expected an object, got " + detail::TypeName(j);
    return false;
  }
  R r = out;
  bool ok = detail::ReadFields(j, r, ctx);
  if (error) *error = ctx.error;
  if (!ok) return false;
  out = std::move(r);
  return true;
}

// A new record read strictly; none on any mismatch.
template <Record R>
std::optional<R> ReadStrict(const Json& j, std::string* error = nullptr) {
  R r{};
  if (!Read(j, r, Mode::Strict, error)) return std::nullopt;
  return r;
}

template <Record R>
std::optional<R> ReadStrictText(std::string_view text, std::string* error = nullptr) {
  auto doc = Parse(text);
  if (!doc) {
    if (error) *error = "not JSON";
    return std::nullopt;
  }
  return ReadStrict<R>(*doc, error);
}

template <Record R>
OrderedJson Write(const R& r) {
  return detail::WriteFields(r);
}

template <Record R>
std::string WriteText(const R& r) {
  return Write(r).dump();
}

}  // namespace engine::jsonrec
