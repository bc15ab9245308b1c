#pragma once
// Table versions as the server lists them: one entry per table, and the list with the VIP flag.
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/platform/json_record.h"

namespace oak {

struct PacketDataTableVersion {
  int seq = 0;
  std::string table_name;
  int table_version = 0;

  static constexpr auto Fields() {
    using engine::jsonrec::Field;
    return std::make_tuple(Field("seq", &PacketDataTableVersion::seq),
                           Field("table_name", &PacketDataTableVersion::table_name),
                           Field("table_version", &PacketDataTableVersion::table_version));
  }
  bool operator==(const PacketDataTableVersion&) const = default;
};

struct PacketDataSpecDataVersion {
  // Absent when the reply had no list.
  std::optional<std::vector<PacketDataTableVersion>> spec_data_version;
  int is_vip = 0;

  static constexpr auto Fields() {
    using engine::jsonrec::Field;
    return std::make_tuple(Field("spec_data_version", &PacketDataSpecDataVersion::spec_data_version),
                           Field("is_vip", &PacketDataSpecDataVersion::is_vip));
  }
  bool operator==(const PacketDataSpecDataVersion&) const = default;
};

// Tolerant reads through the field tables (a bad member is logged and keeps its value).
bool FromJson(const nlohmann::json& j, PacketDataTableVersion& out);
bool FromJson(const nlohmann::json& j, PacketDataSpecDataVersion& out);

}  // namespace oak
