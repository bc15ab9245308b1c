#pragma once
// The table set of a download reply. Each table is kept as the JSON array the server sent (its
// cache file holds that array); a table the reply did not carry is absent. The loaders read the
// records out of the arrays.
#include <nlohmann/json.hpp>
#include <optional>

namespace oak {

struct PacketDataSpecDataList {
  std::optional<nlohmann::json> game;
  std::optional<nlohmann::json> game_map;
  std::optional<nlohmann::json> option;
  std::optional<nlohmann::json> episode;
  std::optional<nlohmann::json> dialog;
  std::optional<nlohmann::json> event_episode;
  std::optional<nlohmann::json> dynamic_suc;
  std::optional<nlohmann::json> dynamic_try;
};

// Members that are not arrays are logged and left absent. False when `j` is not an object.
bool FromJson(const nlohmann::json& j, PacketDataSpecDataList& out);

}  // namespace oak
