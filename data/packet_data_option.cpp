/*
 * Converts one option row to and from a JSON object with two text fields.
 */
#include "data/packet_data_option.h"

#include "data/json_fields.h"

namespace oak {

bool FromJson(const nlohmann::json& j, PacketDataOption& out) {
  // Checked first, so a failed read leaves `out` unchanged.
  if (!j.is_object()) return false;
  jsonfields::ReadString(j, "option_id", out.option_id, "option");
  jsonfields::ReadString(j, "option_value", out.option_value, "option");
  return true;
}

nlohmann::ordered_json ToJson(const PacketDataOption& r) {
  nlohmann::ordered_json j;
  j["option_id"] = r.option_id;
  j["option_value"] = r.option_value;
  return j;
}

}  // namespace oak
