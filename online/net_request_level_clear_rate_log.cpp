#include "online/net_request_level_clear_rate_log.h"

#include <string>

#include "data/player_data_manager.h"
#include "online/game_server.h"

namespace oak {

namespace {
GameServer::Fields LevelFields(int gid) {
  int episode = 0, eventEpisode = 0;
  if (PlayerDataManager* pd = PlayerDataManager::Instance()) {
    episode = pd->CurrentEpisodeNo;
    eventEpisode = pd->CurrentEventEpisodeNo;
  }
  return {{"gid", std::to_string(gid)},
          {"episode", std::to_string(episode)},
          {"event_episode", std::to_string(eventEpisode)}};
}
}  // namespace

void NetRequestLevelClearRateLog::RequestLevelStart(int gid) { GameServer::Post(kPathStart, LevelFields(gid), {}); }

void NetRequestLevelClearRateLog::RequestLevelClear(int gid, int usedMove) {
  GameServer::Fields f = LevelFields(gid);
  f.emplace_back("used_move", std::to_string(usedMove));
  GameServer::Post(kPathEnd, std::move(f), {});
}

}  // namespace oak
