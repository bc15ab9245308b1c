#pragma once
// One named setting of the option table.
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace oak {

struct PacketDataOption {
  std::string option_id;
  std::string option_value;

  bool operator==(const PacketDataOption&) const = default;
};

// False when `j` is not an object.
bool FromJson(const nlohmann::json& j, PacketDataOption& out);
nlohmann::ordered_json ToJson(const PacketDataOption& r);

}  // namespace oak
