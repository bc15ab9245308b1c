/*
 * Converts the two kinds of balancing row between JSON and their structs. Each kind has one field
 * list that both reading and writing walk, so a key is spelled once for both directions. The text
 * in `array` and the numbers in `values` travel as separate keys, and neither is computed from the
 * other during conversion.
 */
#include "data/packet_data_dynamic.h"

#include "data/json_fields.h"

namespace oak {

namespace {

// R is deduced as const when writing, so one list serves both the callback that fills fields and
// the one that copies them out.
template <class R>
void SucFields(R& r, auto&& f) {
  f("step", r.step);
  f("suc_1", r.suc_1);
  f("suc_2", r.suc_2);
  f("suc_3", r.suc_3);
  f("suc_4", r.suc_4);
  f("suc_5", r.suc_5);
  f("suc_6", r.suc_6);
  f("suc_7", r.suc_7);
  f("suc_8", r.suc_8);
  f("suc_9", r.suc_9);
  f("suc_10", r.suc_10);
}

template <class R>
void TryFields(R& r, auto&& f) {
  f("step", r.step);
  f("try_1", r.try_1);
  f("try_2", r.try_2);
  f("try_3", r.try_3);
  f("try_4", r.try_4);
  f("try_5", r.try_5);
  f("try_6", r.try_6);
  f("try_7", r.try_7);
  f("try_8", r.try_8);
  f("try_9", r.try_9);
  f("try_10", r.try_10);
}

template <class R, class F>
bool Read(const nlohmann::json& j, R& out, F fields, const char* what) {
  // A value that is no object leaves `out` as it was.
  if (!j.is_object()) return false;
  fields(out, [&](const char* key, int& field) { jsonfields::ReadInt(j, key, field, what); });
  jsonfields::ReadString(j, "array", out.array, what);
  // "values" is derived; what was stored is read back as it stood.
  jsonfields::ReadIntArray(j, "values", out.values, what);
  return true;
}

// ordered_json keeps insertion order, so the keys come out as step, the ten counters, array,
// values.
template <class R, class F>
nlohmann::ordered_json Write(const R& r, F fields) {
  nlohmann::ordered_json j;
  fields(r, [&](const char* key, const int& field) { j[key] = field; });
  j["array"] = r.array;
  j["values"] = r.values;
  return j;
}

}  // namespace

// Gives one entry more than there are commas: "3,,5" becomes 3, 0, 5, and an empty text still
// gives one entry.
std::vector<int> SplitBalancingValues(const std::string& array) {
  std::vector<int> values;
  size_t start = 0;
  while (true) {
    size_t comma = array.find(',', start);
    std::string_view piece(array.data() + start, (comma == std::string::npos ? array.size() : comma) - start);
    values.push_back(jsonfields::ParseInt(piece).value_or(0));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return values;
}

bool FromJson(const nlohmann::json& j, PacketDataDynamicSuc& out) {
  return Read(
      j, out, [](auto& r, auto&& f) { SucFields(r, f); }, "dynamic_suc");
}
bool FromJson(const nlohmann::json& j, PacketDataDynamicTry& out) {
  return Read(
      j, out, [](auto& r, auto&& f) { TryFields(r, f); }, "dynamic_try");
}
nlohmann::ordered_json ToJson(const PacketDataDynamicSuc& r) {
  return Write(r, [](auto& rr, auto&& f) { SucFields(rr, f); });
}
nlohmann::ordered_json ToJson(const PacketDataDynamicTry& r) {
  return Write(r, [](auto& rr, auto&& f) { TryFields(rr, f); });
}

}  // namespace oak
