#include "online/res_packet_check_table_version.h"

#include "data/json_fields.h"

namespace oak {

std::optional<ResPacketCheckTableVersion> ResPacketCheckTableVersion::FromJson(const nlohmann::json& j) {
  if (!j.is_object()) return std::nullopt;
  ResPacketCheckTableVersion r;
  r.ReadCommon(j);
  auto it = j.find("data");
  if (it != j.end() && it->is_object()) {
    PacketDataSpecDataVersion d;
    oak::FromJson(*it, d);
    r.data = std::move(d);
  }
  return r;
}

std::optional<ResPacketCheckTableVersion> ResPacketCheckTableVersion::FromText(std::string_view text) {
  auto doc = jsonfields::Parse(text);
  if (doc.is_discarded()) return std::nullopt;
  return FromJson(doc);
}

std::string ResPacketCheckTableVersion::ToJsonText() const {
  nlohmann::ordered_json j;
  WriteCommon(j);
  j["data"] = data ? oak::ToJson(*data) : nlohmann::ordered_json();
  return j.dump();
}

}  // namespace oak
