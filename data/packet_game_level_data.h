#pragma once
// The level record as the game server and the level editor exchange it (table "game").
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace oak {

class MapData;

struct PacketGameLevelData {
  std::string ab_test;
  int arrival_time = 0;
  std::string collect_data;
  int game_mode = 0;
  int gid = 0;
  int map_count = 0;
  std::string map_mode;
  int move_count = 0;
  int res_level = 0;
  int res_star = 0;
  int star_point_1 = 0;
  int star_point_2 = 0;
  int star_point_3 = 0;

  PacketGameLevelData() : ab_test("a") {}
  // The level-record writer.
  explicit PacketGameLevelData(const MapData& mapData);

  bool operator==(const PacketGameLevelData&) const = default;
};

// Reads a record; a field of the wrong type is logged and keeps its default. False when `j` is
// not an object.
bool FromJson(const nlohmann::json& j, PacketGameLevelData& out);
nlohmann::json ToJson(const PacketGameLevelData& r);

}  // namespace oak
