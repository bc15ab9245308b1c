/*
 * Reads and writes the common reply fields by hand on a JSON object, beside the field table in the
 * header.
 */
#include "online/res_packet_base.h"

#include "data/json_fields.h"

namespace oak {

// A non-object changes nothing. For crypt_fail, true and 7 both give 1, false and 0 give 0, and
// other kinds keep the old value.
void ResPacketBase::ReadCommon(const nlohmann::json& j) {
  if (!j.is_object()) return;
  if (auto it = j.find("crypt_fail"); it != j.end()) {
    if (it->is_boolean())
      crypt_fail = it->get<bool>();
    else if (it->is_number_integer())
      crypt_fail = it->get<int64_t>() != 0;
  }
  jsonfields::ReadInt(j, "network_result", network_result, "reply");
  jsonfields::ReadInt(j, "order", order, "reply");
  jsonfields::ReadString(j, "originalJson", originalJson, "reply");
}

void ResPacketBase::WriteCommon(nlohmann::ordered_json& j) const {
  j["crypt_fail"] = crypt_fail;
  j["network_result"] = network_result;
  j["order"] = order;
  j["originalJson"] = originalJson;
}

}  // namespace oak
