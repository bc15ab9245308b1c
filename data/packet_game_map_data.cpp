/*
 * Converts the board record between JSON and PacketGameMapData, using the same tolerant field
 * readers as the level record.
 */
#include "data/packet_game_map_data.h"

#include <nlohmann/json.hpp>

#include "data/packet_json.h"

namespace oak {

// A null text clears its member, while the text "NULL" is stored as it came; IsAbsent treats both
// as absent. Keys missing from j leave r's members alone.
bool FromJson(const nlohmann::json& j, PacketGameMapData& r) {
  if (!j.is_object()) return false;
  using namespace packetjson;
  const char* what = "board record";
  ReadString(j, "board_data", r.board_data, what);
  ReadString(j, "drop", r.drop, what);
  ReadString(j, "drop_block_prob", r.drop_block_prob, what);
  ReadInt(j, "gid", r.gid, what);
  ReadString(j, "map_param", r.map_param, what);
  ReadInt(j, "mid", r.mid, what);
  ReadString(j, "moving", r.moving, what);
  ReadString(j, "road", r.road, what);
  ReadString(j, "rotation", r.rotation, what);
  return true;
}

// Empty texts are written as empty strings, not as null, and still count as absent for IsAbsent.
nlohmann::json ToJson(const PacketGameMapData& r) {
  nlohmann::json j = nlohmann::json::object();
  j["board_data"] = r.board_data;
  j["drop"] = r.drop;
  j["drop_block_prob"] = r.drop_block_prob;
  j["gid"] = r.gid;
  j["map_param"] = r.map_param;
  j["mid"] = r.mid;
  j["moving"] = r.moving;
  j["road"] = r.road;
  j["rotation"] = r.rotation;
  return j;
}

}  // namespace oak
