/*
 * Converts the level record between JSON and PacketGameLevelData, one key per member. Reading goes
 * through the tolerant packetjson helpers, so a bad field does not stop the others.
 */
#include "data/packet_game_level_data.h"

#include <nlohmann/json.hpp>

#include "data/packet_json.h"

namespace oak {

// Fills r in place: a missing key leaves what r already held, so a reused record keeps old values.
// True only means that j was an object, even if fields were rejected.
bool FromJson(const nlohmann::json& j, PacketGameLevelData& r) {
  if (!j.is_object()) return false;
  using namespace packetjson;
  const char* what = "level record";
  ReadString(j, "ab_test", r.ab_test, what);
  ReadInt(j, "arrival_time", r.arrival_time, what);
  ReadString(j, "collect_data", r.collect_data, what);
  ReadInt(j, "game_mode", r.game_mode, what);
  ReadInt(j, "gid", r.gid, what);
  ReadInt(j, "map_count", r.map_count, what);
  ReadString(j, "map_mode", r.map_mode, what);
  ReadInt(j, "move_count", r.move_count, what);
  ReadInt(j, "res_level", r.res_level, what);
  ReadInt(j, "res_star", r.res_star, what);
  ReadInt(j, "star_point_1", r.star_point_1, what);
  ReadInt(j, "star_point_2", r.star_point_2, what);
  ReadInt(j, "star_point_3", r.star_point_3, what);
  return true;
}

// Writes every member, defaults and empty texts included, so reading the result back overwrites
// the whole record.
nlohmann::json ToJson(const PacketGameLevelData& r) {
  nlohmann::json j = nlohmann::json::object();
  j["ab_test"] = r.ab_test;
  j["arrival_time"] = r.arrival_time;
  j["collect_data"] = r.collect_data;
  j["game_mode"] = r.game_mode;
  j["gid"] = r.gid;
  j["map_count"] = r.map_count;
  j["map_mode"] = r.map_mode;
  j["move_count"] = r.move_count;
  j["res_level"] = r.res_level;
  j["res_star"] = r.res_star;
  j["star_point_1"] = r.star_point_1;
  j["star_point_2"] = r.star_point_2;
  j["star_point_3"] = r.star_point_3;
  return j;
}

}  // namespace oak
