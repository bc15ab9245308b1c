#include "data/packet_data_table_version.h"

#include "data/json_fields.h"

namespace oak {

bool FromJson(const nlohmann::json& j, PacketDataTableVersion& out) {
  if (!j.is_object()) return false;
  jsonfields::ReadInt(j, "seq", out.seq, "table version");
  jsonfields::ReadString(j, "table_name", out.table_name, "table version");
  jsonfields::ReadInt(j, "table_version", out.table_version, "table version");
  return true;
}

bool FromJson(const nlohmann::json& j, PacketDataSpecDataVersion& out) {
  if (!j.is_object()) return false;
  auto it = j.find("spec_data_version");
  if (it != j.end() && it->is_array()) {
    std::vector<PacketDataTableVersion> list;
    for (const auto& e : *it) {
      PacketDataTableVersion v;
      if (FromJson(e, v)) list.push_back(std::move(v));
    }
    out.spec_data_version = std::move(list);
  }
  jsonfields::ReadInt(j, "is_vip", out.is_vip, "table version");
  return true;
}

nlohmann::ordered_json ToJson(const PacketDataTableVersion& r) {
  nlohmann::ordered_json j;
  j["seq"] = r.seq;
  j["table_name"] = r.table_name;
  j["table_version"] = r.table_version;
  return j;
}

nlohmann::ordered_json ToJson(const PacketDataSpecDataVersion& r) {
  nlohmann::ordered_json j;
  if (r.spec_data_version) {
    j["spec_data_version"] = nlohmann::ordered_json::array();
    for (const auto& v : *r.spec_data_version) j["spec_data_version"].push_back(ToJson(v));
  } else {
    j["spec_data_version"] = nullptr;
  }
  j["is_vip"] = r.is_vip;
  return j;
}

}  // namespace oak
