#pragma once
// The request records of the game-server and editor-server endpoints, each with the fields of
// ReqPacketBase first. A text that may be unset is optional: an unset text is written as null
// and not sent in a form at all.
#include <optional>
#include <string>
#include <tuple>

#include "online/facebook_user_data.h"
#include "online/res_packet_base.h"

namespace oak {

class MapData;
class MapBoardData;
enum class GoalTarget;

namespace reqdetail {
template <class R, class... F>
constexpr auto WithBase(F... fields) {
  return std::tuple_cat(ReqPacketBase::Fields(), std::make_tuple(fields...));
}
}  // namespace reqdetail

struct ReqPacketLoadGameTable : ReqPacketBase {
  std::string data;  // empty for the version request; the wanted table names joined by ","
  explicit ReqPacketLoadGameTable(std::string tables = {}) : data(std::move(tables)) {}
  static constexpr auto Fields() {
    return reqdetail::WithBase<ReqPacketLoadGameTable>(engine::jsonrec::Field("data", &ReqPacketLoadGameTable::data));
  }
};

struct ReqPacketLevelClearRateLog : ReqPacketBase {
  int gid = 0;
  int episode = 0;
  int event_episode = 0;
  int used_move = 0;  // level clear only
  static constexpr auto Fields() {
    using engine::jsonrec::Field;
    using R = ReqPacketLevelClearRateLog;
    return reqdetail::WithBase<R>(Field("gid", &R::gid), Field("episode", &R::episode),
                                  Field("event_episode", &R::event_episode), Field("used_move", &R::used_move));
  }
};

struct ReqPackageUserCSRewarded : ReqPacketBase {
  std::string nid;  // the notice id in decimal
  static constexpr auto Fields() {
    return reqdetail::WithBase<ReqPackageUserCSRewarded>(engine::jsonrec::Field("nid", &ReqPackageUserCSRewarded::nid));
  }
};

struct ReqPacketLoadGameData : ReqPacketBase {
  std::string ab_test = "a";
  static constexpr auto Fields() {
    return reqdetail::WithBase<ReqPacketLoadGameData>(
        engine::jsonrec::Field("ab_test", &ReqPacketLoadGameData::ab_test));
  }
};

struct ReqPacketLoadMapData : ReqPacketBase {
  std::string ab_test = "a";
  static constexpr auto Fields() {
    return reqdetail::WithBase<ReqPacketLoadMapData>(engine::jsonrec::Field("ab_test", &ReqPacketLoadMapData::ab_test));
  }
};

struct ReqPacketReloadGameData : ReqPacketBase {
  std::string ab_test = "a";
  int gid = 0;
  static constexpr auto Fields() {
    using engine::jsonrec::Field;
    using R = ReqPacketReloadGameData;
    return reqdetail::WithBase<R>(Field("ab_test", &R::ab_test), Field("gid", &R::gid));
  }
};

struct ReqPacketReloadMapData : ReqPacketBase {
  std::string ab_test = "a";
  int gid = 0;
  static constexpr auto Fields() {
    using engine::jsonrec::Field;
    using R = ReqPacketReloadMapData;
    return reqdetail::WithBase<R>(Field("ab_test", &R::ab_test), Field("gid", &R::gid));
  }
};

struct ReqPacketSaveGameData : ReqPacketBase {
  std::string ab_test = "a";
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
  std::optional<std::string> type;  // "IN" inserts a new level, "UP" updates one; set by the editor

  ReqPacketSaveGameData() = default;
  explicit ReqPacketSaveGameData(const MapData& level);

  static constexpr auto Fields() {
    using engine::jsonrec::Field;
    using R = ReqPacketSaveGameData;
    return reqdetail::WithBase<R>(
        Field("ab_test", &R::ab_test), Field("collect_data", &R::collect_data), Field("game_mode", &R::game_mode),
        Field("gid", &R::gid), Field("map_count", &R::map_count), Field("map_mode", &R::map_mode),
        Field("move_count", &R::move_count), Field("res_level", &R::res_level), Field("res_star", &R::res_star),
        Field("star_point_1", &R::star_point_1), Field("star_point_2", &R::star_point_2),
        Field("star_point_3", &R::star_point_3), Field("type", &R::type));
  }
};

struct ReqPacketSaveMapData : ReqPacketBase {
  std::string ab_test = "a";
  std::string board_data;
  std::string drop;
  std::string drop_block_prob;
  int gid = 0;
  std::string map_param;
  int mid = 0;  // 0 for a board the server has not numbered yet
  std::string moving;
  std::string road;
  std::string rotation;

  ReqPacketSaveMapData() = default;
  ReqPacketSaveMapData(int level, int boardId, GoalTarget goalTarget, const MapBoardData& board);

  static constexpr auto Fields() {
    using engine::jsonrec::Field;
    using R = ReqPacketSaveMapData;
    return reqdetail::WithBase<R>(
        Field("ab_test", &R::ab_test), Field("board_data", &R::board_data), Field("drop", &R::drop),
        Field("drop_block_prob", &R::drop_block_prob), Field("gid", &R::gid), Field("map_param", &R::map_param),
        Field("mid", &R::mid), Field("moving", &R::moving), Field("road", &R::road), Field("rotation", &R::rotation));
  }
};

struct ReqPacketClearAllMapData : ReqPacketBase {
  std::string ab_test = "a";
  int del = 1;
  int gid = 0;
  int mid = 999999;  // every board of the level

  explicit ReqPacketClearAllMapData(int level = 0) : gid(level) {}

  static constexpr auto Fields() {
    using engine::jsonrec::Field;
    using R = ReqPacketClearAllMapData;
    return reqdetail::WithBase<R>(Field("ab_test", &R::ab_test), Field("del", &R::del), Field("gid", &R::gid),
                                  Field("mid", &R::mid));
  }
};

// The only request with a nested record, hence sent as a JSON body.
struct ReqPacketSaveUserData : ReqPacketBase {
  FacebookUserData user_data;

  // Filled from the player data.
  ReqPacketSaveUserData();

  static constexpr auto Fields() {
    return reqdetail::WithBase<ReqPacketSaveUserData>(
        engine::jsonrec::Field("user_data", &ReqPacketSaveUserData::user_data));
  }
};

}  // namespace oak
