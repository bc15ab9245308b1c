#pragma once
// Tolerant member reads for records that come from the game server, the table cache or a save:
// all outside input. A missing member or a null keeps the field; a number where text is wanted
// becomes its text; an integer may come as a number or as decimal text. Anything else (a wrong
// type, a fraction, a value outside 32 bits) is logged under `what` and keeps the field.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"

namespace oak::jsonfields {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

void ReadInt(const Json& j, const char* key, int& out, std::string_view what);
void ReadInt64(const Json& j, const char* key, int64_t& out, std::string_view what);
void ReadString(const Json& j, const char* key, std::string& out, std::string_view what);
void ReadBool(const Json& j, const char* key, bool& out, std::string_view what);
// An array of integers; on any bad element the whole field is kept.
void ReadIntArray(const Json& j, const char* key, std::vector<int>& out, std::string_view what);
void ReadBoolArray(const Json& j, const char* key, std::vector<bool>& out, std::string_view what);

// A decimal integer text as the server writes them: optional sign, digits, surrounding blanks
// allowed. None for anything else or a value outside 32 bits.
std::optional<int> ParseInt(std::string_view text);

// Parses text without throwing (engine::jsonrec::Parse); a discarded value (is_discarded) on
// malformed input, nesting deeper than kMaxDepth or a text over the reader's cap.
constexpr int kMaxDepth = 64;
Json Parse(std::string_view text);

// An array of records read with their FromJson; a non-object element is skipped with a log line.
template <class R>
std::vector<R> ReadRecords(const Json& array, const char* what) {
  std::vector<R> out;
  if (!array.is_array()) return out;
  out.reserve(array.size());
  for (const auto& e : array) {
    R r;
    if (FromJson(e, r)) {
      out.push_back(std::move(r));
    } else {
      engine::Log::Warning(std::string("[Server table] ") + what + ": a record that is not an object was skipped");
    }
  }
  return out;
}

// The records written back as a compact JSON array with their ToJson.
template <class R>
std::string WriteRecords(const std::vector<R>& records) {
  using Out = decltype(ToJson(records.front()));
  Out a = Out::array();
  for (const auto& r : records) a.push_back(ToJson(r));
  return a.dump();
}

}  // namespace oak::jsonfields
