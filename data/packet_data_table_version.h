#pragma once
// Table versions as the server lists them: one entry per table, and the list with the VIP flag.
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace oak {

struct PacketDataTableVersion {
  int seq = 0;
  std::string table_name;
  int table_version = 0;

  bool operator==(const PacketDataTableVersion&) const = default;
};

struct PacketDataSpecDataVersion {
  // Absent when the reply had no list.
  std::optional<std::vector<PacketDataTableVersion>> spec_data_version;
  int is_vip = 0;

  bool operator==(const PacketDataSpecDataVersion&) const = default;
};

bool FromJson(const nlohmann::json& j, PacketDataTableVersion& out);
bool FromJson(const nlohmann::json& j, PacketDataSpecDataVersion& out);
nlohmann::ordered_json ToJson(const PacketDataTableVersion& r);
nlohmann::ordered_json ToJson(const PacketDataSpecDataVersion& r);

}  // namespace oak
