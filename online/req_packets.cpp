/*
 * Fills the request records from the current game state. The base constructor runs first for each
 * record and sets the common fields; the save constructors then reuse the level-record and
 * board-record writers, so saved data has the same form as those records.
 */
#include "online/req_packets.h"

#include "data/game_data_load_manager.h"
#include "data/map_board_data.h"
#include "data/map_data.h"
#include "data/packet_game_level_data.h"
#include "data/packet_game_map_data.h"
#include "data/player_data_manager.h"
#include "online/facebook_manager.h"
#include "online/net_common_data.h"

namespace oak {

// The values are copied when the record is built, so a login made later does not reach it. A
// missing token becomes empty text, and zip keeps its 0.
ReqPacketBase::ReqPacketBase()
    : platform(NetCommonData::GetStoreMarket()),
      device_id(PlayerDataManager::GetDeviceID()),
      user_version(std::to_string(GameDataLoadManager::AppVersionNumber())),
      access_token(FacebookManager::fbAccessToken.value_or("")) {}

// Leaves ab_test at "a" and type unset: the caller must set type to choose between insert and
// update.
ReqPacketSaveGameData::ReqPacketSaveGameData(const MapData& level) {
  // The level-record writer already fills every field the save carries.
  PacketGameLevelData r(level);
  collect_data = r.collect_data;
  game_mode = r.game_mode;
  gid = r.gid;
  map_count = r.map_count;
  map_mode = r.map_mode;
  move_count = r.move_count;
  res_level = r.res_level;
  res_star = r.res_star;
  star_point_1 = r.star_point_1;
  star_point_2 = r.star_point_2;
  star_point_3 = r.star_point_3;
}

ReqPacketSaveMapData::ReqPacketSaveMapData(int level, int boardId, GoalTarget goalTarget, const MapBoardData& board) {
  // The board-record writer joins the drop texts as the save wants them.
  PacketGameMapData r(level, boardId, goalTarget, board);
  board_data = r.board_data;
  drop = r.drop;
  drop_block_prob = r.drop_block_prob;
  gid = level;
  map_param = r.map_param;
  mid = boardId;
  moving = r.moving;
  road = r.road;
  rotation = r.rotation;
}

ReqPacketSaveUserData::ReqPacketSaveUserData() {
  // Without player data the record is still built, with user_data at its defaults.
  if (const PlayerDataManager* p = PlayerDataManager::Existing()) user_data = FacebookUserData::FromPlayer(*p);
}

}  // namespace oak
