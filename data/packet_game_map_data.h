#pragma once
// The board record as the game server and the level editor exchange it (table "game_map").
// In every text field a null, an empty text and "NULL" mean the field is absent.
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "data/game_enums.h"

namespace oak {

class MapBoardData;

struct PacketGameMapData {
  std::string board_data;
  std::string drop;
  std::string drop_block_prob;
  int gid = 0;
  std::string map_param;
  int mid = 0;
  std::string moving;
  std::string road;
  std::string rotation;

  PacketGameMapData() = default;
  // The board-record writer.
  PacketGameMapData(int gid, int mid, GoalTarget goalTarget, const MapBoardData& boardData);

  PacketGameMapData Clone() const { return *this; }
  static bool IsAbsent(std::string_view field) { return field.empty() || field == "NULL"; }

  bool operator==(const PacketGameMapData&) const = default;
};

bool FromJson(const nlohmann::json& j, PacketGameMapData& out);
nlohmann::json ToJson(const PacketGameMapData& r);

}  // namespace oak
